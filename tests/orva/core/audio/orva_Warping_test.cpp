#include <gtest/gtest.h>

#include "orva/core/audio/orva_Warping.h"

namespace
{
struct Case
{
    orva::MultiWarpingFunction::WarpingFunctionKind kind;
    float speed;
    float elastiqueSpeed, pitch, scratchSpeed;
};

const Case cases[] = {
    { orva::MultiWarpingFunction::hybrid, 0.25f, 1.0f, 1.0f, 0.25f },
    { orva::MultiWarpingFunction::hybrid, 0.5f, 0.75f, 1.0f, 0.6667f },
    { orva::MultiWarpingFunction::hybrid, 1.0f, 1.0f, 1.0f, 1.0f },
    { orva::MultiWarpingFunction::hybrid, 1.2f, 1.2f, 1.0f, 1.0f },
    { orva::MultiWarpingFunction::hybrid, 1.5f, 1.125f, 1.0f, 1.3333f },
    { orva::MultiWarpingFunction::hybrid, 2.0f, 1.0f, 1.0f, 2.0f },
    { orva::MultiWarpingFunction::hybrid, 0.0f, 1.0f, 1.0f, 0.0f },
    { orva::MultiWarpingFunction::stretch, 0.05f, 0.1f, 1.0f, 0.5f },
    { orva::MultiWarpingFunction::stretch, 0.5f, 0.5f, 1.0f, 1.0f },
    { orva::MultiWarpingFunction::stretch, 3.0f, 2.0f, 1.0f, 1.5f },
    { orva::MultiWarpingFunction::stretch, 0.0f, 0.1f, 1.0f, 0.0f },
    { orva::MultiWarpingFunction::resample, 0.0f, 1.0f, 1.0f, 0.0f },
    { orva::MultiWarpingFunction::resample, 1.7f, 1.0f, 1.0f, 1.7f },
};
} // namespace

class WarpingFunctionTable : public testing::TestWithParam<Case>
{
};

TEST_P (WarpingFunctionTable, SplitsTheSpeed)
{
    const auto& c = GetParam();
    orva::MultiWarpingFunction function;
    function.setWarpingFunction (c.kind);
    EXPECT_EQ (function.getWarpingFunction(), (int) c.kind);

    const auto p = function (c.speed);
    EXPECT_NEAR (p.getElastiqueSpeed(), c.elastiqueSpeed, 1e-4);
    EXPECT_EQ (p.getElastiquePitch(), c.pitch);
    EXPECT_NEAR (p.getScratchSpeed(), c.scratchSpeed, 1e-4);
    EXPECT_FALSE (p.isReversed());
    // The two engines together play the deck speed.
    EXPECT_NEAR (p.getElastiqueSpeed() * p.getScratchSpeed(), c.speed, 1e-5);

    const auto reversed = function (-c.speed);
    if (c.speed > 0.0f)
    {
        EXPECT_TRUE (reversed.isReversed());
        EXPECT_FLOAT_EQ (reversed.getScratchVelocity(), -p.getScratchSpeed());
        EXPECT_FLOAT_EQ (reversed.getElastiqueVelocity(), -p.getElastiqueSpeed());
    }
    EXPECT_FLOAT_EQ (reversed.getScratchSpeed(), p.getScratchSpeed());
    EXPECT_FLOAT_EQ (function.computeWarpingParameters (-c.speed).getScratchVelocity(), reversed.getScratchVelocity());
}

INSTANTIATE_TEST_SUITE_P (Table, WarpingFunctionTable, testing::ValuesIn (cases));

TEST (WarpingFunctionTest, HybridIsContinuousAtEveryBreakpoint)
{
    orva::MultiWarpingFunction function;
    function.setWarpingFunction (orva::MultiWarpingFunction::hybrid);
    for (double b : { 1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0, 5.0 / 3.0 })
    {
        const auto below = function ((float) b - 1e-4f);
        const auto above = function ((float) b + 1e-4f);
        EXPECT_NEAR (below.getScratchSpeed(), above.getScratchSpeed(), 1e-3) << b;
        EXPECT_NEAR (below.getElastiqueSpeed(), above.getElastiqueSpeed(), 1e-3) << b;
    }
}

TEST (WarpingFunctionTest, DefaultParametersPlayAtNormalSpeed)
{
    const orva::WarpingParameters p;
    EXPECT_FALSE (p.isReversed());
    EXPECT_EQ (p.getElastiqueSpeed(), 1.0f);
    EXPECT_EQ (p.getElastiquePitch(), 1.0f);
    EXPECT_EQ (p.getScratchSpeed(), 1.0f);

    const orva::WarpingParameters q (0.5f, 2.0f, 3.0f, true);
    EXPECT_EQ (q.getElastiqueVelocity(), -0.5f);
    EXPECT_EQ (q.getElastiquePitch(), 2.0f);
    EXPECT_EQ (q.getScratchVelocity(), -3.0f);
}

TEST (WarpingFunctionTest, BeforeASelectionTheKindIsNoneAndTheSpeedIsResampled)
{
    orva::MultiWarpingFunction function;
    EXPECT_EQ (function.getWarpingFunction(), 3);
    EXPECT_EQ (function (1.5f).getScratchSpeed(), 1.5f);
}

TEST (WarpingFunctionTest, ACustomStretchRange)
{
    const orva::StretchWarpingFunction function (0.5f, 1.5f);
    EXPECT_FLOAT_EQ (function (0.25f).getScratchSpeed(), 0.5f);
    EXPECT_FLOAT_EQ (function (0.25f).getElastiqueSpeed(), 0.5f);
    EXPECT_FLOAT_EQ (function (3.0f).getScratchSpeed(), 2.0f);
    EXPECT_FLOAT_EQ (function (1.2f).getElastiqueSpeed(), 1.2f);
}
