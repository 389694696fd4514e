/*
 * Checks a single Waxel, the summary of a run of samples: extreme values as eight-bit codes, sums
 * of the positive, negative and squared samples, and a count. Samples enter through addFrom, which
 * mixes stereo down inside the buffer it is given, and waxels combine through mergeWith or by
 * accumulating their sums outside. Averages and RMS are worked out from sums and count on request.
 * Expected values are small enough to verify by hand.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/waxels/orva_Waxel.h"

#include <cmath>

using namespace orva;

namespace
{
juce::AudioSampleBuffer monoOf (std::initializer_list<float> values)
{
    juce::AudioSampleBuffer buffer (1, static_cast<int> (values.size()));
    int i = 0;
    for (float v : values)
        buffer.setSample (0, i++, v);
    return buffer;
}
} // namespace

TEST (Waxel, IsSixteenBytesAndFreshReportsZeroesDespiteItsCodes)
{
    EXPECT_EQ (sizeof (Waxel), 16u);
    const Waxel w;
    // The codes start inverted, so the first sample added replaces both the minimum and the
    // maximum. The results below start at 1 to prove that getStatistics writes the zeroes itself.
    EXPECT_EQ (w.getMinimumCode(), 255);
    EXPECT_EQ (w.getMaximumCode(), 0);
    EXPECT_EQ (w.getNumSamples(), 0);
    float mn = 1, mx = 1, neg = 1, pos = 1, rms = 1;
    w.getStatistics (mn, mx, neg, pos, rms, 100.0f);
    for (float v : { mn, mx, neg, pos, rms })
        EXPECT_EQ (v, 0.0f);
}

TEST (Waxel, CodesRoundHalvesToEvenAndClamp)
{
    struct Case
    {
        float v;
        int code;
    };
    // The codes follow v * 127 + 128. For 0.5 that is 191.5, which goes to the even 192; for -0.5
    // it is 64.5, which goes to 64, where rounding halves up would give 65. Full scale spans 1 to
    // 255, so code 0 needs a sample below -1.
    for (const auto& c : { Case { -1.0f, 1 }, Case { 1.0f, 255 }, Case { 0.0f, 128 }, Case { 0.5f, 192 },
                           Case { -0.5f, 64 }, Case { 3.0f, 255 }, Case { -3.0f, 0 } })
        EXPECT_EQ (Waxel::toCode (c.v), c.code) << c.v;
}

TEST (Waxel, FourAndFiveSamplesAgreeOnBothPaths)
{
    // The same values once as four-plus-one (short path twice) and once as five (chunk path).
    auto five = monoOf ({ 0.25f, -0.5f, 0.75f, -0.125f, 0.5f });
    // addFrom may write to its buffer, so each path gets its own copy of the values.
    auto copy = five;
    Waxel chunked, shortPath;
    chunked.addFrom (&five, 0, 5);
    shortPath.addFrom (&copy, 0, 4);
    shortPath.addFrom (&copy, 4, 1);

    EXPECT_EQ (chunked.getNumSamples(), 5);
    EXPECT_EQ (chunked.getMinimumCode(), shortPath.getMinimumCode());
    EXPECT_EQ (chunked.getMaximumCode(), shortPath.getMaximumCode());
    EXPECT_EQ (chunked.getMinimumCode(), Waxel::toCode (-0.5f));
    EXPECT_EQ (chunked.getMaximumCode(), Waxel::toCode (0.75f));
    EXPECT_FLOAT_EQ (chunked.getPositiveSum(), 1.5f);
    EXPECT_FLOAT_EQ (chunked.getNegativeSum(), -0.625f);
    EXPECT_FLOAT_EQ (chunked.getSquareSum(), shortPath.getSquareSum());
    EXPECT_FLOAT_EQ (chunked.getPositiveAverage (10.0f), 1.5f * 10.0f / 5.0f) << "divided by the whole count";
    EXPECT_FLOAT_EQ (chunked.getRms (2.0f), 2.0f * std::sqrt (chunked.getSquareSum() / 5.0f));
    // The code of 0.75 is 223, so the peak is 95 steps above the centre code 128. With a scale of
    // 127 one step is one unit.
    EXPECT_FLOAT_EQ (chunked.getMaxPeak (127.0f), static_cast<float> (Waxel::toCode (0.75f) - 128));
}

TEST (Waxel, MixesStereoIntoChannelZeroAndLeavesTheOtherChannel)
{
    juce::AudioSampleBuffer stereo (2, 1200);
    for (int i = 0; i < 1200; ++i)
    {
        stereo.setSample (0, i, 0.5f);
        stereo.setSample (1, i, i < 600 ? -0.5f : 0.25f);
    }
    Waxel w;
    // The range 100 to 1099 holds 500 samples that cancel to 0 and 500 that average to (0.5 +
    // 0.25) / 2 = 0.375, a positive sum of 187.5.
    w.addFrom (&stereo, 100, 1000);
    EXPECT_FLOAT_EQ (stereo.getSample (0, 100), 0.0f);
    EXPECT_FLOAT_EQ (stereo.getSample (0, 1099), 0.375f);
    EXPECT_FLOAT_EQ (stereo.getSample (0, 50), 0.5f) << "outside the range nothing is mixed";
    EXPECT_FLOAT_EQ (stereo.getSample (1, 1099), 0.25f);
    EXPECT_EQ (w.getMinimumCode(), 128);
    EXPECT_EQ (w.getMaximumCode(), Waxel::toCode (0.375f));
    EXPECT_NEAR (w.getPositiveSum(), 500 * 0.375f, 1e-3);
}

TEST (Waxel, MergesAndAccumulates)
{
    auto a = monoOf ({ -1.0f, 0.0f });
    auto b = monoOf ({ 0.5f });
    Waxel x, y;
    x.addFrom (&a, 0, 2);
    y.addFrom (&b, 0, 1);
    x.mergeWith (y);
    EXPECT_EQ (x.getNumSamples(), 3);
    EXPECT_EQ (x.getMinimumCode(), 1);
    EXPECT_EQ (x.getMaximumCode(), 192);

    float neg = 0, pos = 0, sq = 0;
    // The accumulate calls add to the variables passed in and return the sample count, so a caller
    // can gather several waxels before dividing. The squares here are 1 + 0 + 0.25.
    EXPECT_EQ (x.accumulateAverages (neg, pos), 3);
    EXPECT_EQ (x.accumulateRms (sq), 3);
    EXPECT_FLOAT_EQ (neg, -1.0f);
    EXPECT_FLOAT_EQ (pos, 0.5f);
    EXPECT_FLOAT_EQ (sq, 1.25f);
    // A count of zero yields 0 instead of a division by zero.
    EXPECT_EQ (Waxel::computeAverage (1.0f, 0.0f, 5.0f), 0.0f);
    EXPECT_EQ (Waxel::computeRms (1.0f, 0.0f, 5.0f), 0.0f);

    // 3 + 65535 = 65538, which is 2 modulo 65536. A caller therefore has to keep a waxel at 65535
    // samples or fewer.
    x.addSamples (65535);
    EXPECT_EQ (x.getNumSamples(), 2) << "the count wraps at 16 bits";
    x.reset();
    EXPECT_EQ (x.getNumSamples(), 0);
    EXPECT_EQ (x.getMinimumCode(), 255);
}
