/*
 * Converts sample data between interleaved and planar layouts and from integers to floats, and
 * computes statistics, simple arithmetic and denormal noise over plain arrays. The conversions
 * have two layers: a local primitive checks its arguments, runs the loop and returns a status, and
 * the exported wrapper hands that status to ippErrorChecking. The other exported functions report
 * no status; they test their arguments themselves and return early. Nothing is kept between calls,
 * and the data they share, two noise tables and a scale factor, is constant.
 */
#include "signal/oip_VectorFunctions.h"

#include "signal/oip_Exception.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <type_traits>

namespace oip
{
namespace
{
using FVO = juce::FloatVectorOperations;

constexpr float shortScale = 1.0f / 32768.0f;

// Each primitive below validates its arguments the way the wrappers' callers
// rely on: on an error it writes nothing and reports a negative status.
template <typename Pointer>
bool anyNull (Pointer const* pointers, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (pointers[i] == nullptr)
            return true;
    return false;
}

// Sample i of channel c lands at i * numChannels + c: with three channels, sample 2 of channel 1
// goes to index 7. dst needs room for numChannels * numSamples floats.
int interleave (const float* const* src, int numChannels, int numSamples, float* dst) noexcept
{
    // For a channel count below 1 anyNull looks at no entry and returns false, so such a count
    // gets past this test and is caught as a sizeError below.
    if (src == nullptr || dst == nullptr || anyNull (src, numChannels))
        return nullPointerError;
    if (numChannels < 1 || numSamples < 1)
        return sizeError;

    if (numChannels == 2)
    {
        // The common case, kept as one straight loop the compiler can vectorise.
        const float* left = src[0];
        const float* right = src[1];
        for (int i = 0; i < numSamples; ++i)
        {
            dst[2 * i] = left[i];
            dst[2 * i + 1] = right[i];
        }
        return noError;
    }

    // Each pass fills every numChannels-th slot starting at slot c. With one channel this is a
    // plain copy.
    for (int c = 0; c < numChannels; ++c)
    {
        const float* channel = src[c];
        float* out = dst + c;
        for (int i = 0; i < numSamples; ++i)
            out[i * numChannels] = channel[i];
    }
    return noError;
}

int deinterleave (const float* src, int numChannels, int numSamples, float* const* dst) noexcept
{
    if (src == nullptr || dst == nullptr || anyNull (dst, numChannels))
        return nullPointerError;
    if (numChannels < 1 || numSamples < 1)
        return sizeError;

    if (numChannels == 2)
    {
        float* left = dst[0];
        float* right = dst[1];
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = src[2 * i];
            right[i] = src[2 * i + 1];
        }
        return noError;
    }

