/*
 * Plays a stutter stage over a ramp track, whose sample values can be turned back into track
 * positions, so the tests can tell where each output sample came from. A test seeks, starts the
 * stutter and renders blocks; the read position at the start becomes the segment start, and the
 * reported position stays there until the stutter stops.
 */
#include "orva/core/audio/orva_StutteringAudioSource.h"

#include <gtest/gtest.h>

#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"

namespace
{
using decktest::rampPosition;
using decktest::rampValue;

/** A stutter stage over a ramp track, prepared at 44100 Hz. */
struct StutterOverRamp
{
    // The default length is 70 ms: 3087 samples at 44100 Hz and 3360 at 48000 Hz.
    StutterOverRamp()
    {
        stutter.setDefaultStutterLength();
        stutter.prepareToPlay (512, 44100.0);
    }

    juce::AudioBuffer<float> render (int n, int channels = 2)
    {
        // Filled with 99 first, so samples the stage leaves unwritten stand out.
        auto block = decktest::filledBuffer (n, 99.0f, channels);
        stutter.getNextAudioBlock ({ &block, 0, n });
        return block;
    }

    // Each of these three is built from the one before, so their order matters.
    decktest::RampSource* ramp = new decktest::RampSource (1000000);
    orva::ReversibleAudioSourceAdapter* adapter = new orva::ReversibleAudioSourceAdapter (ramp, true);
    orva::StutteringAudioSource stutter { adapter, true };
};

TEST (StutteringAudioSourceTest, ASegmentFromTheSeekRepeatsWithFadedEndsAndNoGapAcrossBlocks)
{
    StutterOverRamp s;
    ASSERT_EQ (s.stutter.getStutterLength(), 3087);
    ASSERT_EQ (orva::StutteringAudioSource::fadeLengthFor (3087), 154);

    s.stutter.setNextReadPosition (10000);
    s.stutter.startStuttering();

    // 3 blocks of 4096: each repetition carries on where the last block left off.
    std::vector<float> heard;
    // 12288 samples make three full rounds of 3087 and 3027 samples of a fourth, with the block
    // edges inside rounds.
    for (int b = 0; b < 3; ++b)
    {
        const auto block = s.render (4096);
        heard.insert (heard.end(), block.getReadPointer (0), block.getReadPointer (0) + 4096);
        EXPECT_EQ (s.stutter.getNextReadPosition(), 10000);
    }

    const int f = 154;
    for (size_t i = 0; i < heard.size(); ++i)
    {
        // The fade in runs from 0 at k = 0 to 153/154 at k = 153. The fade out starts at k = 2933
        // with gain 1 and ends at k = 3086 with 1/154.
        const int k = (int) (i % 3087);
        float gain = 1.0f;
        if (k < f)
            gain = (float) k / (float) f;
        else if (k >= 3087 - f)
            gain = 1.0f - (float) (k - (3087 - f)) / (float) f;
        ASSERT_NEAR (heard[i], rampValue (10000 + k, 0) * gain, 0.02f) << i;
    }

    EXPECT_EQ (s.stutter.getSegmentStart(), 10000);
    EXPECT_TRUE (s.stutter.isLooping());
}

TEST (StutteringAudioSourceTest, AMonoBlockGetsChannelZeroAndExtraChannelsAreCleared)
{
    StutterOverRamp s;
    s.stutter.setNextReadPosition (5000);
    s.stutter.startStuttering();

    // Sample 200 lies beyond the 154-sample fade, so its value still gives the position.
    auto mono = s.render (400, 1);
    EXPECT_EQ (rampPosition (mono.getSample (0, 200)), 5200);

    auto wide = s.render (400, 3);
    EXPECT_EQ (rampPosition (wide.getSample (0, 0)), 5400);
    EXPECT_LT (wide.getSample (1, 0), 0.0f) << "channel 1 of the segment";
    EXPECT_EQ (wide.getMagnitude (2, 0, 400), 0.0f);
}

TEST (StutteringAudioSourceTest, StoppingGoesOnFromTheSegmentStart)
{
    StutterOverRamp s;
    s.stutter.setNextReadPosition (10000);
    s.stutter.startStuttering();
    s.render (4096);
    s.render (4096);
    s.stutter.stopStuttering();

    const auto block = s.render (512);
    // The first sample is at full level; a new stutter round would start at gain 0.
    EXPECT_EQ (rampPosition (block.getSample (0, 0)), 10000);
    EXPECT_EQ (rampPosition (block.getSample (0, 511)), 10511);
    EXPECT_EQ (s.stutter.getNextReadPosition(), 10512);
}

TEST (StutteringAudioSourceTest, PreparingAtAnotherRateScalesTheLengthAndANewLengthActsAtTheNextBlock)
{
    StutterOverRamp s;
    s.stutter.prepareToPlay (512, 48000.0);
    EXPECT_EQ (s.stutter.getStutterLength(), 3360);

    s.stutter.setNextReadPosition (20000);
    s.stutter.startStuttering();
    s.render (100);
    s.stutter.setStutterLength (1000);

    const auto block = s.render (2000);
    // Refilled at the same start, the play offset (100) carries on in 1000-sample rounds.
    EXPECT_EQ (rampPosition (block.getSample (0, 500)), 20600);
    // Output sample 1500 is at offset 100 + 1500 = 1600, and 1600 mod 1000 = 600, the same place
    // as output sample 500.
    EXPECT_EQ (rampPosition (block.getSample (0, 1500)), 20600);
    EXPECT_EQ (s.stutter.getStutterLength(), 1000);
}
} // namespace
