/*
 * Scales each block in place, ramping from the gain the last block ended on to the gain now
 * stored. internalSetGain only stores an atomic target; processBlock reads it once, so all
 * channels of a block share one target.
 */
#include "orva/core/audio/audioProcessors/orva_GainStageAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

namespace orva
{
GainStageAudioProcessor::GainStageAudioProcessor (int channels)
    : OrvaAudioProcessor ("Gain", channels, channels), numChannels (channels)
{
}

GainStageAudioProcessor::~GainStageAudioProcessor() = default;

void GainStageAudioProcessor::internalSetGain (float newGain)
{
    if (newGain == getGain())
        return;

    gain.store (newGain, std::memory_order_relaxed);
    sendChangeMessage();
}

void GainStageAudioProcessor::prepareToPlay (double, int)
{
}

void GainStageAudioProcessor::releaseResources()
{
}

void GainStageAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const float target = getGain();
    const int channels = juce::jmin (numChannels, buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    // A drop from 1 to 0 fails this test for one block, which fades out; the next block clears.
    if (target <= 0.0f && previousGain <= 0.0f)
    {
        for (int c = 0; c < channels; ++c)
            buffer.clear (c, 0, n);
        return;
    }

    if (target == 1.0f && previousGain == 1.0f)
        return;

    for (int c = 0; c < channels; ++c)
        applyGainRamp (buffer.getWritePointer (c), n, previousGain, target);

    // Stored after the loop, since every channel must ramp from the same start.
    previousGain = target;
}
} // namespace orva