    // The read position starts at the channel's value in the first frame and advances a whole
    // frame at a time: with four channels, channel 2 reads src[2], src[6], src[10].
    for (int c = 0; c < numChannels; ++c)
    {
        float* channel = dst[c];
        const float* in = src + c;
        for (int i = 0; i < numSamples; ++i)
            channel[i] = in[i * numChannels];
    }
    return noError;
}

int convert16sTo32f (const short* src, float* dst, int n) noexcept
{
    if (src == nullptr || dst == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;

    // The factor is a power of two and a 16-bit value fits a float's mantissa, so the product is
    // exact. The largest input, 32767, ends just below 1.
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<float> (src[i]) * shortScale;
    return noError;
}

int convert8uTo32f (const unsigned char* src, float* dst, int n) noexcept
{
    if (src == nullptr || dst == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;

    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<float> (src[i]);
    return noError;
}

// A null entry in dst is not an error here but the end of the list. The caller must supply it, as
// nothing else stops the outer loop; a list that starts with null writes nothing and still gives
// noError.
int convertInterleaved16sToPlanar32f (const short* src, float* const* dst, int numFrames, int numSourceChannels) noexcept
{
    if (src == nullptr || dst == nullptr)
        return nullPointerError;
    if (numFrames < 1 || numSourceChannels < 1)
        return sizeError;

    // With a mono source, d = 1 gives min (1, 0) = 0, so the second destination also reads channel
    // 0. With six source channels and two destinations, channels 2 to 5 are not read.
    for (int d = 0; dst[d] != nullptr; ++d)
    {
        // Destinations beyond the source's channels repeat its last channel.
        const short* in = src + std::min (d, numSourceChannels - 1);
        float* out = dst[d];
        for (int i = 0; i < numFrames; ++i)
            out[i] = static_cast<float> (in[i * numSourceChannels]) * shortScale;
    }
    return noError;
}

// Gate for the functions without a status; a count of zero or below is rejected along with a null
// pointer.
bool isValidVector (const void* p, int n) noexcept { return p != nullptr && n > 0; }
bool isValidPair (const void* a, const void* b, int n) noexcept { return a != nullptr && b != nullptr && n > 0; }

// The 510 inner values are 255 pairs of opposite sign, so a whole table adds no offset to the
// signal.
constexpr std::array<float, noiseTableSize> makeMonoNoise()
{
    std::array<float, noiseTableSize> table {};
    for (int i = 1; i < noiseTableSize - 1; ++i)
        table[static_cast<size_t> (i)] = (i % 2 == 1) ? denormalNoise : -denormalNoise;
    return table;
}

// The pattern repeats every four values and 512 is a multiple of four, so back-to-back chunks
// continue it without a break.
constexpr std::array<float, noiseTableSize> makeStereoNoise()
{
    std::array<float, noiseTableSize> table {};
    for (int i = 0; i < noiseTableSize; ++i)
        table[static_cast<size_t> (i)] = ((i / 2) % 2 == 0) ? denormalNoise : -denormalNoise;
    return table;
}
} // namespace

// Built at compile time, so they are ready before any static initialiser runs.
constinit const std::array<float, noiseTableSize> noiseTable = makeMonoNoise();
constinit const std::array<float, noiseTableSize> stereoNoiseTable = makeStereoNoise();

//==============================================================================
void interleaveSamples (const float** src, float* dst, int numSamples, int numChannels)
{
    // The primitive takes the channel count before the sample count, the reverse of this
    // signature. Both are int, so the compiler would not notice a swap.
    ippErrorChecking (interleave (src, numChannels, numSamples, dst));
}

void deinterleaveSamples (const float* src, float** dst, int numSamples, int numChannels)
{
    ippErrorChecking (deinterleave (src, numChannels, numSamples, dst));
}

void shorts2floats (float* dst, const short* src, int n)
{
    ippErrorChecking (convert16sTo32f (src, dst, n));
}

void uchar2floats (float* dst, const unsigned char* src, int n)
{
    ippErrorChecking (convert8uTo32f (src, dst, n));
}

void interleaved16sToDeinterleaved32f (const short* src, float** dst, int numFrames, int numSourceChannels)
{
    ippErrorChecking (convertInterleaved16sToPlanar32f (src, dst, numFrames, numSourceChannels));
}

//==============================================================================
template <typename T>
T Statistics<T>::getMin (const T* p, int n) noexcept
{
    if (! isValidVector (p, n))
        return T {};

    // Floating-point types go to JUCE's vector routines, the integer types to the standard
    // algorithm; if constexpr keeps the unused branch from being instantiated.
    if constexpr (std::is_floating_point_v<T>)
        return FVO::findMinimum (p, n);
    else
        return *std::min_element (p, p + n);
}

template <typename T>
T Statistics<T>::getMax (const T* p, int n) noexcept
{
    if (! isValidVector (p, n))
        return T {};

    if constexpr (std::is_floating_point_v<T>)
        return FVO::findMaximum (p, n);
    else
        return *std::max_element (p, p + n);
}

template <typename T>
void Statistics<T>::getMinAndMax (const T* p, int n, T& min, T& max) noexcept
{
    // Returning without a write keeps whatever the caller had in min and max, so they should be
    // initialised if the input may be empty.
    if (! isValidVector (p, n))
        return;

    if constexpr (std::is_floating_point_v<T>)
    {
        auto range = FVO::findMinAndMax (p, n);
        min = range.getStart();
        max = range.getEnd();
    }
    else
    {
        auto [lowest, highest] = std::minmax_element (p, p + n);
        min = *lowest;
        max = *highest;
    }
}

// The member bodies live in this source file, so other files can link only against the types
// instantiated here. A new element type needs a line here and an extern one in the header.
template class Statistics<short>;
template class Statistics<int>;
template class Statistics<float>;
template class Statistics<double>;

//==============================================================================
void abs (const float* src, float* dst, int n) noexcept
{
    if (isValidPair (src, dst, n))
        FVO::abs (dst, src, n);
}

// Plain comparisons rather than min/max so that a NaN is copied, as a threshold
// that only replaces values beyond the level should do.
void zeroPositiveValues (const float* src, float* dst, int n) noexcept
{
    if (! isValidPair (src, dst, n))
        return;
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] > 0.0f ? 0.0f : src[i];
}

void zeroNegativeValues (const float* src, float* dst, int n) noexcept
{
    if (! isValidPair (src, dst, n))
        return;
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] < 0.0f ? 0.0f : src[i];
}

