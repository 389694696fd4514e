#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace orva
{
/** Copies channels by index maps: entry i of the input map names the buffer channel
    that goes to entry i of the output map (-1 meaning channel i itself). All sources
    are read before any destination is written, so a source may also be a destination.

    The maps keep their length for the selector's life: a new map is copied into the
    existing entries, so a block running meanwhile reads valid indices, old or new.
    Entries naming a channel the buffer does not have are skipped.
*/
class ChannelSelectorAudioProcessor : public OrvaAudioProcessor
{
public:
    explicit ChannelSelectorAudioProcessor (int numChannels);
    ~ChannelSelectorAudioProcessor() override;

    /** Message thread. Copies the map in and sends the change message; returns false and
        changes nothing when its length differs from the selector's channel count. */
    bool setInputMap (std::span<const int> map);
    bool setOutputMap (std::span<const int> map);

    std::vector<int> getInputMap() const;
    std::vector<int> getOutputMap() const;

    /** Sizes the work buffer: one channel per map entry, 2 x the block size samples. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread. Blocks longer than the work buffer are copied in pieces. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    using Map = std::unique_ptr<std::atomic<int>[]>;

    static bool copyMap (Map& destination, int size, std::span<const int> source);
    static std::vector<int> readMap (const Map& map, int size);

    const int numEntries;
    Map inputMap;
    Map outputMap;
    juce::AudioBuffer<float> workBuffer;
    std::vector<int> blockSources, blockDestinations; // the audio thread's map snapshot
};
} // namespace orva
