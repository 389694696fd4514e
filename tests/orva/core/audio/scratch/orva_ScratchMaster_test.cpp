#include "orva/core/audio/scratch/orva_ScratchMaster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SpeedCase
{
    double start;
    double movement;
    double position;
    double glideTime;
    float expectedSpeed;
    double expectedTarget;
};

class ScratchSpeedTest : public testing::TestWithParam<SpeedCase>
{
};

TEST_P (ScratchSpeedTest, SpeedClosesTheDistanceToTheHandWithinOneGlide)
{
    const auto& c = GetParam();
    orva::ScratchMaster master;
    master.startScratching (c.start);
    master.scratchRelative (c.movement);

    const double glide = c.glideTime;
    EXPECT_FLOAT_EQ (master.getScratchSpeed (c.position, 1.0f, glide), c.expectedSpeed);
    EXPECT_DOUBLE_EQ (master.getTargetPosition(), c.expectedTarget);
    EXPECT_EQ (master.getAccumulatedMovement(), 0.0);
    EXPECT_EQ (glide, c.glideTime);
}

INSTANTIATE_TEST_SUITE_P (ScratchMaster, ScratchSpeedTest,
                          testing::Values (
                              // the hand moved 10 ms ahead: half speed over a 20 ms glide
                              SpeedCase { 1000.0, 10.0, 1000.0, 20.0, 0.5f, 1010.0 },
                              SpeedCase { 1000.0, 1000.0, 1000.0, 10.0, 20.0f, 2000.0 },
                              SpeedCase { 1000.0, -1000.0, 1000.0, 10.0, -20.0f, 0.0 },
                              // within one sample period the media stands still
                              SpeedCase { 1000.0, 0.02, 1000.0, 20.0, 0.0f, 1000.02 },
                              SpeedCase { 1000.0, 0.03, 1000.0, 20.0, 0.0015f, 1000.03 },
                              // the media ran ahead of a hand that did not move: go back
                              SpeedCase { 500.0, 0.0, 510.0, 20.0, -0.5f, 500.0 }));

TEST (ScratchMaster, ASecondRequestWithoutMovementUsesTheRemainingDistance)
{
    orva::ScratchMaster master;
    master.startScratching (1000.0);
    master.scratchRelative (10.0);
    const double glide = 20.0;
    ASSERT_FLOAT_EQ (master.getScratchSpeed (1000.0, 0.0f, glide), 0.5f);

    EXPECT_FLOAT_EQ (master.getScratchSpeed (1005.0, 0.5f, glide), 0.25f);
    EXPECT_DOUBLE_EQ (master.getTargetPosition(), 1010.0);
}

TEST (ScratchMaster, MovementAccumulatesBetweenRequests)
{
    orva::ScratchMaster master;
    master.startScratching (0.0);
    master.scratchRelative (4.0);
    master.scratchRelative (-1.0);
    master.scratchRelative (7.0);
    EXPECT_DOUBLE_EQ (master.getAccumulatedMovement(), 10.0);

    const double glide = 10.0;
    EXPECT_FLOAT_EQ (master.getScratchSpeed (0.0, 0.0f, glide), 1.0f);
}

TEST (ScratchMaster, StartAndStopSetTheState)
{
    orva::ScratchMaster master;
    EXPECT_FALSE (master.isScratching());

    master.startScratching (250.0);
    master.scratchRelative (3.0);
    EXPECT_TRUE (master.isScratching());
    EXPECT_EQ (master.getTargetPosition(), 250.0);

    master.stopScratching();
    EXPECT_FALSE (master.isScratching());
    EXPECT_EQ (master.getTargetPosition(), 0.0);
    EXPECT_EQ (master.getAccumulatedMovement(), 0.0);

    master.startScratching (40.0);
    EXPECT_EQ (master.getAccumulatedMovement(), 0.0);
    EXPECT_EQ (master.getTargetPosition(), 40.0);
}

TEST (SimplePredictor, SmallStepsPassAndLargeJumpsArePulledBackByAtMostTenPercent)
{
    orva::SimplePredictor predictor;
    EXPECT_NEAR (predictor.predict (0.001), 0.001, 1e-7);

    const double weight = 0.1 * (1.0 - std::exp (-0.2 * std::abs (100.0 - 0.001)));
    const double jump = predictor.predict (100.0);
    EXPECT_DOUBLE_EQ (jump, 100.0 * (1.0 - weight) + 0.001 * weight);
    EXPECT_NEAR (jump, 90.0, 0.01);
    EXPECT_EQ (predictor.getLastValue(), 100.0);

    predictor.reset (5.0);
    EXPECT_EQ (predictor.getLastValue(), 5.0);
    EXPECT_DOUBLE_EQ (predictor.predict (5.0), 5.0);
}
} // namespace
