#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <atomic>

namespace orva
{
/** The cue send: adds a channel into the cue bus while cueing is on.

    processBlock takes a buffer whose channels 0-1 are the cue bus and 2-3 the channel
    to send. Changes of the cue volume ramp over one block; switching cueing on or off
    takes effect at the next block without a ramp.
*/
class CueingAudioProcessor : public OrvaAudioProcessor
{
public:
    explicit CueingAudioProcessor (int numChannels);
    ~CueingAudioProcessor() override;

    /** Message thread; each sends the change message only when the value differs. */
    void setCueing (bool shouldCue);
    void setCueVolume (float newVolume);

    bool isCueing() const noexcept { return cueing.load (std::memory_order_relaxed); }
    float getCueVolume() const noexcept { return cueVolume.load (std::memory_order_relaxed); }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    std::atomic<float> cueVolume { 1.0f };
    float previousCueVolume = 1.0f;
    std::atomic<bool> cueing { false };
};
} // namespace orva
