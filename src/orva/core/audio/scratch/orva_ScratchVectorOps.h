#pragma once

// The vector helpers the scratch resampler needs: aligned float storage, interleaving,
// de-interleaving and the denormal noise that keeps its filter out of denormal numbers.
// Private to the scratch stage.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace orva::scratchvectors
{
/** Aligned float storage (32 bytes, enough for AVX loads). */
class AlignedFloats
{
public:
    AlignedFloats() = default;
    explicit AlignedFloats (size_t count) { allocate (count); }

    void allocate (size_t count)
    {
        const auto bytes = ((juce::jmax<size_t> (1, count) * sizeof (float) + 31) / 32) * 32;
        data.reset (static_cast<float*> (std::aligned_alloc (32, bytes)));
        size = data != nullptr ? count : 0;
        clear();
    }

    void clear()
    {
        if (data != nullptr)
            std::fill (data.get(), data.get() + size, 0.0f);
    }

    float* get() const { return data.get(); }
    size_t getSize() const { return size; }

private:
    struct Free
    {
        void operator() (float* p) const { std::free (p); }
    };

    std::unique_ptr<float, Free> data;
    size_t size = 0;
};

/** dst holds numSamples frames of numChannels values from the channel arrays src. */
inline void interleaveSamples (const float* const* src, float* dst, int numSamples, int numChannels)
{
    for (int frame = 0; frame < numSamples; ++frame)
        for (int channel = 0; channel < numChannels; ++channel)
            dst[frame * numChannels + channel] = src[channel][frame];
}

inline void deinterleaveSamples (const float* src, float* const* dst, int numSamples, int numChannels)
{
    for (int frame = 0; frame < numSamples; ++frame)
        for (int channel = 0; channel < numChannels; ++channel)
            dst[channel][frame] = src[frame * numChannels + channel];
}

/** About -400 dB: far below hearing, far above the denormal range. */
inline constexpr float denormalNoise = 1.0e-20f;

/** Adds a fixed table of ±1e-20 to count floats, 512 at a time: for mono the sign
    alternates sample by sample (the first and last entries of the table are 0), for
    stereo frame by frame. */
inline std::array<std::array<float, 512>, 2> makeNoiseTables()
{
    std::array<std::array<float, 512>, 2> tables {};
    for (int i = 0; i < 512; ++i)
    {
        tables[0][(size_t) i] = (i == 0 || i == 511) ? 0.0f : ((i % 2) == 1 ? denormalNoise : -denormalNoise);
        tables[1][(size_t) i] = ((i / 2) % 2) == 0 ? denormalNoise : -denormalNoise;
    }
    return tables;
}

// Built during static initialisation, before any audio runs.
inline const std::array<std::array<float, 512>, 2> noiseTables = makeNoiseTables();

inline void processDenormalNoiseAdd (float* p, int count, int numChannels)
{
    const auto& table = noiseTables[numChannels == 1 ? 0 : 1];
    while (count > 0)
    {
        const int m = juce::jmin (count, 512);
        for (int i = 0; i < m; ++i)
            p[i] += table[(size_t) i];
        p += m;
        count -= m;
    }
}
} // namespace orva::scratchvectors
