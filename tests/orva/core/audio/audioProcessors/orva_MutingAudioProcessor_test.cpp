/*
 * Sends constant-level buffers through the mute and volume processors, so the samples that come
 * out show the applied gain. The mute holds a volume stage, which holds a gain stage; the tests
 * set the innermost gain and expect the outer processors to follow.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_MutingAudioProcessor.h"

using orva::MutingAudioProcessor;

namespace
{
juce::MidiBuffer midi;

juce::AudioBuffer<float> constantBuffer (int channels, int n, float value)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, n);
    return buffer;
}
} // namespace

TEST (MutingTest, MuteFadesOutOverOneBlockAndUnmuteFadesIn)
{
    MutingAudioProcessor mute;
    EXPECT_EQ (mute.getName(), "Mute");
    EXPECT_EQ (mute.getTotalNumInputChannels(), 2);
    EXPECT_EQ (mute.getVolumeStageAudioProcessor().getName(), "Volume");
    EXPECT_EQ (mute.getVolumeStageAudioProcessor().getGainStageAudioProcessor().getName(), "Gain");
    mute.prepareToPlay (44100, 64);
    EXPECT_FALSE (mute.isMuted());

    // The muted state follows the gain at once, before a block has run; only the sound fades.
    mute.getVolumeStageAudioProcessor().getGainStageAudioProcessor().internalSetGain (0.0f);
    EXPECT_TRUE (mute.isMuted());

    auto fade = constantBuffer (2, 64, 0.5f);
    mute.processBlock (fade, midi);
    // The first sample still has the old gain and the last one the new, so the following block is
    // silent throughout.
    EXPECT_EQ (fade.getSample (0, 0), 0.5f);
    EXPECT_EQ (fade.getSample (1, 63), 0.0f);

    auto silent = constantBuffer (2, 64, 0.5f);
    mute.processBlock (silent, midi);
    EXPECT_EQ (silent.getMagnitude (0, 64), 0.0f);

    mute.getVolumeStageAudioProcessor().getGainStageAudioProcessor().internalSetGain (1.0f);
    auto fadeIn = constantBuffer (2, 64, 0.5f);
    mute.processBlock (fadeIn, midi);
    EXPECT_EQ (fadeIn.getSample (0, 0), 0.0f);
    EXPECT_EQ (fadeIn.getSample (0, 63), 0.5f);
}

TEST (MutingTest, VolumeStageForwardsToItsGainStage)
{
    orva::VolumeStageAudioProcessor volume (3);
    EXPECT_EQ (volume.getTotalNumOutputChannels(), 3);
    volume.getGainStageAudioProcessor().internalSetGain (0.5f);
    EXPECT_EQ (volume.getGain(), 0.5f);

    // This first block may still be ramping to 0.5, so only the second one is checked.
    auto buffer = constantBuffer (3, 8, 1.0f);
    volume.processBlock (buffer, midi);
    auto steady = constantBuffer (3, 8, 1.0f);
    volume.processBlock (steady, midi);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (steady.getSample (c, 4), 0.5f);
}
