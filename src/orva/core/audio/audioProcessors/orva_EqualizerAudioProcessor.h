#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"
#include "signal/oip_OipIIRFilter.h"

#include <vector>

namespace orva
{
/** A bank of biquads run in series: one set of filters per channel, every set with the
    same designs. The EQ designs a filter and hands it over with setFilterParameters.

    All channel sets are created with the bank, so no block allocates.
*/
class EqualizerAudioProcessor : public OrvaAudioProcessor
{
public:
    EqualizerAudioProcessor (int numChannels, int numFilters);
    ~EqualizerAudioProcessor() override;

    /** Copies the coefficients of a designed filter into filter `index` of every channel
        set; the filters' running state stays. Audio thread. */
    void setFilterParameters (const oip::OipIIRFilter& filter, int index) noexcept;

    int getNumFilters() const noexcept { return numFilters; }

    /** Clears the state of every filter. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: filter 0 on every channel, then filter 1, and so on, in place. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    using FilterSet = std::vector<oip::OipIIRFilter>;

    const int numChannels;
    const int numFilters;
    std::vector<FilterSet> channelSets;
};
} // namespace orva
