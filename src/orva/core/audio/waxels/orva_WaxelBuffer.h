#pragma once

#include "orva/core/audio/waxels/orva_Waxel.h"
#include "orva/utility/orva_Ranges.h"

#include <cstdint>
#include <vector>

namespace orva
{
/** The waxels of one contiguous sample range of a track, each covering the same number
    of samples: waxel i covers [start + i x spw, start + (i + 1) x spw). Start and sample
    count are kept multiples of the samples per waxel. Message thread only. */
class WaxelBuffer
{
public:
    static constexpr int minSamplesPerWaxel = 1;
    /** A waxel counts its samples in 16 bits. */
    static constexpr int maxSamplesPerWaxel = 65535;

    explicit WaxelBuffer (int capacity = 0) { waxels.reserve (static_cast<size_t> (capacity)); }

    long long getStartSample() const noexcept { return startSample; }
    int getNumSamples() const noexcept { return numSamples; }
    int getSamplesPerWaxel() const noexcept { return samplesPerWaxel; }
    int getNumWaxels() const noexcept { return static_cast<int> (waxels.size()); }
    bool isEmpty() const noexcept { return numSamples == 0; }
    SampleRange getSampleRange() const noexcept { return { startSample, numSamples }; }
    long long getStartWaxel() const noexcept { return startSample / samplesPerWaxel; }
    long long getStopWaxel() const noexcept { return getStartWaxel() + getNumWaxels(); }

    const Waxel& operator[] (int index) const noexcept { return waxels[static_cast<size_t> (index)]; }
    const Waxel* getWaxels() const noexcept { return waxels.data(); }

    /** Removes every waxel; start and count 0, the samples per waxel kept. */
    void clear();
    void clear (int newSamplesPerWaxel);

    /** Rounds count up to whole waxels, applies it and writes it back. */
    void setNumSamples (int& count);
    void setQuantizedNumSamples (int count);
    /** Rounds start toward zero to whole waxels, applies it and writes it back. */
    void setStartSample (long long& start);
    /** Keeps every waxel that stays inside on its absolute samples. */
    void setQuantizedStartSample (long long start);

    /** Adds the buffer's samples bufferStart .. bufferStart + count - 1, which are the
        track's samples sourceStart onward, to the waxels they fall in; samples outside
        the buffer's range are ignored. Mixes the piece to mono in place. */
    void addFrom (juce::AudioSampleBuffer* buffer, int bufferStart, int count, long long sourceStart);

    static bool sanityCheck (const WaxelBuffer& buffer);

private:
    int samplesPerWaxel = 1;
    long long startSample = 0;
    int numSamples = 0;
    std::vector<Waxel> waxels;
};
} // namespace orva
