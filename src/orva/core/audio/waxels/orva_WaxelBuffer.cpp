/*
 * Maintains a row of waxels on a fixed grid of track samples while the covered range grows,
 * shrinks or scrolls. The setters that take a reference round to whole waxels first, so a sample
 * position leads to its waxel by plain division and a scroll is a shift of whole elements. addFrom
 * cuts incoming audio at the waxel borders and leaves the summing to Waxel.
 */
#include "orva/core/audio/waxels/orva_WaxelBuffer.h"

#include <algorithm>

namespace orva
{
namespace
{
// The % operator keeps the sign of x: -3 % 8 is -3, while this gives 5, the position within the
// waxel.
long long positiveModulo (long long x, long long m) noexcept { return ((x % m) + m) % m; }
} // namespace

void WaxelBuffer::clear()
{
    waxels.clear();
    startSample = 0;
    numSamples = 0;
}

void WaxelBuffer::clear (int newSamplesPerWaxel)
{
    // The old waxels summarise runs of another length, so a new size also empties the buffer.
    samplesPerWaxel = std::clamp (newSamplesPerWaxel, minSamplesPerWaxel, maxSamplesPerWaxel);
    clear();
}

void WaxelBuffer::setNumSamples (int& count)
{
    const long long spw = samplesPerWaxel;
    // With 100 samples per waxel, 250 becomes (250 + 99) / 100 * 100 = 300. Negative counts become
    // 0.
    count = static_cast<int> ((std::max<long long> (count, 0) + spw - 1) / spw * spw);
    setQuantizedNumSamples (count);
}

void WaxelBuffer::setQuantizedNumSamples (int count)
{
    if (count == numSamples)
        return;

    numSamples = count;
    // Growing appends empty waxels at the end; shrinking drops them from the end.
    waxels.resize (static_cast<size_t> (count / samplesPerWaxel));
}

void WaxelBuffer::setStartSample (long long& start)
{
    start -= start % samplesPerWaxel;
    setQuantizedStartSample (start);
}

void WaxelBuffer::setQuantizedStartSample (long long start)
{
    if (start == startSample)
        return;

    // Must be worked out before startSample is overwritten.
    const long long shift = start / samplesPerWaxel - startSample / samplesPerWaxel;
    startSample = start;

    const auto n = static_cast<long long> (waxels.size());
    if (n == 0 || shift == 0)
        return;

    if (shift > 0 && shift < n)
    {
        std::move (waxels.begin() + shift, waxels.end(), waxels.begin());
        // Moving a waxel copies it, so the vacated places still hold old sums and must be reset.
        // With 10 waxels and a shift of 2, waxels 2 to 9 land on 0 to 7, and 8 and 9 are emptied.
        std::fill (waxels.end() - shift, waxels.end(), Waxel());
    }
    else if (shift < 0 && -shift < n)
    {
        // Source and target overlap and the data moves up, so the copy has to run from the back.
        std::move_backward (waxels.begin(), waxels.end() + shift, waxels.end());
        std::fill (waxels.begin(), waxels.begin() - shift, Waxel());
    }
    else
    {
        std::fill (waxels.begin(), waxels.end(), Waxel());
    }
}

void WaxelBuffer::addFrom (juce::AudioSampleBuffer* buffer, int bufferStart, int count, long long sourceStart)
{
    if (buffer == nullptr)
        return;

    const long long r = std::max (sourceStart, startSample);
    const long long end = std::min (sourceStart + count, startSample + numSamples);
    if (end - r < 0)
        return;

    const long long spw = samplesPerWaxel;
    const int n = static_cast<int> (end - r);
    int o = bufferStart + static_cast<int> (r - sourceStart);

    // The piece is cut into a partial head, whole waxels and a partial tail. With 100 samples per
    // waxel, r = 250 and n = 300, the head is 50, the body 200 and the tail 50.
    const long long phase = positiveModulo (r, spw);
    int head = phase > 0 ? static_cast<int> (spw - phase) : 0;
    int body = 0;
    if (n < head)
        head = n;
    else
        body = n - head;

    int tail = static_cast<int> (positiveModulo (r + head + body, spw));
    if (body < tail)
    {
        // Reached when the piece ends inside the waxel where it began: the head has taken all
        // samples, so nothing may be left for the tail.
        tail = body;
        body = 0;
    }
    else
    {
        body -= tail;
    }

    auto i = static_cast<size_t> ((r - startSample) / spw);
    const auto numWaxels = waxels.size();

    if (head > 0 && i < numWaxels)
        waxels[i++].addFrom (buffer, o, head);
    o += head;

    for (int k = 0; k < body && i < numWaxels; k += samplesPerWaxel)
        waxels[i++].addFrom (buffer, o + k, samplesPerWaxel);

    if (tail > 0 && i < numWaxels)
        waxels[i].addFrom (buffer, o + body, tail);
}

bool WaxelBuffer::sanityCheck (const WaxelBuffer& buffer)
{
    // More samples than a waxel spans means that some were added twice.
    for (const auto& waxel : buffer.waxels)
        if (waxel.getNumSamples() > buffer.samplesPerWaxel)
            return false;

    return buffer.startSample % buffer.samplesPerWaxel == 0 && buffer.numSamples % buffer.samplesPerWaxel == 0;
}
} // namespace orva
