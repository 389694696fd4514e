/*
 * Feeds known signals through a level follower and a grain writer and checks the bytes that land
 * in a PeakBuffer. A test hands init the number of grains, the rate, the target and the samples
 * per grain, then pushes audio in blocks; row 0 of the target receives levels and row 1 rises,
 * with 1.0 stored as 255. The target belongs to the test and has to outlive the feeding, since the
 * interpolator is given its address. Position and level carry over from block to block until the
 * next init.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_EnvFollowerRms.h"
#include "orva/core/audio/orva_InterpolatePoint.h"

#include <vector>

namespace
{
using namespace orva;

// The channel info only points into the buffer, so a long signal can be fed in slices without
// copying it.
void feedSamples (InterpolatePoint& interpolator, juce::AudioSampleBuffer& buffer, int start, int n)
{
    interpolator.processBlock (juce::AudioSourceChannelInfo (&buffer, start, n));
}

TEST (EnvFollowerRms, CoefficientsOfTheGrainFollower)
{
    EnvFollowerRms<float> follower;
    // The rate is set before the times because both coefficients depend on it: exp (-1 / (time x
    // rate)) gives exp (-1 / 44.1) = 0.97758 for the attack and exp (-1 / 11025) = 0.99990930 for
    // the release.
    follower.sampleFrequency = 44100.0;
    follower.do_set_sample_freq();
    follower.attackTime = 0.001;
    follower.do_set_attack_time();
    follower.releaseTime = 0.25;
    follower.do_set_release_time();

    EXPECT_NEAR (follower.attackCoefficient, 0.97758, 1e-5);
    EXPECT_NEAR (follower.releaseCoefficient, 0.99990930, 1e-8);

    // Rising uses the attack, falling the release, both on the rectified input.
    const float risen = follower.process (-1.0f);
    EXPECT_NEAR (risen, 1.0 - 0.97758, 1e-5);
    const float fallen = follower.process (0.0f);
    EXPECT_NEAR (fallen, risen * 0.99990930, 1e-8);
}

TEST (InterpolatePoint, RefusesANullTarget)
{
    InterpolatePoint interpolator;
    EXPECT_FALSE (interpolator.init (10, 44100.0, nullptr, 220));
    EXPECT_EQ (interpolator.getBuffSize(), 0);

    juce::AudioSampleBuffer block (2, 100);
    block.clear();
    // After a refused init there is no grain to write, so the call has to return 0 without
    // touching a target.
    EXPECT_EQ (interpolator.internalProcess (block, 0), 0);
}

// 441000 samples, 220 per grain, 2005 grains: grain k at the last sample of its stretch,
// the last grain one sample after the one before it.
TEST (InterpolatePoint, WritesEachGrainAtTheLastSampleOfItsStretch)
{
    PeakBuffer peaks (2, 2005);
    InterpolatePoint interpolator;
    ASSERT_TRUE (interpolator.init (2005, 44100.0, &peaks, 220));
    EXPECT_EQ (interpolator.getBuffSize(), 2005);

    juce::AudioSampleBuffer audio (2, 441000);
    audio.clear();

    struct Step
    {
        int upTo;  // samples processed so far, after this step
        int count; // grains written
    };

    // The count changes on the sample that completes a stretch. Grain 2003 falls on sample 2004 x
    // 220 = 440880 and the last grain on 440881, so the remaining 119 samples add nothing.
    const Step steps[] = { { 219, 0 }, { 220, 1 }, { 439, 1 }, { 440, 2 }, { 2003 * 220 + 219, 2003 },
                           { 2003 * 220 + 220, 2004 }, { 2003 * 220 + 221, 2005 }, { 441000, 2005 } };

    int done = 0;
    for (const auto& step : steps)
    {
        feedSamples (interpolator, audio, done, step.upTo - done);
        done = step.upTo;
        EXPECT_EQ (interpolator.getCount(), step.count) << "after " << done << " samples";
    }
}

TEST (InterpolatePoint, AFullScaleStepRisesWithinMillisecondsThenShowsNoRise)
{
    PeakBuffer peaks (2, 40);
    InterpolatePoint interpolator;
    interpolator.init (40, 44100.0, &peaks, 220);

    juce::AudioSampleBuffer audio (1, 40 * 220);
    audio.clear();
    // Two silent grains come first, so the level starts from 0 and the whole step has to be
    // climbed by the attack.
    for (int i = 2 * 220; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.9f);
    feedSamples (interpolator, audio, 0, audio.getNumSamples());

    const auto* level = peaks.getReadPointer (0);
    const auto* rise = peaks.getReadPointer (1);
    EXPECT_EQ (level[0], 0);
    EXPECT_EQ (level[1], 0);
    // One grain lasts 4.99 ms, about five attack times, which leaves e^-5 or 0.7 % of the gap: 0.9
    // x 0.993 x 255 is about 227.
    EXPECT_GE (level[2], 225) << "the 1 ms attack reaches the level within one grain";
    EXPECT_GE (rise[2], 200);
    // Grain 3 is skipped because it may still gain the last step or two towards 229.
    for (int k = 4; k < 40; ++k)
    {
        EXPECT_EQ (rise[k], 0) << k;
        EXPECT_NEAR (level[k], 229, 1) << k; // 0.9 x 255
    }
}

TEST (InterpolatePoint, AFallingLevelWritesNoRise)
{
    PeakBuffer peaks (2, 30);
    InterpolatePoint interpolator;
    interpolator.init (30, 44100.0, &peaks, 220);

    juce::AudioSampleBuffer audio (1, 30 * 220);
    audio.clear();
    for (int i = 0; i < 5 * 220; ++i)
        audio.setSample (0, i, 0.8f);
    feedSamples (interpolator, audio, 0, audio.getNumSamples());

    const auto* level = peaks.getReadPointer (0);
    const auto* rise = peaks.getReadPointer (1);
    for (int k = 6; k < 30; ++k)
    {
        // For whole numbers this means "not higher than the grain before"; equal neighbours are
        // allowed because the slow release can take less than one step per grain.
        EXPECT_LT (level[k], level[k - 1] + 1) << k;
        EXPECT_EQ (rise[k], 0) << k;
    }
    EXPECT_LT (level[29], level[5]);
}

TEST (InterpolatePoint, ASilentRightChannelHalvesTheLevel)
{
    PeakBuffer mono (2, 20), stereo (2, 20);
    InterpolatePoint fromMono, fromStereo;
    fromMono.init (20, 44100.0, &mono, 220);
    fromStereo.init (20, 44100.0, &stereo, 220);

    juce::AudioSampleBuffer one (1, 20 * 220), two (2, 20 * 220);
    two.clear();
    for (int i = 0; i < one.getNumSamples(); ++i)
    {
        one.setSample (0, i, 0.8f);
        two.setSample (0, i, 0.8f);
    }
    feedSamples (fromMono, one, 0, one.getNumSamples());
    feedSamples (fromStereo, two, 0, two.getNumSamples());

    // The tolerance of 1 covers the fractions lost when levels become bytes and when the mono
    // value is halved.
    for (int k = 5; k < 20; ++k)
        EXPECT_NEAR (stereo.getReadPointer (0)[k], mono.getReadPointer (0)[k] / 2, 1) << k;
}

TEST (InterpolatePoint, LevelsAboveFullScaleAreClampedTo255)
{
    PeakBuffer peaks (2, 20);
    InterpolatePoint interpolator;
    interpolator.init (20, 44100.0, &peaks, 220);

    juce::AudioSampleBuffer audio (2, 20 * 220);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, i < 220 ? 0.0f : 3.0f);
    feedSamples (interpolator, audio, 0, audio.getNumSamples());

    EXPECT_EQ (peaks.getReadPointer (1)[1], 255) << "a rise of 3 x 255 is stored as 255, not wrapped";
    for (int k = 2; k < 20; ++k)
        EXPECT_EQ (peaks.getReadPointer (0)[k], 255) << k;

    // Fractions are cut off, not rounded, and the range is checked before the conversion matters:
    // NaN ends at 0 and a value beyond int at 255.
    EXPECT_EQ (InterpolatePoint::toByte (254.9), 254);
    EXPECT_EQ (InterpolatePoint::toByte (-3.0), 0);
    EXPECT_EQ (InterpolatePoint::toByte (std::nan ("")), 0);
    EXPECT_EQ (InterpolatePoint::toByte (1e30), 255);
}

TEST (InterpolatePoint, OnlyTheVeryFirstBlockSeedsTheLevels)
{
    PeakBuffer peaks (2, 4);
    InterpolatePoint interpolator;
    interpolator.init (4, 44100.0, &peaks, 1);

    // Seeded with 0.5 as it stands; the first grain shows the seed.
    juce::AudioSampleBuffer first (2, 1);
    first.setSample (0, 0, 0.5f);
    first.setSample (1, 0, 0.5f);
    feedSamples (interpolator, first, 0, 1);
    // 0.5 x 255 = 127.5, cut to 127.
    EXPECT_EQ (peaks.getReadPointer (0)[0], 127);

    // A new init starts over without seeding again.
    interpolator.init (4, 44100.0, &peaks, 1);
    feedSamples (interpolator, first, 0, 1);
    EXPECT_EQ (peaks.getReadPointer (0)[0], 0);
}
} // namespace
