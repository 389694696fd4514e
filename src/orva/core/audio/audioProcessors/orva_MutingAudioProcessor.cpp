/*
 * Passes each block, and the prepare and release calls, to a single two-channel volume stage; its
 * gain alone decides whether the output is silent, and callers set it through the stage accessor.
 */
#include "orva/core/audio/audioProcessors/orva_MutingAudioProcessor.h"

namespace orva
{
MutingAudioProcessor::MutingAudioProcessor() : OrvaAudioProcessor ("Mute", 2, 2), volumeStage (2)
{
}

MutingAudioProcessor::~MutingAudioProcessor() = default;

void MutingAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    volumeStage.prepareToPlay (sampleRate, blockSize);
}

void MutingAudioProcessor::releaseResources()
{
    volumeStage.releaseResources();
}

void MutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    volumeStage.processBlock (buffer, midi);
}
} // namespace orva
