#pragma once

#include <array>

namespace orva
{
/** Multiplies n samples by a gain moving from `from` to `to` across the block: the
    first sample gets `from`, the last exactly `to` (a one-sample block gets `to`), so
    a gain change is spread over exactly one block whatever its length and a ramp that
    ends at 1 leaves the last sample unscaled. Equal gains multiply by that constant
    (1 leaves the samples untouched, 0 clears them). Audio thread. */
void applyGainRamp (float* samples, int n, float from, float to) noexcept;

/** Adds n source samples into destination with a gain moving from `from` towards `to`:
    sample k gets from + k * (to - from) / n, so the last sample falls one step short
    of `to` and the next block starts on it. Equal gains add nothing for 0, the source
    unscaled for 1 and scaled otherwise. Audio thread. */
void addWithGainRamp (const float* source, float* destination, int n, float from, float to) noexcept;

/** The EQ knobs: control positions 0..1 to filter settings, in 32-bit float as the
    panel's knobs deliver them. */
namespace eqControls
{
    /** Bass gain from a control position, linear through the mapping's three points:
        mapping[0] at 0, mapping[2] at 0.5, mapping[1] at 1. */
    float bassGain (float control, const std::array<float, 3>& mapping) noexcept;

    /** Mid and treble gain: 0 at 0, 1 at 0.5, 2 at 1. */
    float midOrTrebleGain (float control) noexcept;

    /** Band Q: 0.2 at 0, 3.0 at 1. */
    float quality (float control) noexcept;

    /** Band frequency in Hz: the control is a fraction of the sample rate. */
    double frequency (float control, double sampleRate) noexcept;

    /** The gain a band is designed with: killGain when killed, and never below
        killGain, so a knob at its minimum acts as a kill (and the peak design never
        sees a gain of 0). */
    float effectiveGain (float gain, bool killed, float killGain) noexcept;
} // namespace eqControls
} // namespace orva
