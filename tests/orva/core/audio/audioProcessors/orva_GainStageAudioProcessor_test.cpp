/*
 * Checks a gain stage that moves to a new gain in a ramp across the next block. A setter changes
 * only the target; the block that follows ramps from the previous gain to it and then takes it as
 * the new previous gain. Blocks at a steady gain of 1 must pass untouched, and blocks at a steady
 * 0 must be silent. The tests therefore set a gain, run one block to look at the ramp and another
 * to look at the steady state.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_GainStageAudioProcessor.h"
#include "support/mixer_ChangeCounter.h"
#include "support/mixer_SignalTools.h"

using orva::GainStageAudioProcessor;

namespace
{
// The seed grows with the channel number, so each channel gets its own noise and a mix-up between
// channels would show.
juce::AudioBuffer<float> noiseBuffer (int channels, int n, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
    {
        const auto x = mixertest::noise (n, seed + static_cast<unsigned> (c));
        buffer.copyFrom (c, 0, x.data(), n);
    }
    return buffer;
}

// Compares the bits and not the values, so even a zero with its sign flipped counts as a
// difference. Both buffers must be equally long, as the length is taken from a.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * size_t (a.getNumSamples())) == 0;
}

juce::MidiBuffer midi;
} // namespace

TEST (GainStageTest, UnityGainIsBitIdentical)
{
    GainStageAudioProcessor stage (2);
    stage.prepareToPlay (44100, 256);
    for (int block = 0; block < 3; ++block)
    {
        auto buffer = noiseBuffer (2, 256, 10u + unsigned (block));
        const auto original = buffer;
        stage.processBlock (buffer, midi);
        EXPECT_TRUE (identical (buffer, original, 0));
        EXPECT_TRUE (identical (buffer, original, 1));
    }
}

TEST (GainStageTest, FallingToZeroRampsOverOneBlockThenClears)
{
    GainStageAudioProcessor stage (2);
    // The previous gain is still 1 at this point, so the next block has a ramp to perform.
    stage.internalSetGain (0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    // With ones as input, each output sample is the gain itself.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 512);
    stage.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (buffer.getSample (c, 0), 1.0f);
        // The ramp divides by n - 1 = 511, so it lands exactly on its target at the last sample.
        // At sample 256 the gain is 1 - 256/511, about 0.499.
        EXPECT_NEAR (buffer.getSample (c, 256), 1.0f - 256.0f / 511.0f, 1e-6f);
        EXPECT_EQ (buffer.getSample (c, 511), 0.0f) << "silent on the block's last sample";
    }
    EXPECT_EQ (stage.getPreviousGain(), 0.0f);

    // Noise of another length shows that silence does not depend on the input or on the block size
    // of the ramp.
    auto later = noiseBuffer (2, 300, 4);
    stage.processBlock (later, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (later.getSample (c, i), 0.0f);
}

TEST (GainStageTest, RisingFromZeroStartsSilentAndEndsUnscaled)
{
    GainStageAudioProcessor stage (1);
    stage.internalSetGain (0.0f);
    auto first = noiseBuffer (1, 64, 2);
    // Needed to bring the previous gain down to 0. Without this block, the next setter would
    // return to 1 before any ramp had run, and the sample checked for silence would be unchanged.
    stage.processBlock (first, midi);

    stage.internalSetGain (1.0f);
    auto block = noiseBuffer (1, 128, 3);
    const auto original = block;
    stage.processBlock (block, midi);
    EXPECT_EQ (block.getSample (0, 0), 0.0f);
    // Exact, because the ramp ends at a gain of 1 on sample 127.
    EXPECT_EQ (block.getSample (0, 127), original.getSample (0, 127));

    auto after = noiseBuffer (1, 128, 5);
    const auto afterOriginal = after;
    stage.processBlock (after, midi);
    EXPECT_TRUE (identical (after, afterOriginal, 0)) << "back at unity, untouched";
}

TEST (GainStageTest, ProcessesOnlyItsOwnChannels)
{
    GainStageAudioProcessor stage (2);
    stage.internalSetGain (0.5f);
    auto buffer = noiseBuffer (4, 32, 7);
    const auto original = buffer;
    stage.processBlock (buffer, midi);
    // Channel 1 is the last one the stage owns and must change; channels 2 and 3 belong to others
    // and must keep their bits.
    EXPECT_FALSE (identical (buffer, original, 1));
    EXPECT_TRUE (identical (buffer, original, 2));
    EXPECT_TRUE (identical (buffer, original, 3));

    // A stage with more channels than the buffer scales what is there.
    GainStageAudioProcessor wide (6);
    wide.internalSetGain (0.0f);
    auto narrow = noiseBuffer (2, 16, 8);
    wide.processBlock (narrow, midi);
    // The ramp reaches 0 on sample 15, the last of this short block, so a 0 here shows that the
    // stage did scale the two channels present.
    EXPECT_EQ (narrow.getSample (1, 15), 0.0f);
}

TEST (GainStageTest, ChangeMessageOnlyWhenTheGainChanges)
{
    GainStageAudioProcessor stage (2);
    EXPECT_EQ (stage.getName(), "Gain");
    EXPECT_EQ (stage.getTotalNumInputChannels(), 2);
    EXPECT_EQ (stage.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (stage.getNumParameters(), 0);

    mixertest::ChangeCounter counter;
    counter.watch (stage);

    // The stage starts at 1, so this is no change and no message may follow.
    stage.internalSetGain (1.0f);
    counter.deliver();
    EXPECT_EQ (counter.count (stage), 0);

    stage.internalSetGain (0.25f);
    counter.deliver();
    EXPECT_EQ (counter.count (stage), 1);
    EXPECT_EQ (stage.getGain(), 0.25f);
    // No block has run since the setter, so the next ramp would still start from 1.
    EXPECT_EQ (stage.getPreviousGain(), 1.0f) << "takes effect with the next block";

    stage.internalSetGain (0.25f);
    counter.deliver();
    EXPECT_EQ (counter.count (stage), 1);
}
