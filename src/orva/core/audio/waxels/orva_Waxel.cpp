/*
 * Condenses a run of audio samples into a few numbers that are enough to draw it. addFrom mixes to
 * mono, then updates the extremes, the sums by sign, the sum of squares and the count; the getters
 * divide by the count when they are read. Because sums and counts are kept instead of finished
 * averages, waxels can be merged or totalled over a pixel column with correct weights.
 */
#include "orva/core/audio/waxels/orva_Waxel.h"

#include "signal/oip_VectorFunctions.h"
#include "orva/utility/orva_Ranges.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orva
{
std::uint8_t Waxel::toCode (float v) noexcept
{
    // 0.5 becomes 191.5 and is stored as 192; -0.5 becomes 64.5 and is stored as 64. Clamping
    // comes before the cast because a sample of 1.5 would give 318.5, which does not fit in 8
    // bits.
    const double coded = std::clamp (128.0 + 127.0 * static_cast<double> (v), 0.0, 255.0);
    return static_cast<std::uint8_t> (roundHalfToEven (coded));
}

void Waxel::addFrom (juce::AudioSampleBuffer* buffer, int index, int count, int) noexcept
{
    if (buffer == nullptr || count <= 0)
        return;

    float* mono = buffer->getWritePointer (0, index);
    const int channels = buffer->getNumChannels();
    if (channels > 1)
    {
        // Channel 0 is scaled before the others are mixed onto it with the same gain, so the
        // result is the mean: 0.6 and 0.2 give 0.3 + 0.1 = 0.4.
        const float gain = 1.0f / static_cast<float> (channels);
        oip::scale (mono, gain, count);
        for (int c = 1; c < channels; ++c)
            oip::mix (buffer->getReadPointer (c, index), gain, mono, count);
    }

    // Start beyond any audio sample, so the first one replaces both.
    float lowest = FLT_MAX, highest = -FLT_MAX;

    if (count <= 4)
    {
        for (int i = 0; i < count; ++i)
        {
            const float v = mono[i];
            negativeSum += std::min (v, 0.0f);
            positiveSum += std::max (v, 0.0f);
            squareSum += v * v;
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
        }
    }
    else
    {
        // The scratch array bounds the stack use and sets the chunk length: 1100 samples are
        // handled as 512, 512 and 76.
        float scratch[chunkSize];
        for (int done = 0; done < count; done += chunkSize)
        {
            const int n = std::min (chunkSize, count - done);
            const float* chunk = mono + done;
            float lo = FLT_MAX, hi = -FLT_MAX;
            oip::Statistics<float>::getMinAndMax (chunk, n, lo, hi);
            lowest = std::min (lowest, lo);
            highest = std::max (highest, hi);

            oip::zeroNegativeValues (chunk, scratch, n);
            positiveSum += oip::fastSum (scratch, n);
            oip::zeroPositiveValues (chunk, scratch, n);
            negativeSum += oip::fastSum (scratch, n);
            oip::square (chunk, scratch, n);
            squareSum += oip::fastSum (scratch, n);
        }
    }

    const auto low = toCode (lowest);
    const auto high = toCode (highest);
    // A new waxel holds 255 and 0, so its first run normally replaces both codes; later runs can
    // only widen the span.
    if (low < minCode)
        minCode = low;
    if (high > maxCode)
        maxCode = high;

    // The count wraps above 65535, so the caller must keep the total per waxel within 16 bits.
    // WaxelBuffer does this by limiting its samples per waxel.
    numSamples = static_cast<std::uint16_t> (numSamples + count);
}

// Without the count check an empty waxel would decode its starting code 255 as a peak of +1.
float Waxel::getMinPeak (float scale) const noexcept { return numSamples > 0 ? fromCode (minCode, scale) : 0.0f; }

float Waxel::getMaxPeak (float scale) const noexcept { return numSamples > 0 ? fromCode (maxCode, scale) : 0.0f; }

void Waxel::getPeaks (float& min, float& max, float scale) const noexcept
{
    min = getMinPeak (scale);
    max = getMaxPeak (scale);
}

void Waxel::getAverages (float& positive, float& negative, float scale) const noexcept
{
    positive = getPositiveAverage (scale);
    negative = getNegativeAverage (scale);
}

float Waxel::getNegativeAverage (float scale) const noexcept
{
    return computeAverage (negativeSum, static_cast<float> (numSamples), scale);
}

float Waxel::getPositiveAverage (float scale) const noexcept
{
    return computeAverage (positiveSum, static_cast<float> (numSamples), scale);
}

float Waxel::getRms (float scale) const noexcept { return computeRms (squareSum, static_cast<float> (numSamples), scale); }

void Waxel::getStatistics (float& min, float& max, float& negative, float& positive, float& rms,
                           float scale) const noexcept
{
    getPeaks (min, max, scale);
    getAverages (positive, negative, scale);
    rms = getRms (scale);
}

int Waxel::accumulateAverages (float& negativeTotal, float& positiveTotal) const noexcept
{
    // The raw sums go out with the count, so a caller can total several waxels and divide once.
    negativeTotal += negativeSum;
    positiveTotal += positiveSum;
    return numSamples;
}

int Waxel::accumulateRms (float& squareTotal) const noexcept
{
    squareTotal += squareSum;
    return numSamples;
}

float Waxel::computeAverage (float sum, float count, float scale) noexcept
{
    return count > 0.0f ? sum * scale / count : 0.0f;
}

float Waxel::computeRms (float squareSum, float count, float scale) noexcept
{
    return count > 0.0f ? scale * std::sqrt (squareSum / count) : 0.0f;
}

void Waxel::mergeWith (const Waxel& other, int) noexcept
{
    // The starting codes 255 and 0 are neutral here, so merging an empty waxel changes nothing.
    minCode = std::min (minCode, other.minCode);
    maxCode = std::max (maxCode, other.maxCode);
    numSamples = static_cast<std::uint16_t> (numSamples + other.numSamples);
    negativeSum += other.negativeSum;
    positiveSum += other.positiveSum;
    squareSum += other.squareSum;
}
} // namespace orva
