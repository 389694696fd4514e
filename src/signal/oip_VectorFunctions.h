#pragma once

#include <array>

/*  The signal layer's vector functions. Every function works on caller-supplied
    pointers and counts, keeps no state, takes no lock and allocates nothing, so all
    of them are safe on the audio thread, the reader threads and the message thread.

    Bad arguments (a null pointer, a count below 1) are the primitives' errors: the
    function writes nothing and returns; none of them throws for them.
*/
namespace oip
{
//==============================================================================
// Conversions and channel layout. These pass their primitive's status to
// ippErrorChecking.

/** Writes numSamples frames of numChannels values to dst from the numChannels
    channel arrays in src. Audio thread. */
void interleaveSamples (const float** src, float* dst, int numSamples, int numChannels);

/** Splits numSamples interleaved frames of numChannels values in src into the
    numChannels channel arrays in dst. Audio thread. */
void deinterleaveSamples (const float* src, float** dst, int numSamples, int numChannels);

/** dst[k] = src[k] / 32768, so -32768 becomes -1 and 16384 becomes 0.5. */
void shorts2floats (float* dst, const short* src, int n);

/** dst[k] = src[k], unscaled (0 to 255). */
void uchar2floats (float* dst, const unsigned char* src, int n);

/** Converts numFrames interleaved 16-bit frames of numSourceChannels values into
    planar floats scaled by 1/32768. dst lists the destination channels and ends with
    a null entry. With fewer source channels than destinations the last source
    channel is repeated (mono fills both sides of a stereo pair); with more, the
    extra source channels are dropped. Allocates nothing. */
void interleaved16sToDeinterleaved32f (const short* src, float** dst, int numFrames, int numSourceChannels);

//==============================================================================
// Statistics and arithmetic. None of these checks a status. Audio thread.

/** Minimum and maximum of a vector of short, int, float or double. The caller
    passes n >= 1 and a valid pointer; otherwise getMin and getMax give 0 and
    getMinAndMax leaves min and max as they were. */
template <typename T>
class Statistics
{
public:
    static T getMin (const T* p, int n) noexcept;
    static T getMax (const T* p, int n) noexcept;
    static void getMinAndMax (const T* p, int n, T& min, T& max) noexcept;
};

extern template class Statistics<short>;
extern template class Statistics<int>;
extern template class Statistics<float>;
extern template class Statistics<double>;

/** dst[k] = |src[k]|; src and dst may be the same array. */
void abs (const float* src, float* dst, int n) noexcept;

/** Values above 0 become 0, the others are copied. */
void zeroPositiveValues (const float* src, float* dst, int n) noexcept;

/** Values below 0 become 0, the others are copied. */
void zeroNegativeValues (const float* src, float* dst, int n) noexcept;

/** The sum, accumulated in double precision; 0 for an empty or missing vector. */
float sum (const float* p, int n) noexcept;

/** The sum, accumulated in single precision; 0 for an empty or missing vector. */
float fastSum (const float* p, int n) noexcept;

/** dst[k] = src[k] squared. */
void square (const float* src, float* dst, int n) noexcept;

/** p[k] *= gain, in place. */
void scale (float* p, float gain, int n) noexcept;

/** dst[k] += src[k] * gain. */
void mix (const float* src, float gain, float* dst, int n) noexcept;

//==============================================================================
// Denormal noise: values of 1e-20 (-400 dB) added to signals that decay towards
// zero, so that recursive stages never reach denormal numbers on threads where
// flush-to-zero is off. Far below the resolution of any ordinary sample value.

inline constexpr int noiseTableSize = 512;
inline constexpr float denormalNoise = 1e-20f;

/** 0, then +d, -d, +d, ... from element 1 to 510, then 0. */
extern const std::array<float, noiseTableSize> noiseTable;

/** +d, +d, -d, -d, ...: both samples of an interleaved stereo frame get the same
    value and the sign changes frame by frame. */
extern const std::array<float, noiseTableSize> stereoNoiseTable;

/** Adds the noise table to count floats at p (all channels, interleaved when there
    are two), in chunks of 512 that each start again at the head of the table.
    numChannels 1 takes noiseTable, any other value stereoNoiseTable. Audio thread. */
void processDenormalNoiseAdd (float* p, int count, int numChannels) noexcept;
} // namespace oip
