/*
 * Runs a volume stage and a VU meter one after the other on the same buffer, in an order fixed at
 * construction. Preparing and releasing go to both, whatever that order is.
 */
#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"

namespace orva
{
ChannelFaderWithVuMeterAudioProcessor::ChannelFaderWithVuMeterAudioProcessor (int numChannels, bool meterBeforeFader)
    : OrvaAudioProcessor ("ChannelFaderWithVuMeter", numChannels, numChannels),
      volumeStage (numChannels),
      vuMeter (2, 0.4f, 0.8f, 2.0f),
      vuBeforeFader (meterBeforeFader)
{
}

ChannelFaderWithVuMeterAudioProcessor::~ChannelFaderWithVuMeterAudioProcessor() = default;

void ChannelFaderWithVuMeterAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    volumeStage.prepareToPlay (sampleRate, blockSize);
    vuMeter.prepareToPlay (sampleRate, blockSize);
}

void ChannelFaderWithVuMeterAudioProcessor::releaseResources()
{
    volumeStage.releaseResources();
    vuMeter.releaseResources();
}

void ChannelFaderWithVuMeterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (vuBeforeFader)
    {
        // The meter gets the buffer before the volume stage has worked on it, so its reading does
        // not follow the fader.
        vuMeter.processBlock (buffer, midi);
        volumeStage.processBlock (buffer, midi);
    }
    else
    {
        // The gain must be in the buffer before the meter runs, or it would show the unfaded
        // level.
        volumeStage.processBlock (buffer, midi);
        vuMeter.processBlock (buffer, midi);
    }
}
} // namespace orva
