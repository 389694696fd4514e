/*
 * Runs every channel through its own series of filters, in place. The constructor builds the sets,
 * setFilterParameters gives one slot the same design in all of them, and processBlock applies the
 * slots in order.
 */
#include "orva/core/audio/audioProcessors/orva_EqualizerAudioProcessor.h"

namespace orva
{
EqualizerAudioProcessor::EqualizerAudioProcessor (int channels, int filters)
    : OrvaAudioProcessor ("Equalizer", channels, channels),
      numChannels (channels),
      numFilters (filters)
{
    // Every channel's set exists from the start (copies of the first, which are fresh
    // filters), so no block ever allocates, the first one included.
    channelSets.reserve (static_cast<size_t> (juce::jmax (1, channels)));
    // One set is made even for a channel count of 0; for 2 channels the loop adds one copy.
    channelSets.emplace_back (static_cast<size_t> (filters));
    while (static_cast<int> (channelSets.size()) < channels)
        channelSets.push_back (channelSets.front());
}

EqualizerAudioProcessor::~EqualizerAudioProcessor() = default;

// The equaliser calls this on the audio thread before filtering, so no lock is taken. An index
// outside the set is ignored.
void EqualizerAudioProcessor::setFilterParameters (const oip::OipIIRFilter& filter, int index) noexcept
{
    for (auto& set : channelSets)
        if (index >= 0 && index < static_cast<int> (set.size()))
            set[static_cast<size_t> (index)].copyCoefficientsFrom (filter);
}

void EqualizerAudioProcessor::prepareToPlay (double, int)
{
    for (auto& set : channelSets)
        for (auto& filter : set)
            filter.reset();
}

void EqualizerAudioProcessor::releaseResources()
{
}

void EqualizerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int channels = juce::jmin (numChannels, buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    // Each filter works on the output of the one before it. Buffer channels beyond numChannels
    // pass unfiltered.
    for (int f = 0; f < numFilters; ++f)
        for (int c = 0; c < channels; ++c)
            channelSets[static_cast<size_t> (c)][static_cast<size_t> (f)].processSamples (buffer.getWritePointer (c), n);
}
} // namespace orva
