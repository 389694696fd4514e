/*
 * Forwards preparation, release and each block unchanged to one inner gain stage built for the
 * same channel count, so the level is whatever the owner set on that stage and no copy is kept
 * here.
 */
#include "orva/core/audio/audioProcessors/orva_VolumeStageAudioProcessor.h"

namespace orva
{
VolumeStageAudioProcessor::VolumeStageAudioProcessor (int numChannels)
    : OrvaAudioProcessor ("Volume", numChannels, numChannels), gainStage (numChannels)
{
}

VolumeStageAudioProcessor::~VolumeStageAudioProcessor() = default;

void VolumeStageAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    gainStage.prepareToPlay (sampleRate, blockSize);
}

void VolumeStageAudioProcessor::releaseResources()
{
    gainStage.releaseResources();
}

void VolumeStageAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    gainStage.processBlock (buffer, midi);
}
} // namespace orva
