/*
 * Checks the arithmetic behind a scratch glide: how it is cut into steps, where the direction
 * turns and which speeds the curve passes through. The step plan turns a glide and a block length
 * in samples into step counts and lengths, the turn point picks the sample where the speed changes
 * sign, and the curve is planned over a duration and then sampled at the step boundaries. The
 * cases are worked out by hand, including glides shorter than a block and very long ones.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_ScratchSpeedCurve.h"

namespace
{
struct PlanCase
{
    int glide, block;
    int steps, stepLength, lastStepLength;
};

// For 1000 and 500: two blocks of eight steps make 16, each 500 / 8 = 62 long, and the last takes
// 500 - 7 * 62 = 66. With a block of 4 the step length is 0 and the last step carries all four
// samples.
const PlanCase planCases[] = {
    { 1024, 512, 16, 64, 64 },  // two blocks of eight steps
    { 1536, 768, 16, 96, 96 },
    { 1536, 512, 24, 64, 64 },
    { 512, 512, 8, 64, 64 },
    { 100, 512, 8, 64, 64 },   // shorter than one block: one block
    { 0, 512, 8, 64, 64 },
    { 1000, 500, 16, 62, 66 }, // the remainder goes to the last step
    { 4, 4, 8, 0, 4 },
};
} // namespace

class ScratchStepPlanTable : public testing::TestWithParam<PlanCase>
{
};

TEST_P (ScratchStepPlanTable, CutsTheGlideIntoEightStepsPerBlock)
{
    const auto& c = GetParam();
    const auto plan = orva::ScratchStepPlan::make (c.glide, c.block);
    EXPECT_EQ (plan.stepsPerGlide, c.steps);
    EXPECT_EQ (plan.stepLength, c.stepLength);
    EXPECT_EQ (plan.lastStepLength, c.lastStepLength);
    EXPECT_EQ (7 * plan.stepLength + plan.lastStepLength, c.block); // the steps fill the block
}

INSTANTIATE_TEST_SUITE_P (Glides, ScratchStepPlanTable, testing::ValuesIn (planCases));

TEST (ScratchStepPlanTest, VeryLongGlidesAreCut)
{
    // 2^20 / 32 would be 32768 blocks, far more than the curve can hold steps for, so the plan
    // stops at its limit.
    const auto plan = orva::ScratchStepPlan::make (1 << 20, 32);
    EXPECT_EQ (plan.blocksPerGlide, orva::ScratchStepPlan::maxBlocksPerGlide);
    EXPECT_EQ (plan.stepsPerGlide, orva::ScratchSpeedCurve::maxSteps);
}

TEST (ScratchTurnPointTest, TheDirectionTurnsOnAMultipleOf32)
{
    // The crossing is at length * prev / (prev - next): for 3 to -1 over 64 that is 64 * 3 / 4 =
    // 48, cut to 32. The result may be 0 or the full length.
    const struct
    {
        double prev, next;
        int length, turn;
    } cases[] = {
        { 1.0, -1.0, 64, 32 },  // halfway
        { 3.0, -1.0, 64, 32 },  // 48 rounded down
        { 1.0, -3.0, 64, 0 },   // 16 rounded down
        { -1.0, 0.2, 96, 64 },  // 80 rounded down
        { 0.01, -10.0, 64, 0 },
        { 10.0, -0.01, 64, 64 }, // 63.9 rounds to 64, already a multiple
    };
    for (const auto& c : cases)
    {
        const int turn = orva::scratchTurnPoint (c.prev, c.next, c.length);
        EXPECT_EQ (turn, c.turn) << c.prev << " " << c.next;
        EXPECT_EQ (turn % 32, 0);
    }
}

TEST (ScratchSpeedCurveTest, StartsAtTheSpeedOvershootsByAThirdAndEndsOnTheTarget)
{
    orva::ScratchSpeedCurve curve;
    const double T = 1024 * 1000.0 / 44100.0;
    curve.plan (1.0, -1.0, T, 16);

    EXPECT_EQ (curve.getNumSteps(), 16);
    EXPECT_DOUBLE_EQ (curve.getSample (0), 1.0);
    EXPECT_NEAR (curve.getSample (16), -1.0, 1e-12);
    // Two thirds in, the speed is 1 - 8/3 = -1.667, beyond the target by a third of the change of
    // 2.
    EXPECT_NEAR (curve.evaluate (2.0 * T / 3.0), 1.0 + 4.0 / 3.0 * (-2.0), 1e-12);
    EXPECT_NEAR (curve.getSample (8), curve.evaluate (T / 2.0), 1e-12);

    // It crosses zero once on the way down, within one step.
    int crossings = 0;
    for (int i = 1; i <= 16; ++i)
        if (curve.getSample (i - 1) * curve.getSample (i) < 0.0)
            ++crossings;
    EXPECT_EQ (crossings, 1);
}

TEST (ScratchSpeedCurveTest, AConstantSpeedStaysConstant)
{
    orva::ScratchSpeedCurve curve;
    curve.plan (2.5, 2.5, 23.2, 8);
    // Eight steps have nine boundaries, so index 8 is valid and is the end of the glide.
    for (int i = 0; i <= 8; ++i)
        EXPECT_DOUBLE_EQ (curve.getSample (i), 2.5);
}
