/*
 * Computes resampled audio by weighting ten neighbouring input frames for each output frame. Two
 * tables are filled once at start-up: the kernel values, and the difference from each entry to the
 * next. Both resample methods split the read position into a whole frame, one of 640 phases and a
 * remainder, then use the remainder to blend between neighbouring table entries. The caller sets
 * the step beforehand and passes the position, which comes back advanced, ready for the next call
 * on the same input.
 */
#include "orva/core/audio/scratch/orva_Interpolator.h"

#include <array>
#include <cmath>

#include <juce_core/juce_core.h>

namespace orva
{
namespace
{
using Table = std::array<float, Interpolator::tableSize>;

double besselI0 (double x)
{
    // Power series; converges quickly for the arguments a Kaiser window of beta 8 needs.
    double sum = 1.0, term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; k < 200; ++k)
    {
        // Each term follows from the one before, which avoids computing factorials. For x = 2,
        // quarterSquare is 1 and the sum runs 1, 2, 2.25, 2.278, towards about 2.280.
        term *= quarterSquare / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}

double kernel (double t)
{
    constexpr double beta = 8.0;
    constexpr double halfLength = Interpolator::nv;
    // Outside the half length the square root below would get a negative argument, so the kernel
    // ends here.
    if (std::abs (t) > halfLength)
        return 0.0;
    // The quotient is 0 / 0 at the centre, where the sinc's limit is 1.
    const double sinc = t == 0.0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * t) / (juce::MathConstants<double>::pi * t);
    const double ratio = t / halfLength;
    return sinc * besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (beta);
}

Table makeFilter()
{
    Table table {};
    for (int m = 0; m < Interpolator::tableSize; ++m)
        table[(size_t) m] = (float) kernel (Interpolator::nv - (double) m / Interpolator::phases);
    return table;
}

Table makeDiff (const Table& filter)
{
    Table table {};
    for (int m = 0; m < Interpolator::tableSize; ++m)
    {
        // The last entry has no successor, so it falls to 0, the kernel's value beyond its end.
        const float next = m + 1 < Interpolator::tableSize ? filter[(size_t) m + 1] : 0.0f;
        table[(size_t) m] = next - filter[(size_t) m];
    }
    return table;
}

// Built during static initialisation, before any audio runs.
const Table interpolationFilter = makeFilter();
// Must stay below interpolationFilter: globals in one source file are initialised in order of
// definition, and this one reads the other.
const Table interpolationFilterDiff = makeDiff (interpolationFilter);
} // namespace

const float* Interpolator::getInterpolationFilter() { return interpolationFilter.data(); }
const float* Interpolator::getInterpolationFilterDiff() { return interpolationFilterDiff.data(); }

int Interpolator::resampleMono (float* output, int outputLength, const float* input, int, double& position) const
{
    if (currentStep == 0.0f)
    {
        for (int n = 0; n < outputLength; ++n)
            output[n] = 0.0f;
        return outputLength;
    }

    const float step = currentStep;
    float x = (float) position;
    for (int n = 0; n < outputLength; ++n)
    {
        const int i = (int) std::floor (x);
        const float f = x - (float) i;
        const float phase = f * (float) phases;
        // If rounding lifts phase to 640, k stays at 639 and d becomes 1, so the largest index is
        // 639 + 640 * 9 = 6399, the last table entry.
        const int k = juce::jmin ((int) std::floor (phase), phases - 1);
        const float d = phase - (float) k;

        float value = 0.0f;
        // The kernel runs against the input, from frame i + 5 down to i - 4. At x = 4.25, i is 4,
        // k is 160 and d is 0: j = 4 weights input[5] with the kernel at 0.75, and j = 5 weights
        // input[4] with the kernel at -0.25.
        for (int j = 0; j < 2 * nv; ++j)
        {
            const auto index = (size_t) (k + phases * j);
            value += (interpolationFilter[index] + interpolationFilterDiff[index] * d) * input[i + nv - j];
        }
        output[n] = value;
        x += step;
    }
    position = x;
    return outputLength;
}

int Interpolator::resampleStereo (float* output, int outputLength, const float* input, int, double& position) const
{
    // An odd float count drops its last float, and a count of 1 writes nothing and leaves the
    // position alone.
    const int frames = outputLength / 2;
    if (frames == 0)
        return 0;

    const double step = currentStep;
    double x = position;
    for (int n = 0; n < frames; ++n)
    {
        const auto i = (int) std::floor (x);
        const double f = x - i;
        const double phase = f * phases;
        const int k = juce::jmin ((int) std::floor (phase), phases - 1);
        const double d = phase - k;

        double left = 0.0, right = 0.0;
        for (int j = 0; j < 2 * nv; ++j)
        {
            const auto index = (size_t) (k + phases * j);
            const double coefficient = interpolationFilter[index] + interpolationFilterDiff[index] * d;
            const float* frame = input + 2 * (i + nv - j);
            left += coefficient * frame[0];
            right += coefficient * frame[1];
        }
        output[2 * n] = (float) left;
        output[2 * n + 1] = (float) right;
        x += step;
    }
    position = x;
    return 2 * frames;
}
} // namespace orva
