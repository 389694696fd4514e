/*
 * Checks the conversion between decibels and linear gain, with its behaviour for gains that have
 * no logarithm, and the in-place reversal of part of an audio buffer.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_AudioSourceHelpers.h"

#include <cmath>
#include <limits>

TEST (LevelHelpersTest, DecibelsToGainAndBack)
{
    struct Case
    {
        double dB, gain;
    };
    // The gain is 10 to the power dB / 20: for -6 dB that is 10^-0.3 = 0.501187.
    const Case cases[] = { { 0.0, 1.0 }, { -6.0, 0.501187 }, { 6.0, 1.995262 }, { -20.0, 0.1 }, { -60.0, 0.001 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (orva::dB2Linear (c.dB), c.gain, 1e-6) << c.dB;
        EXPECT_NEAR (orva::linear2dB (c.gain), c.dB, 1e-4) << c.gain;
    }
}

TEST (LevelHelpersTest, SilenceAndNegativeGainsHaveAFloorOfMinus200)
{
    // The logarithm of 0 is minus infinity and that of -1 is undefined, so both are replaced by
    // the floor, while a NaN is passed on.
    EXPECT_EQ (orva::linear2dB (0.0), -200.0);
    EXPECT_EQ (orva::linear2dB (-1.0), -200.0);
    EXPECT_TRUE (std::isnan (orva::linear2dB (std::numeric_limits<double>::quiet_NaN())));
}

TEST (ReverseTest, ReversesTheRangeOnEveryChannelAndNothingElse)
{
    juce::AudioBuffer<float> buffer (2, 6);
    for (int i = 0; i < 6; ++i)
    {
        buffer.setSample (0, i, (float) i);
        buffer.setSample (1, i, (float) (10 + i));
    }

    // Start 1 and length 4 cover the samples 1 to 4; samples 0 and 5 must stay where they are.
    orva::reverse (buffer, 1, 4);

    const float left[] = { 0, 4, 3, 2, 1, 5 };
    const float right[] = { 10, 14, 13, 12, 11, 15 };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), left[i]) << i;
        EXPECT_EQ (buffer.getSample (1, i), right[i]) << i;
    }
}

TEST (ReverseTest, FewerThanTwoSamplesOrNoChannelsChangeNothing)
{
    juce::AudioBuffer<float> buffer (1, 3);
    for (int i = 0; i < 3; ++i)
        buffer.setSample (0, i, (float) i);

    orva::reverse (buffer, 1, 1);
    orva::reverse (buffer, 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (buffer.getSample (0, i), (float) i);

    // A buffer without channels has no data to touch, so even a range of 4 samples has to be
    // accepted.
    juce::AudioBuffer<float> empty;
    orva::reverse (empty, 0, 4);
}
