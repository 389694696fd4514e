#include <gtest/gtest.h>

#include "orva/core/audio/scratch/orva_ScratchAudioSource.h"
#include "support/DeckSourceFixtures.h"

TEST (ScratchAudioSourceTest, AtSpeedOneThePathIsTransparent)
{
    decktest::SineSource sine (440.0, 44100.0);
    orva::ScratchAudioSource source (&sine, false);
    source.prepareToPlay (512, 44100.0);

    juce::AudioBuffer<float> block (2, 512);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    for (int i = 0; i < 512; i += 17)
        EXPECT_NEAR (block.getSample (0, i), 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0), 1e-5f) << i;
}

TEST (ScratchAudioSourceTest, TheSpeedGainScalesTheOutput)
{
    decktest::SineSource sine (100.0, 44100.0);
    orva::ScratchAudioSource source (&sine, false);
    source.prepareToPlay (512, 44100.0);
    source.setSpeed (0.5f, 0.0f);
    EXPECT_EQ (source.getSpeed(), 0.5f);

    juce::AudioBuffer<float> block (2, 512);
    for (int i = 0; i < 4; ++i)
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_NEAR (block.getMagnitude (0, 0, 512), 0.5f * 0.7404f, 0.01f);
    EXPECT_NEAR (source.getGain().getGain(), 0.7404f, 1e-4);
}

TEST (ScratchAudioSourceTest, ABlockBeyondItsBufferGetsWhatFitsAndSilenceAfter)
{
    decktest::SineSource sine (440.0, 44100.0, -1, 0.5f);
    orva::ScratchAudioSource source (&sine, false);
    source.prepareToPlay (64, 44100.0); // room for 128 stereo frames

    auto block = decktest::filledBuffer (512, 0.9f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_GT (block.getMagnitude (0, 0, 128), 0.3f);
    EXPECT_EQ (block.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_EQ (block.getMagnitude (1, 128, 384), 0.0f);
    EXPECT_LE (sine.framesPulled, 128 + 5);
}

TEST (ScratchAudioSourceTest, WithoutAnInputItIsSilent)
{
    orva::ScratchAudioSource source;
    source.prepareToPlay (512, 44100.0);
    auto block = decktest::filledBuffer (512, 0.9f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}

TEST (ScratchAudioSourceTest, PreparesItsInputForBlocksAsLargeAsItsBuffer)
{
    struct Probe : decktest::SineSource
    {
        Probe() : SineSource (440.0, 44100.0) {}
        void prepareToPlay (int blockSize, double) override { preparedBlockSize = blockSize; }
        int preparedBlockSize = 0;
    } probe;

    orva::ScratchAudioSource source (&probe, false);
    source.prepareToPlay (512, 44100.0);
    EXPECT_EQ (probe.preparedBlockSize, 2048);
    source.prepareToPlay (256, 44100.0); // the buffer never shrinks
    EXPECT_EQ (probe.preparedBlockSize, 2048);

    source.setGlideTime (25.0f);
    EXPECT_EQ (source.getGlideTime(), 25.0f);
    source.setSpeed (2.0f);
    EXPECT_EQ (source.getTargetSpeed(), 2.0f);
}
