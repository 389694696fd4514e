#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <atomic>

namespace orva
{
/** Mixes the two mixer channels into the master: side A (buffer channels 0-1) and side
    B (channels 2-3), each scaled by its own linear gain, the mix on channels 0-1. The
    panel turns the crossfader position into the two gains through its curves; gain
    changes ramp over one block so a moving crossfader does not click.
*/
class CrossFaderMixerAudioProcessor : public OrvaAudioProcessor
{
public:
    CrossFaderMixerAudioProcessor();
    ~CrossFaderMixerAudioProcessor() override;

    /** Message thread. A gain within 0..1 that differs from the side's gain replaces it;
        a value outside 0..1 (or not a number) leaves that side as it was. Sends the
        change message when a side changed. */
    void setGains (float gainA, float gainB);

    float getGainA() const noexcept { return gainA.load (std::memory_order_relaxed); }
    float getGainB() const noexcept { return gainB.load (std::memory_order_relaxed); }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: channels 0-1 = A ramped + B ramped; channels 2-3 stay as they were. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    std::atomic<float> gainA { 1.0f };
    std::atomic<float> gainB { 1.0f };
    float previousGainA = 1.0f;
    float previousGainB = 1.0f;
};
} // namespace orva