float sum (const float* p, int n) noexcept
{
    if (! isValidVector (p, n))
        return 0.0f;

    // Four independent double accumulators: exact enough for any block length and
    // still free of a serial dependency on one register.
    double partial[4] {};
    int i = 0;
    // Whole groups of four go to the lanes and the rest to partial[0]: for n = 10 this loop takes
    // elements 0 to 7 and the next takes 8 and 9.
    for (; i + 4 <= n; i += 4)
        for (int lane = 0; lane < 4; ++lane)
            partial[lane] += static_cast<double> (p[i + lane]);
    for (; i < n; ++i)
        partial[0] += static_cast<double> (p[i]);

    return static_cast<float> ((partial[0] + partial[1]) + (partial[2] + partial[3]));
}

// Eight float lanes trade the precision of sum for more work per step. Splitting the additions
// also means the result can differ in its last digits from a simple running total.
float fastSum (const float* p, int n) noexcept
{
    if (! isValidVector (p, n))
        return 0.0f;

    float partial[8] {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int lane = 0; lane < 8; ++lane)
            partial[lane] += p[i + lane];
    for (; i < n; ++i)
        partial[0] += p[i];

    return ((partial[0] + partial[1]) + (partial[2] + partial[3]))
         + ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}

void square (const float* src, float* dst, int n) noexcept
{
    if (isValidPair (src, dst, n))
        FVO::multiply (dst, src, src, n);
}

void scale (float* p, float gain, int n) noexcept
{
    if (isValidVector (p, n))
        FVO::multiply (p, gain, n);
}

// dst is read as well as written, so it must already hold valid samples, such as zeros or an
// earlier mix.
void mix (const float* src, float gain, float* dst, int n) noexcept
{
    if (isValidPair (src, dst, n))
        FVO::addWithMultiply (dst, src, gain, n);
}

//==============================================================================
void processDenormalNoiseAdd (float* p, int count, int numChannels) noexcept
{
    if (p == nullptr)
        return;

    const float* table = numChannels == 1 ? noiseTable.data() : stereoNoiseTable.data();

    // A count of 1200 runs as chunks of 512, 512 and 176. The table size is even, so a stereo
    // frame is never split between chunks; a count of zero or below adds nothing.
    while (count > 0)
    {
        const int chunk = std::min (count, noiseTableSize);
        FVO::add (p, table, chunk);
        p += chunk;
        count -= chunk;
    }
}
} // namespace oip
