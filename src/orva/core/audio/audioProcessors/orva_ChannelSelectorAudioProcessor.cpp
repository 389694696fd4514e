/*
 * Reroutes the channels of a buffer in place, going through a work buffer. The setters store new
 * maps in atomic entries; each block first resolves them into plain channel numbers, then copies
 * the sources out and the results back, in pieces if the block is long. prepareToPlay must have
 * run with a positive block size, otherwise blocks pass unchanged.
 */
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"

namespace orva
{
namespace
{
std::unique_ptr<std::atomic<int>[]> makeMap (int size)
{
    auto map = std::make_unique<std::atomic<int>[]> (static_cast<size_t> (size));
    // With -1 in every entry both maps mean "own channel", so a new selector leaves the audio as
    // it is.
    for (int i = 0; i < size; ++i)
        map[static_cast<size_t> (i)].store (-1);
    return map;
}
} // namespace

ChannelSelectorAudioProcessor::ChannelSelectorAudioProcessor (int numChannels)
    : OrvaAudioProcessor ("ChannelSelector", numChannels, numChannels),
      numEntries (numChannels),
      inputMap (makeMap (numChannels)),
      outputMap (makeMap (numChannels)),
      workBuffer (numChannels, 0),
      blockSources (static_cast<size_t> (numChannels)),
      blockDestinations (static_cast<size_t> (numChannels))
{
}

ChannelSelectorAudioProcessor::~ChannelSelectorAudioProcessor() = default;

bool ChannelSelectorAudioProcessor::copyMap (Map& destination, int size, std::span<const int> source)
{
    // Checked before the first store, so a refused map leaves no entry changed.
    if (static_cast<int> (source.size()) != size)
        return false;

    // Each entry is atomic but the map as a whole is not: a block starting during this loop may
    // see some new entries and some old ones.
    for (int i = 0; i < size; ++i)
        destination[static_cast<size_t> (i)].store (source[static_cast<size_t> (i)], std::memory_order_relaxed);
    return true;
}

std::vector<int> ChannelSelectorAudioProcessor::readMap (const Map& map, int size)
{
    std::vector<int> result (static_cast<size_t> (size));
    for (int i = 0; i < size; ++i)
        result[static_cast<size_t> (i)] = map[static_cast<size_t> (i)].load (std::memory_order_relaxed);
    return result;
}

bool ChannelSelectorAudioProcessor::setInputMap (std::span<const int> map)
{
    if (! copyMap (inputMap, numEntries, map))
        return false;
    sendChangeMessage();
    return true;
}

bool ChannelSelectorAudioProcessor::setOutputMap (std::span<const int> map)
{
    if (! copyMap (outputMap, numEntries, map))
        return false;
    sendChangeMessage();
    return true;
}

std::vector<int> ChannelSelectorAudioProcessor::getInputMap() const
{
    return readMap (inputMap, numEntries);
}

std::vector<int> ChannelSelectorAudioProcessor::getOutputMap() const
{
    return readMap (outputMap, numEntries);
}

void ChannelSelectorAudioProcessor::prepareToPlay (double, int blockSize)
{
    // This may reallocate the memory processBlock copies through, so no block may run meanwhile.
    workBuffer.setSize (numEntries, 2 * juce::jmax (0, blockSize));
    workBuffer.clear();
}

void ChannelSelectorAudioProcessor::releaseResources()
{
}

void ChannelSelectorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int capacity = workBuffer.getNumSamples();
    if (numEntries == 0 || capacity == 0)
        return;

    const int available = buffer.getNumChannels();
    // Any negative entry stands for its own index. With 2 channels, entry -1 at index 1 gives 1,
    // while entry 5 gives -1, which the copy loops skip.
    auto channelOf = [available] (int entry, int index) {
        const int channel = entry < 0 ? index : entry;
        return channel < available ? channel : -1;
    };

    // One snapshot of the maps per block, so the copy in and the copy out agree.
    int* const sources = blockSources.data();
    int* const destinations = blockDestinations.data();
    const int entries = numEntries;
    for (int i = 0; i < entries; ++i)
    {
        sources[i] = channelOf (inputMap[static_cast<size_t> (i)].load (std::memory_order_relaxed), i);
        destinations[i] = channelOf (outputMap[static_cast<size_t> (i)].load (std::memory_order_relaxed), i);
    }

    const int n = buffer.getNumSamples();
    for (int offset = 0; offset < n; offset += capacity)
    {
        // With a capacity of 1024, a block of 2500 samples is copied as 1024, 1024 and 452.
        const int length = juce::jmin (capacity, n - offset);

        for (int i = 0; i < entries; ++i)
            if (sources[i] >= 0)
                workBuffer.copyFrom (i, 0, buffer, sources[i], offset, length);

        // Starts only once all sources of this piece are saved: input map {1, 0} with the default
        // output map thus swaps channels 0 and 1. If two entries share a destination, the later
        // one wins, and channels that are no destination keep their audio.
        for (int i = 0; i < entries; ++i)
            if (sources[i] >= 0 && destinations[i] >= 0)
                buffer.copyFrom (destinations[i], offset, workBuffer, i, 0, length);
    }
}
} // namespace orva
