/*
 * Adds channels 2-3 of a buffer onto channels 0-1 while cueing is on. The message thread stores
 * the switch and the volume in atomics; the audio thread picks them up at its next block.
 */
#include "orva/core/audio/audioProcessors/orva_CueingAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

namespace orva
{
CueingAudioProcessor::CueingAudioProcessor (int numChannels)
    : OrvaAudioProcessor ("Cueing", numChannels, numChannels)
{
}

CueingAudioProcessor::~CueingAudioProcessor() = default;

void CueingAudioProcessor::setCueing (bool shouldCue)
{
    if (shouldCue == isCueing())
        return;

    cueing.store (shouldCue, std::memory_order_relaxed);
    sendChangeMessage();
}

void CueingAudioProcessor::setCueVolume (float newVolume)
{
    if (newVolume == getCueVolume())
        return;

    cueVolume.store (newVolume, std::memory_order_relaxed);
    sendChangeMessage();
}

void CueingAudioProcessor::prepareToPlay (double, int)
{
}

void CueingAudioProcessor::releaseResources()
{
}

void CueingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! isCueing() || buffer.getNumChannels() < 4)
        return;

    const float target = getCueVolume();
    // Silence at both ends of the ramp adds nothing. A fade down to 0 still runs, since the
    // previous volume is not 0 yet.
    if (previousCueVolume == 0.0f && target == 0.0f)
        return;

    const int n = buffer.getNumSamples();
    for (int c = 0; c < 2; ++c)
        addWithGainRamp (buffer.getReadPointer (c + 2), buffer.getWritePointer (c), n, previousCueVolume, target);

    // Stored only after the loop, because both channels must ramp from the same start.
    previousCueVolume = target;
}
} // namespace orva
