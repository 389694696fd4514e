#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include <juce_core/juce_core.h>

namespace orva
{
/** Channels of samples in one block: channel i starts at i x length.

    Used for the peak arrays (8-bit) and the in-memory track cache (16-bit). A resize
    makes a new zeroed block only when the block held is too small; otherwise the old
    block is reused as it is. The block is zeroed by the system's calloc, so a large
    cache costs its pages only as they are written.
*/
template <typename Sample>
class SampleBuffer
{
public:
    static constexpr int maxNumChannels = 32;

    SampleBuffer() = default;

    /** A zeroed buffer; empty when the size cannot be had (see setSize). */
    SampleBuffer (int numChannelsToUse, juce::int64 numSamplesToUse) { setSize (numChannelsToUse, numSamplesToUse); }

    ~SampleBuffer() { std::free (block); }

    /** Lays the buffer out for the given channels and length. False, leaving the buffer
        empty (0 channels, 0 samples, nothing allocated), for a negative length, more
        than maxNumChannels channels, a size that overflows or memory that is refused. */
    bool setSize (int numChannelsToUse, juce::int64 numSamplesToUse)
    {
        if (numChannelsToUse < 0 || numChannelsToUse > maxNumChannels || numSamplesToUse < 0)
        {
            release();
            return false;
        }

        const auto perChannel = static_cast<unsigned long long> (numSamplesToUse);
        const auto maxBytes = static_cast<unsigned long long> (std::numeric_limits<size_t>::max()) - slackBytes;

        if (numChannelsToUse > 0 && perChannel > maxBytes / sizeof (Sample) / static_cast<unsigned long long> (numChannelsToUse))
        {
            release();
            return false;
        }

        const auto needed = static_cast<size_t> (perChannel * sizeof (Sample) * static_cast<unsigned long long> (numChannelsToUse)) + slackBytes;

        if (allocatedBytes < needed)
        {
            std::free (block);
            block = static_cast<Sample*> (std::calloc (needed, 1));
            allocatedBytes = block != nullptr ? needed : 0;

            if (block == nullptr)
            {
                release();
                return false;
            }
        }

        numChannels = numChannelsToUse;
        numSamples = numSamplesToUse;

        for (int i = 0; i < maxNumChannels; ++i)
            channels[i] = i < numChannels ? block + static_cast<size_t> (i) * static_cast<size_t> (numSamples) : nullptr;

        return true;
    }

    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getNumSamples() const noexcept { return numSamples; }
    size_t getAllocatedBytes() const noexcept { return allocatedBytes; }

    Sample* getWritePointer (int channel) noexcept { return channels[channel]; }
    const Sample* getReadPointer (int channel) const noexcept { return channels[channel]; }

    /** The null-padded list of channel pointers (maxNumChannels entries). */
    Sample* const* getArrayOfWritePointers() noexcept { return channels; }

private:
    // Slack past the last channel, so vector code may read a little beyond it.
    static constexpr size_t slackBytes = 32;

    void release() noexcept
    {
        std::free (block);
        block = nullptr;
        allocatedBytes = 0;
        numChannels = 0;
        numSamples = 0;
        std::fill (std::begin (channels), std::end (channels), nullptr);
    }

    int numChannels = 0;
    juce::int64 numSamples = 0;
    size_t allocatedBytes = 0;
    Sample* channels[maxNumChannels] {};
    Sample* block = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SampleBuffer)
};
} // namespace orva
