#include <gtest/gtest.h>

#include "orva/core/audio/scratch/orva_ScratchMethod.h"
#include "support/DeckSourceFixtures.h"

#include <cmath>
#include <vector>

namespace
{
/** A source of a smooth stereo signal (channel 1 the negative of channel 0) that logs
    how many frames each read asks for. */
class SmoothSource : public juce::AudioSource
{
public:
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        reads.push_back (info.numSamples);
        for (int i = 0; i < info.numSamples; ++i)
        {
            const float value = valueAt (position + i);
            info.buffer->setSample (0, info.startSample + i, value);
            if (info.buffer->getNumChannels() > 1)
                info.buffer->setSample (1, info.startSample + i, -value);
        }
        position += info.numSamples;
    }

    static float valueAt (juce::int64 n) { return 0.5f * (float) std::sin (0.05 * (double) n); }

    juce::int64 position = 0;
    std::vector<int> reads;
};

juce::int64 totalRead (const SmoothSource& source)
{
    juce::int64 total = 0;
    for (int n : source.reads)
        total += n;
    return total;
}
} // namespace

TEST (ScratchMethodTest, ReadsInChunksOf32FloatsAndReturnsTheFrames)
{
    SmoothSource source;
    orva::ScratchMethod method (2);
    method.setSource (&source);

    std::vector<float> out (200);
    EXPECT_EQ (method.read (out.data(), 100), 100u);

    // Six chunks of 16 frames and one of 4, each reading what it needs: the first 5
    // frames ahead of the output, then the chunk's own frames.
    EXPECT_EQ (source.reads, (std::vector<int> { 21, 16, 16, 16, 16, 16, 4 }));
}

TEST (ScratchMethodTest, AtSpeedOneAFreshStageReproducesItsInputWithoutDelay)
{
    SmoothSource source;
    orva::ScratchMethod method (2);
    method.setSource (&source);

    std::vector<float> out (2 * 1000);
    method.read (out.data(), 1000);
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_NEAR (out[(size_t) (2 * i)], SmoothSource::valueAt (i), 1e-6f) << i;
        EXPECT_NEAR (out[(size_t) (2 * i + 1)], -SmoothSource::valueAt (i), 1e-6f) << i;
    }
    EXPECT_EQ (totalRead (source), 1005);
}

TEST (ScratchMethodTest, AtHalfSpeedItReadsHalfAsManyFramesAsItWrites)
{
    SmoothSource source;
    orva::ScratchMethod method (2);
    method.setSource (&source);
    method.setSpeed (0.5f, 0.0f);

    std::vector<float> out (2 * 4000);
    method.read (out.data(), 4000);
    EXPECT_NEAR ((double) totalRead (source), 2000.0, 8.0);
    for (int i = 100; i < 4000; i += 37)
        EXPECT_NEAR (out[(size_t) (2 * i)], 0.5f * (float) std::sin (0.05 * 0.5 * i), 2e-3f) << i;
}

TEST (ScratchMethodTest, AtTwentyTimesSpeedEveryReadFitsItsBuffer)
{
    SmoothSource source;
    orva::ScratchMethod method (2);
    method.setSource (&source);
    method.setSpeed (20.0f, 0.0f);

    std::vector<float> out (2 * 512);
    for (int block = 0; block < 20; ++block)
        method.read (out.data(), 512);
    for (int n : source.reads)
        EXPECT_LE (n, 16 * 20 + 6);
    EXPECT_NEAR ((double) totalRead (source), 20.0 * 512 * 20, 10.0);
}

TEST (ScratchMethodTest, AtSpeedZeroMonoIsSilentAndStereoHoldsAFrame)
{
    SmoothSource monoSource, stereoSource;
    orva::ScratchMethod mono (1), stereo (2);
    mono.setSource (&monoSource);
    stereo.setSource (&stereoSource);

    std::vector<float> out (2 * 64);
    mono.read (out.data(), 64);
    stereo.read (out.data(), 64);
    mono.setSpeed (0.0f, 0.0f);
    stereo.setSpeed (0.0f, 0.0f);

    mono.read (out.data(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_LT (std::abs (out[(size_t) i]), 1e-19f);

    stereo.read (out.data(), 64);
    for (int i = 1; i < 64; ++i)
        EXPECT_NEAR (out[(size_t) (2 * i)], out[0], 1e-6f);
    EXPECT_GT (std::abs (out[0]), 0.01f);
}

TEST (ScratchMethodTest, WithoutASourceItWritesNothing)
{
    orva::ScratchMethod method (2);
    EXPECT_FALSE (method.hasSource());
    EXPECT_EQ (method.getNumChannels(), 2);
    std::vector<float> out (8, 3.0f);
    EXPECT_EQ (method.read (out.data(), 4), 0u);
    EXPECT_EQ (out[0], 3.0f);
}
