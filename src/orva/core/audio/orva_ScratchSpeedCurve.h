#pragma once

#include <array>
#include <cstddef>

namespace orva
{
/** How a scratch block is cut into speed steps: eight steps per block, over a glide of
    a whole number of blocks. The last step of each block also takes the samples that
    eight equal steps leave over. */
struct ScratchStepPlan
{
    /** The most blocks one glide is spread over; longer glides are cut to this. */
    static constexpr int maxBlocksPerGlide = 128;
    static constexpr int stepsPerBlock = 8;

    int blocksPerGlide = 1;
    int stepsPerGlide = stepsPerBlock;
    int stepLength = 0;     // samples of each of the first seven steps of a block
    int lastStepLength = 0; // samples of the eighth

    /** A glide shorter than one block counts as one block. */
    static ScratchStepPlan make (int glideSamples, int blockSize);
};

/** The samples before a zero crossing within a step from speed prev to speed next (of
    opposite signs), found by linear interpolation and rounded down to the resampler's
    granularity of 32 samples, so that the direction changes on a chunk boundary. */
int scratchTurnPoint (double prev, double next, int stepLength);

/** The planned speed curve of a scratch: the parabola that starts at u, overshoots the
    target w by a third of the change at 2T/3 and ends on w at T, sampled at the end of
    every step. */
class ScratchSpeedCurve
{
public:
    static constexpr int maxSteps = ScratchStepPlan::maxBlocksPerGlide * ScratchStepPlan::stepsPerBlock;

    /** Samples the curve at t = i T / steps for i = 0 .. steps - 1, then p(T). Audio thread. */
    void plan (double u, double w, double glideMs, int steps);

    int getNumSteps() const { return numSteps; }
    /** The speed at the end of step i (0: the start). */
    double getSample (int i) const { return samples[(std::size_t) i]; }
    double evaluate (double t) const { return (a * t + b) * t + c; }

private:
    double a = 0.0, b = 0.0, c = 1.0;
    int numSteps = 0;
    std::array<double, maxSteps + 2> samples {};
};
} // namespace orva
