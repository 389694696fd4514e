#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

/** Signals and measurements for the filter, EQ and mixer tests. */
namespace mixertest
{
/** The response of an in-place process to a unit impulse, length samples long. */
inline std::vector<float> impulseResponse (const std::function<void (float*, int)>& process, int length)
{
    std::vector<float> h (static_cast<size_t> (length), 0.0f);
    h[0] = 1.0f;
    process (h.data(), length);
    return h;
}

/** |H(f)| from an impulse response (its discrete-time Fourier transform at f). */
inline double magnitudeAt (const std::vector<float>& h, double frequency, double sampleRate)
{
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double> (h[n]) * std::polar (1.0, -w * static_cast<double> (n));
    return std::abs (sum);
}

inline double toDecibels (double gain)
{
    return 20.0 * std::log10 (gain);
}

inline std::vector<float> sine (double frequency, double sampleRate, int length, float amplitude = 0.5f)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t> (n)] = amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * n / sampleRate));
    return x;
}

/** Deterministic noise in -amplitude..amplitude (a linear congruential generator). */
inline std::vector<float> noise (int length, unsigned seed = 1, float amplitude = 0.5f)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float> (seed >> 8) / static_cast<float> (1u << 23) - 1.0f);
    }
    return x;
}
} // namespace mixertest
