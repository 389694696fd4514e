/*
 * Applies gain ramps to sample blocks and maps EQ knob positions to filter settings, without any
 * state of its own. Each ramp factor is computed in double from the sample index, so rounding does
 * not build up along the block.
 */
#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
void applyGainRamp (float* samples, int n, float from, float to) noexcept
{
    if (n <= 0)
        return;

    if (from == to)
    {
        if (to == 0.0f)
            juce::FloatVectorOperations::clear (samples, n);
        else if (to != 1.0f)
            juce::FloatVectorOperations::multiply (samples, to, n);
        return;
    }

    const double start = from;
    // Going from 0 to 1 over 5 samples gives 0, 0.25, 0.5, 0.75, 1. A single sample has no step,
    // which avoids a division by zero.
    const double step = n > 1 ? (static_cast<double> (to) - start) / (n - 1) : 0.0;
    for (int k = 0; k < n - 1; ++k)
        samples[k] *= static_cast<float> (start + k * step);

    // The last sample gets the target itself, not an accumulated approximation of it.
    samples[n - 1] *= to;
}

void addWithGainRamp (const float* source, float* destination, int n, float from, float to) noexcept
{
    if (n <= 0)
        return;

    if (from == to)
    {
        if (to == 1.0f)
            juce::FloatVectorOperations::add (destination, source, n);
        else if (to != 0.0f)
            juce::FloatVectorOperations::addWithMultiply (destination, source, to, n);
        return;
    }

    const double start = from;
    // Going from 0 to 1 over 4 samples gives 0, 0.25, 0.5, 0.75; the next block starts at 1.
    const double step = (static_cast<double> (to) - start) / n;
    for (int k = 0; k < n; ++k)
        destination[k] += source[k] * static_cast<float> (start + k * step);
}

namespace eqControls
{
    float bassGain (float control, const std::array<float, 3>& m) noexcept
    {
        // With m = {0, 4, 1}, a control of 0.25 gives 0.5 and one of 0.75 gives 2.5.
        if (control < 0.5f)
            return 2.0f * control * (m[2] - m[0]) + m[0];
        return (control - 0.5f) * 2.0f * (m[1] - m[2]) + m[2];
    }

    float midOrTrebleGain (float control) noexcept { return 2.0f * control; }

    float quality (float control) noexcept { return 2.8f * control + 0.2f; }

    double frequency (float control, double sampleRate) noexcept
    {
        return static_cast<float> (sampleRate) * control;
    }

    float effectiveGain (float gain, bool killed, float killGain) noexcept
    {
        // The negated comparison also turns a NaN gain into killGain.
        if (killed || ! (gain > killGain))
            return killGain;
        return gain;
    }
} // namespace eqControls
} // namespace orva
