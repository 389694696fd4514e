#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orva
{
/** The two 8-bit arrays of a track's peak (channel 0 envelope, channel 1 onset
    strength), one value per grain, in one block. */
class PeakBuffer
{
public:
    PeakBuffer() = default;
    PeakBuffer (int channels, int samples) { setSize (channels, samples); }

    /** Makes channels x samples zeroed values. */
    void setSize (int channels, int samples)
    {
        numChannels = channels > 0 ? channels : 0;
        numSamples = samples > 0 ? samples : 0;
        data.assign (static_cast<std::size_t> (numChannels) * static_cast<std::size_t> (numSamples), 0);
    }

    void clear() { std::fill (data.begin(), data.end(), static_cast<unsigned char> (0)); }

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }

    unsigned char* getWritePointer (int channel) noexcept { return data.data() + static_cast<std::size_t> (channel) * static_cast<std::size_t> (numSamples); }
    const unsigned char* getReadPointer (int channel) const noexcept { return data.data() + static_cast<std::size_t> (channel) * static_cast<std::size_t> (numSamples); }

private:
    int numChannels = 0;
    int numSamples = 0;
    std::vector<unsigned char> data;
};
} // namespace orva
