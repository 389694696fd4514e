#pragma once

#include <algorithm>
#include <vector>

#include <juce_core/juce_core.h>

namespace orva
{
/** A track divided into fixed chunks of which only the most recently used are held.

    Every chunk buffer is made up front (no more than the track has chunks, and at most
    the maximum), so using chunks never allocates. When a chunk is needed and no buffer
    is free, the chunk used longest ago gives up its buffer. Holds no lock: its user
    serialises access.
*/
template <typename Buffer>
class SparseAudioBuffer
{
public:
    struct Chunk
    {
        juce::int64 lastUse = 0;
        Buffer* buffer = nullptr;
    };

    SparseAudioBuffer (int numChannelsToUse, juce::int64 lengthToUse, int chunkSizeToUse, int maxChunksToUse)
        : numChannels (juce::jmax (0, numChannelsToUse)),
          length (juce::jmax ((juce::int64) 0, lengthToUse)),
          chunkSize (juce::jmax (1, chunkSizeToUse)),
          maxChunks (juce::jmax (1, maxChunksToUse))
    {
        const auto numChunks = length / chunkSize + (length % chunkSize != 0 ? 1 : 0);
        chunks.resize (static_cast<size_t> (numChunks));

        const auto numBuffers = static_cast<int> (juce::jmin ((juce::int64) maxChunks, numChunks));
        freeBuffers.reserve (static_cast<size_t> (numBuffers));
        loaded.reserve (static_cast<size_t> (numBuffers));

        for (int i = 0; i < numBuffers; ++i)
            freeBuffers.push_back (new Buffer (numChannels, chunkSize));
    }

    ~SparseAudioBuffer()
    {
        for (auto* chunk : loaded)
            delete chunk->buffer;

        for (auto* buffer : freeBuffers)
            delete buffer;
    }

    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getLength() const noexcept { return length; }
    int getChunkSize() const noexcept { return chunkSize; }
    int getMaxChunks() const noexcept { return maxChunks; }
    juce::int64 getNumChunks() const noexcept { return static_cast<juce::int64> (chunks.size()); }
    int getNumLoadedChunks() const noexcept { return static_cast<int> (loaded.size()); }

    bool isLoaded (juce::int64 index) const noexcept
    {
        return index >= 0 && index < getNumChunks() && chunks[static_cast<size_t> (index)].buffer != nullptr;
    }

    /** The buffer of chunk `index`, marked as the most recently used. A chunk not held
        gets a buffer (a free one, or the least recently used chunk's) and is filled by
        fill (buffer, chunk start) before it is returned. */
    template <typename Fill>
    Buffer& use (juce::int64 index, Fill&& fill)
    {
        jassert (index >= 0 && index < getNumChunks());
        auto& chunk = chunks[static_cast<size_t> (index)];

        if (chunk.buffer != nullptr)
        {
            chunk.lastUse = ++useClock;
            std::make_heap (loaded.begin(), loaded.end(), usedLater);
            return *chunk.buffer;
        }

        Buffer* buffer = nullptr;

        if (! freeBuffers.empty())
        {
            buffer = freeBuffers.back();
            freeBuffers.pop_back();
        }
        else
        {
            std::pop_heap (loaded.begin(), loaded.end(), usedLater);
            auto* evicted = loaded.back();
            loaded.pop_back();
            buffer = evicted->buffer;
            evicted->buffer = nullptr;
        }

        chunk.buffer = buffer;
        chunk.lastUse = ++useClock;
        loaded.push_back (&chunk);
        std::push_heap (loaded.begin(), loaded.end(), usedLater);

        fill (*buffer, index * chunkSize);
        return *buffer;
    }

private:
    // Heap order with the smallest last use on top; the clock never repeats, so no ties.
    static bool usedLater (const Chunk* a, const Chunk* b) noexcept { return a->lastUse > b->lastUse; }

    int numChannels;
    juce::int64 length;
    int chunkSize;
    int maxChunks;
    juce::int64 useClock = 0;
    std::vector<Chunk> chunks;
    std::vector<Buffer*> freeBuffers;
    std::vector<Chunk*> loaded;

    JUCE_DECLARE_NON_COPYABLE (SparseAudioBuffer)
};
} // namespace orva
