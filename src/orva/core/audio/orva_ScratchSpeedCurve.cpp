/*
 * Splits a block into speed steps, finds where the speed crosses zero within a step, and samples a
 * parabolic glide at the step boundaries. The largest step count make returns equals maxSteps, so
 * plan never cuts a glide laid out by make.
 */
#include "orva/core/audio/orva_ScratchSpeedCurve.h"

#include "orva/core/audio/scratch/orva_Scratch.h"

#include <algorithm>
#include <cmath>

namespace orva
{
ScratchStepPlan ScratchStepPlan::make (int glideSamples, int blockSize)
{
    ScratchStepPlan plan;
    if (blockSize <= 0)
        return plan;

    plan.blocksPerGlide = std::clamp (glideSamples / blockSize, 1, maxBlocksPerGlide);
    plan.stepsPerGlide = stepsPerBlock * plan.blocksPerGlide;
    plan.stepLength = blockSize / stepsPerBlock;
    // A block of 500 samples gives seven steps of 62 and a last one of 66.
    plan.lastStepLength = blockSize - (stepsPerBlock - 1) * plan.stepLength;
    return plan;
}

int scratchTurnPoint (double prev, double next, int stepLength)
{
    const double fraction = std::abs (prev / (prev - next));
    const auto turn = (int) std::lround (fraction * stepLength);
    return std::clamp ((turn / Scratch::blockSize) * Scratch::blockSize, 0, stepLength);
}

void ScratchSpeedCurve::plan (double u, double w, double glideMs, int steps)
{
    numSteps = std::clamp (steps, 1, maxSteps);
    const double T = glideMs > 0.0 ? glideMs : 1.0;

    // With u = 0, w = 1 and T = 3, p(2) = 4/3 and p(3) = 1.
    a = 3.0 * (u - w) / (T * T);
    b = 4.0 * (w - u) / T;
    c = u;

    for (int i = 0; i < numSteps; ++i)
        samples[(size_t) i] = evaluate (i * T / numSteps);
    samples[(size_t) numSteps] = evaluate (T);
}
} // namespace orva
