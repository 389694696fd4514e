#include <gtest/gtest.h>

#include "orva/core/audio/scratch/orva_Scratch.h"

#include <cmath>
#include <limits>

TEST (ScratchTest, SpeedsAreHeldBetween0And20)
{
    const std::pair<float, float> cases[] = { { 25.0f, 20.0f }, { 0.0005f, 0.0f }, { -3.0f, 0.0f }, { 0.001f, 0.001f }, { 7.5f, 7.5f } };
    for (const auto& [requested, held] : cases)
    {
        orva::Scratch scratch;
        scratch.setSpeed (requested, 0.0f);
        EXPECT_EQ (scratch.getSpeed(), held) << requested;
        EXPECT_FALSE (scratch.isGliding());
    }
}

TEST (ScratchTest, AGlideTimeOfAboutZeroJumps)
{
    orva::Scratch scratch;
    scratch.setSpeed (2.0f, 1e-8f);
    EXPECT_EQ (scratch.getSpeed(), 2.0f);
    EXPECT_FALSE (scratch.isGliding());

    scratch.setSpeed (3.0f, 1.0f);
    EXPECT_EQ (scratch.getSpeed(), 2.0f);
    EXPECT_TRUE (scratch.isGliding());
}

TEST (ScratchTest, A10msGlideAt44100ReachesTheTargetOnThe28thChunkAndEndsOnThe29th)
{
    orva::Scratch scratch;
    scratch.setSampleRate (44100);
    scratch.setSpeed (1.0f, 0.0f);
    scratch.setSpeed (2.0f, 10.0f); // 441 samples

    for (int chunk = 1; chunk <= 27; ++chunk)
    {
        scratch.tickSpeed (16);
        const float expected = 1.0f + (float) (16 * (chunk - 1)) / (441.0f - 16.0f);
        EXPECT_NEAR (scratch.getSpeed(), expected, 1e-5) << chunk;
        EXPECT_LT (scratch.getSpeed(), 2.0f) << chunk;
        EXPECT_TRUE (scratch.isGliding());
    }

    scratch.tickSpeed (16);
    EXPECT_EQ (scratch.getSpeed(), 2.0f);
    EXPECT_TRUE (scratch.isGliding());

    scratch.tickSpeed (16);
    EXPECT_EQ (scratch.getSpeed(), 2.0f);
    EXPECT_FALSE (scratch.isGliding());
}

TEST (ScratchTest, TheStoredGlideTimeServesSetSpeedWithoutOne)
{
    orva::Scratch scratch;
    scratch.setSampleRate (1000);
    scratch.setTime (32.0f); // 32 samples
    EXPECT_EQ (scratch.getTime(), 32.0f);

    scratch.setSpeed (0.0f);
    scratch.tickSpeed (16); // x = 0: still at the start
    EXPECT_EQ (scratch.getSpeed(), 1.0f);
    scratch.tickSpeed (16); // x = 16 / 16: at the target
    EXPECT_EQ (scratch.getSpeed(), 0.0f);
}

TEST (ScratchTest, LinearMappingIsLimitedTo0To1)
{
    EXPECT_EQ (orva::Scratch::mappingLinear (-0.5), 0.0);
    EXPECT_EQ (orva::Scratch::mappingLinear (0.25), 0.25);
    EXPECT_EQ (orva::Scratch::mappingLinear (3.0), 1.0);
    EXPECT_TRUE (std::isnan (orva::Scratch::mappingLinear (std::numeric_limits<double>::quiet_NaN())));
}
