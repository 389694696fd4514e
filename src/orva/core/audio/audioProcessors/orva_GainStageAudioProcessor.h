#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <atomic>

namespace orva
{
/** An N-channel gain that moves from its previous gain to a new one over exactly one
    block: the building block of every trim, volume, mute and fader.

    The gain is set on the message thread and read by the audio thread at its next
    block. A gain of 1 kept from block to block leaves the samples bit-identical; a gain
    of 0 kept from block to block clears them.
*/
class GainStageAudioProcessor : public OrvaAudioProcessor
{
public:
    explicit GainStageAudioProcessor (int numChannels);
    ~GainStageAudioProcessor() override;

    /** Message thread. Stores the target gain and sends this stage's change message when
        it differs from the current one; takes effect with the next block. */
    void internalSetGain (float newGain);

    /** The target gain. */
    float getGain() const noexcept { return gain.load (std::memory_order_relaxed); }
    /** The gain reached at the end of the last processed block. */
    float getPreviousGain() const noexcept { return previousGain; }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: scales the first N channels in place. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    const int numChannels;
    std::atomic<float> gain { 1.0f };
    float previousGain = 1.0f;
};
} // namespace orva
