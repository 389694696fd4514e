#include <gtest/gtest.h>

#include "orva/core/audio/scratch/orva_Interpolator.h"

#include <cmath>
#include <vector>

using orva::Interpolator;

TEST (InterpolatorTest, TheKernelIsAWindowedSincCentredOnTheMiddleOfTheTable)
{
    const float* filter = Interpolator::getInterpolationFilter();
    const float* diff = Interpolator::getInterpolationFilterDiff();

    EXPECT_FLOAT_EQ (filter[Interpolator::nv * Interpolator::phases], 1.0f);
    for (int j = 0; j < 2 * Interpolator::nv; ++j)
        if (j != Interpolator::nv)
            EXPECT_LT (std::abs (filter[j * Interpolator::phases]), 1e-6f) << j; // zero at whole frames

    for (int m = 1; m < Interpolator::tableSize; m += 97)
        EXPECT_NEAR (filter[m], filter[Interpolator::tableSize - m], 1e-6f) << m;

    // Half a frame off centre: sinc (0.5) = 2 / pi, times the window.
    EXPECT_NEAR (filter[Interpolator::nv * Interpolator::phases - Interpolator::phases / 2], 0.61319, 1e-5);

    for (int m = 0; m + 1 < Interpolator::tableSize; m += 131)
        EXPECT_FLOAT_EQ (diff[m], filter[m + 1] - filter[m]);
    EXPECT_FLOAT_EQ (diff[Interpolator::tableSize - 1], -filter[Interpolator::tableSize - 1]);
}

TEST (InterpolatorTest, AtWholeFramesItReproducesTheInput)
{
    std::vector<float> mono (64), stereo (128);
    for (int i = 0; i < 64; ++i)
    {
        mono[(size_t) i] = std::sin (0.3f * (float) i);
        stereo[(size_t) (2 * i)] = mono[(size_t) i];
        stereo[(size_t) (2 * i + 1)] = -mono[(size_t) i];
    }

    Interpolator interpolator;
    interpolator.setCurrentStep (1.0f);

    std::vector<float> out (40);
    double position = 5.0;
    EXPECT_EQ (interpolator.resampleMono (out.data(), 40, mono.data(), 64, position), 40);
    EXPECT_DOUBLE_EQ (position, 45.0);
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR (out[(size_t) i], mono[(size_t) (5 + i)], 1e-5f) << i;

    position = 5.0;
    EXPECT_EQ (interpolator.resampleStereo (out.data(), 40, stereo.data(), 128, position), 40);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_NEAR (out[(size_t) (2 * i)], mono[(size_t) (5 + i)], 1e-5f) << i;
        EXPECT_NEAR (out[(size_t) (2 * i + 1)], -mono[(size_t) (5 + i)], 1e-5f) << i;
    }
}

TEST (InterpolatorTest, BetweenFramesItFollowsASmoothSignal)
{
    std::vector<float> mono (64);
    for (int i = 0; i < 64; ++i)
        mono[(size_t) i] = std::sin (0.2 * i);

    Interpolator interpolator;
    interpolator.setCurrentStep (0.25f);
    std::vector<float> out (80);
    double position = 10.0;
    interpolator.resampleMono (out.data(), 80, mono.data(), 64, position);
    for (int i = 0; i < 80; ++i)
        EXPECT_NEAR (out[(size_t) i], std::sin (0.2 * (10.0 + 0.25 * i)), 2e-3) << i;
}

TEST (InterpolatorTest, AStepOfZeroIsSilentInMonoAndHoldsAFrameInStereo)
{
    std::vector<float> stereo (64, 0.5f);
    Interpolator interpolator;
    interpolator.setCurrentStep (0.0f);

    std::vector<float> out (16, 1.0f);
    double position = 7.5;
    interpolator.resampleMono (out.data(), 16, stereo.data(), 64, position);
    EXPECT_EQ (position, 7.5);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);

    interpolator.resampleStereo (out.data(), 16, stereo.data(), 32, position);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ (out[(size_t) i], out[(size_t) (i % 2)]);
    EXPECT_NEAR (out[0], 0.5f, 1e-3);

    EXPECT_EQ (interpolator.resampleStereo (out.data(), 1, stereo.data(), 32, position), 0);
}
