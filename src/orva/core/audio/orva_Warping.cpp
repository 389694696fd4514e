/*
 * Splits a deck speed into a stretcher part and a resampler part that multiply back to it. The
 * call operator strips the sign, asks the virtual method to split the magnitude and marks the
 * result reversed. The three split rules are constant objects shared by every
 * MultiWarpingFunction, which itself holds just a pointer to the chosen one.
 */
#include "orva/core/audio/orva_Warping.h"

#include "orva/core/audio/orva_Elastique.h"

namespace orva
{
namespace
{
const ResampleWarpingFunction resampleWarpingFunction;
const StretchWarpingFunction stretchWarpingFunction;
// Keeps the pitch between 2/3 and 4/3 of normal speed and blends out to pure
// resampling at 1/3 and 5/3. The upper bound is formed as 1 + 2/3, which rounds to
// 1.6666666666666665, the value the slopes below are exact for.
const HybridWarpingFunction hybridWarpingFunction (1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0, 1.0 + 2.0 / 3.0);

// Indexed by WarpingFunctionKind, so the order must stay resample, stretch, hybrid.
const WarpingFunction* const warpingFunctions[] = { &resampleWarpingFunction, &stretchWarpingFunction,
                                                    &hybridWarpingFunction };
} // namespace

WarpingParameters::WarpingParameters (float e, float p, float s, bool r)
    : reversed (r), elastiqueSpeed (e), elastiquePitch (p), scratchSpeed (s)
{
}

WarpingParameters WarpingFunction::operator() (float speed) const
{
    if (speed < 0.0f)
    {
        auto parameters = computeWarpingParameters (-speed);
        parameters.setReversed (true);
        return parameters;
    }
    return computeWarpingParameters (speed);
}

WarpingParameters ResampleWarpingFunction::computeWarpingParameters (float speed) const
{
    return { 1.0f, 1.0f, speed, false };
}

StretchWarpingFunction::StretchWarpingFunction()
    : StretchWarpingFunction (Elastique::minStretchValue, 2.0f)
{
}

StretchWarpingFunction::StretchWarpingFunction (float minimum, float maximum)
    : minStretch (minimum), maxStretch (maximum)
{
}

WarpingParameters StretchWarpingFunction::computeWarpingParameters (float speed) const
{
    if (speed < minStretch)
        return { minStretch, 1.0f, speed / minStretch, false };
    // With the default maximum of 2, a speed of 3 gives stretcher 2 and resampler 1.5, so the
    // pitch rises too.
    if (speed > maxStretch)
        return { maxStretch, 1.0f, speed / maxStretch, false };
    return { speed, 1.0f, 1.0f, false };
}

HybridWarpingFunction::HybridWarpingFunction (double b1, double b2, double b3, double b4)
    : lowResampleLimit (b1), lowStretchLimit (b2), highStretchLimit (b3), highResampleLimit (b4)
{
    // Each blend line gives the resampler 1 at its inner breakpoint and the whole speed at its
    // outer one, so neighbouring ranges meet without a jump. Equal breakpoints divide by zero
    // here, but no speed then reaches that blend.
    lowSlope = (1.0 - b1) / (b2 - b1);
    lowOffset = b1 - lowSlope * b1;
    highSlope = (b4 - 1.0) / (b4 - b3);
    highOffset = 1.0 - b3 * highSlope;
}

WarpingParameters HybridWarpingFunction::computeWarpingParameters (float speed) const
{
    const double x = speed;

    if (x < lowResampleLimit || x > highResampleLimit)
        return { 1.0f, 1.0f, speed, false };

    if (x < lowStretchLimit)
    {
        // In the shared instance a speed of 0.5 gives s = 0.5 * 2 - 1/3 = 2/3 and a stretcher
        // speed of 0.75.
        const auto s = (float) (x * lowSlope + lowOffset);
        return { speed / s, 1.0f, s, false };
    }

    if (x > highStretchLimit)
    {
        const auto s = (float) (x * highSlope + highOffset);
        return { speed / s, 1.0f, s, false };
    }

    return { speed, 1.0f, 1.0f, false };
}

void MultiWarpingFunction::setWarpingFunction (WarpingFunctionKind kind)
{
    if (kind >= resample && kind <= hybrid)
        selected = warpingFunctions[kind];
}

int MultiWarpingFunction::getWarpingFunction() const
{
    for (int kind = 0; kind < 3; ++kind)
        if (selected == warpingFunctions[kind])
            return kind;
    return 3;
}

WarpingParameters MultiWarpingFunction::computeWarpingParameters (float speed) const
{
    const auto* function = selected != nullptr ? selected : warpingFunctions[resample];
    // Goes through the call operator because WarpingAudioSource passes a signed speed straight to
    // this method.
    return (*function) (speed);
}
} // namespace orva
