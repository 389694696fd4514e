/*
 * Checks the sample vector functions: conversion to float, channel layout, extremes, arithmetic,
 * sums and the noise added against denormals. Lengths are chosen to leave a remainder after whole
 * vector steps, and output buffers are often prefilled with a marker value that shows skipped or
 * surplus writes. Results are mostly compared exactly, since the inputs are values that float
 * arithmetic handles without rounding. Null pointers and counts of zero or less are expected to
 * change nothing.
 */
#include <gtest/gtest.h>

#include "signal/oip_VectorFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace
{
// Size of the noise. It is far above the smallest normal float, about 1.2e-38, yet far too small
// to alter an ordinary sample.
constexpr float d = 1e-20f;

// Distinct values per channel and frame, so a misplaced sample shows.
float sampleValue (int channel, int frame)
{
    // Channel 2, frame 5 gives 20005.25. Values stay distinct below 10000 frames and are exact in
    // a float at the sizes used here; the quarter would show a detour through integers.
    return static_cast<float> (channel * 10000 + frame) + 0.25f;
}

// Returns planar data by value. Tests store pointers into it, so the result has to outlive them.
std::vector<std::vector<float>> makeChannels (int numChannels, int numFrames)
{
    std::vector<std::vector<float>> channels (static_cast<size_t> (numChannels));
    for (int c = 0; c < numChannels; ++c)
        for (int f = 0; f < numFrames; ++f)
            channels[static_cast<size_t> (c)].push_back (sampleValue (c, f));
    return channels;
}
} // namespace

//==============================================================================
struct ShortCase
{
    short in;
    float out;
};

// gtest prints parameters through this operator in its messages; without it a failing case would
// appear as raw bytes.
std::ostream& operator<< (std::ostream& out, const ShortCase& c)
{
    return out << c.in << " -> " << c.out;
}

class Shorts2FloatsTest : public testing::TestWithParam<ShortCase>
{
};

TEST_P (Shorts2FloatsTest, DividesBy32768)
{
    // A vector long enough for any vector path, with the case at both ends.
    std::vector<short> src (37, 0);
    // With 37 elements the first falls into the vector body and the last into the remainder for
    // the usual even widths, so both paths see the value.
    src.front() = src.back() = GetParam().in;
    std::vector<float> dst (src.size(), 99.0f);

    oip::shorts2floats (dst.data(), src.data(), static_cast<int> (src.size()));

    EXPECT_EQ (dst.front(), GetParam().out);
    EXPECT_EQ (dst.back(), GetParam().out);
    EXPECT_EQ (dst[1], 0.0f);
}

// Dividing by a power of two is exact, so equality can be required. The scale is lopsided: -32768
// reaches -1, while 32767 stays just below 1.
INSTANTIATE_TEST_SUITE_P (Values, Shorts2FloatsTest,
                          testing::Values (ShortCase { -32768, -1.0f },
                                           ShortCase { 16384, 0.5f },
                                           ShortCase { 32767, 32767.0f / 32768.0f },
                                           ShortCase { -1, -1.0f / 32768.0f },
                                           ShortCase { 0, 0.0f }));

// Bytes keep their numeric value: 128 becomes 128.0, neither centred on zero nor divided.
TEST (ConversionTest, UnsignedCharsAreNotScaled)
{
    const unsigned char src[] { 0, 1, 128, 255 };
    float dst[4] {};
    oip::uchar2floats (dst, src, 4);
    EXPECT_EQ (std::vector<float> (dst, dst + 4), (std::vector<float> { 0.0f, 1.0f, 128.0f, 255.0f }));
}

TEST (ConversionTest, BadArgumentsWriteNothingAndDoNotThrow)
{
    const short shorts[] { 100, 200 };
    const unsigned char bytes[] { 1, 2 };
    float dst[2] { 7.0f, 7.0f };

    EXPECT_NO_THROW (oip::shorts2floats (dst, shorts, 0));
    // A negative count must be caught before it becomes an unsigned size, where it would turn into
    // a huge length.
    EXPECT_NO_THROW (oip::shorts2floats (dst, shorts, -4));
    EXPECT_NO_THROW (oip::shorts2floats (nullptr, shorts, 2));
    EXPECT_NO_THROW (oip::shorts2floats (dst, nullptr, 2));
    EXPECT_NO_THROW (oip::uchar2floats (dst, bytes, 0));
    EXPECT_NO_THROW (oip::uchar2floats (dst, nullptr, 2));
    EXPECT_EQ (dst[0], 7.0f);
    EXPECT_EQ (dst[1], 7.0f);
}

//==============================================================================
struct LayoutCase
{
    int numChannels;
    int numFrames;
};

std::ostream& operator<< (std::ostream& out, const LayoutCase& c)
{
    return out << c.numChannels << " channels, " << c.numFrames << " frames";
}

class ChannelLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

// Frame f of channel c belongs at f * numChannels + c. With 3 channels, frame 5 of channel 1 is at
// 16 and holds 10005.25.
TEST_P (ChannelLayoutTest, InterleavesFrameByFrame)
{
    const auto [numChannels, numFrames] = GetParam();
    auto channels = makeChannels (numChannels, numFrames);
    std::vector<const float*> src;
    for (auto& c : channels)
        src.push_back (c.data());

    // One guard value past the end catches a write beyond numFrames frames.
    std::vector<float> interleaved (static_cast<size_t> (numChannels * numFrames + 1), -5.0f);
    // Frames come before channels in the arguments. Both are ints, so the compiler would not
    // notice a swap.
    oip::interleaveSamples (src.data(), interleaved.data(), numFrames, numChannels);

    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            ASSERT_EQ (interleaved[static_cast<size_t> (f * numChannels + c)], sampleValue (c, f)) << c << " " << f;
    EXPECT_EQ (interleaved.back(), -5.0f);
}

// The input is built by hand and not with interleaveSamples, so an error made alike in both
// functions cannot cancel out.
TEST_P (ChannelLayoutTest, DeinterleaveUndoesInterleave)
{
    const auto [numChannels, numFrames] = GetParam();
    std::vector<float> interleaved;
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            interleaved.push_back (sampleValue (c, f));

    // Each channel has one guard value after its last frame, as a write past one channel would not
    // show in another.
    std::vector<std::vector<float>> channels (static_cast<size_t> (numChannels),
                                              std::vector<float> (static_cast<size_t> (numFrames + 1), -5.0f));
    std::vector<float*> dst;
    for (auto& c : channels)
        dst.push_back (c.data());

    oip::deinterleaveSamples (interleaved.data(), dst.data(), numFrames, numChannels);

    for (int c = 0; c < numChannels; ++c)
    {
        for (int f = 0; f < numFrames; ++f)
            ASSERT_EQ (channels[static_cast<size_t> (c)][static_cast<size_t> (f)], sampleValue (c, f)) << c << " " << f;
        EXPECT_EQ (channels[static_cast<size_t> (c)].back(), -5.0f);
    }
}

// Covers a single frame, mono, stereo and wider layouts. 512 and 513 stereo frames differ by one
// leftover frame after whole vector steps.
INSTANTIATE_TEST_SUITE_P (Layouts, ChannelLayoutTest,
                          testing::Values (LayoutCase { 1, 1 }, LayoutCase { 1, 33 }, LayoutCase { 2, 1 },
                                           LayoutCase { 2, 512 }, LayoutCase { 2, 513 }, LayoutCase { 3, 17 },
                                           LayoutCase { 6, 64 }, LayoutCase { 8, 31 }));

// A plain test beside the parameterised suite of the same name. gtest lists the others under the
// prefix Layouts/, so the two do not mix.
TEST (ChannelLayoutTest, BadArgumentsWriteNothingAndDoNotThrow)
{
    float left[2] { 1, 2 };
    float right[2] { 3, 4 };
    const float* src[] { left, right };
    const float* withNull[] { left, nullptr };
    float interleaved[4] { 9, 9, 9, 9 };

    EXPECT_NO_THROW (oip::interleaveSamples (src, interleaved, 0, 2));
    EXPECT_NO_THROW (oip::interleaveSamples (src, interleaved, 2, 0));
    // One null channel rejects the whole call: not even the samples of the valid left channel may
    // be written.
    EXPECT_NO_THROW (oip::interleaveSamples (withNull, interleaved, 2, 2));
    EXPECT_NO_THROW (oip::interleaveSamples (nullptr, interleaved, 2, 2));
    EXPECT_NO_THROW (oip::interleaveSamples (src, nullptr, 2, 2));
    EXPECT_EQ (std::vector<float> (interleaved, interleaved + 4), std::vector<float> (4, 9.0f));

    // The same rule in the other direction. The source holds 9s by now, so a partial write into
    // left would replace its 1 and 2.
    float* dst[] { left, nullptr };
    EXPECT_NO_THROW (oip::deinterleaveSamples (interleaved, dst, 2, 2));
    EXPECT_NO_THROW (oip::deinterleaveSamples (nullptr, dst, 2, 2));
    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (left[1], 2.0f);
}

//==============================================================================
struct PlanarCase
{
    int numSourceChannels;
    int numDestinations;
    // Holds, for each destination, the source channel it must receive. Its size has to equal
    // numDestinations.
    std::vector<int> sourceOfDestination;
};

std::ostream& operator<< (std::ostream& out, const PlanarCase& c)
{
    return out << c.numSourceChannels << " source channels into " << c.numDestinations;
}

class Interleaved16sToPlanarTest : public testing::TestWithParam<PlanarCase>
{
};

TEST_P (Interleaved16sToPlanarTest, MapsSourceChannelsOntoDestinations)
{
    const auto& param = GetParam();
    const int numFrames = 19;

    // Channels start 1000 apart and run in alternating directions: the first goes from 1000 up to
    // 1018, the second from 2000 down to 1982. A wrong channel or a wrong frame therefore gives a
    // wrong value.
    std::vector<short> src;
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < param.numSourceChannels; ++c)
            src.push_back (static_cast<short> ((c + 1) * 1000 + f * (c % 2 == 0 ? 1 : -1)));

    std::vector<std::vector<float>> channels (static_cast<size_t> (param.numDestinations),
                                              std::vector<float> (numFrames + 1, -5.0f));
    std::vector<float*> dst;
    for (auto& c : channels)
        dst.push_back (c.data());
    // The function is given the number of source channels but not of destinations, so this null
    // entry is what ends the list. It must come after the real pointers.
    dst.push_back (nullptr);

    oip::interleaved16sToDeinterleaved32f (src.data(), dst.data(), numFrames, param.numSourceChannels);

    // This d is a destination index and hides the noise constant of the same name.
    for (int d = 0; d < param.numDestinations; ++d)
    {
        const int s = param.sourceOfDestination[static_cast<size_t> (d)];
        for (int f = 0; f < numFrames; ++f)
            ASSERT_EQ (channels[static_cast<size_t> (d)][static_cast<size_t> (f)],
                       static_cast<float> (src[static_cast<size_t> (f * param.numSourceChannels + s)]) / 32768.0f)
                << d << " " << f;
        EXPECT_EQ (channels[static_cast<size_t> (d)].back(), -5.0f);
    }
}

// The rows follow one rule: the source is the smaller of the destination index and the last source
// channel. Two channels into four give 0, 1, 1, 1. Stereo into one takes the left channel and
// mixes nothing.
INSTANTIATE_TEST_SUITE_P (ChannelCounts, Interleaved16sToPlanarTest,
                          testing::Values (PlanarCase { 1, 2, { 0, 0 } },        // mono fills both sides
                                           PlanarCase { 2, 1, { 0 } },           // stereo into one: the left
                                           PlanarCase { 2, 2, { 0, 1 } },
                                           PlanarCase { 2, 4, { 0, 1, 1, 1 } },  // the last channel repeats
                                           PlanarCase { 3, 2, { 0, 1 } }));      // extra channels dropped

TEST (Interleaved16sToPlanarTest, FullScaleValuesAndBadArguments)
{
    const short src[] { -32768, 16384 };
    float left[1] { 3.0f };
    float right[1] { 3.0f };
    float* dst[] { left, right, nullptr };

    oip::interleaved16sToDeinterleaved32f (src, dst, 1, 2);
    EXPECT_EQ (left[0], -1.0f);
    EXPECT_EQ (right[0], 0.5f);

    // Sets the marker again, since the valid call above has overwritten it; the rejected calls
    // below must leave it in place.
    left[0] = right[0] = 3.0f;
    EXPECT_NO_THROW (oip::interleaved16sToDeinterleaved32f (src, dst, 0, 2));
    EXPECT_NO_THROW (oip::interleaved16sToDeinterleaved32f (src, dst, 1, 0));
    EXPECT_NO_THROW (oip::interleaved16sToDeinterleaved32f (nullptr, dst, 1, 2));
    EXPECT_NO_THROW (oip::interleaved16sToDeinterleaved32f (src, nullptr, 1, 2));
    // A list that ends at once has no destinations, which is accepted as nothing to do.
    float* none[] { nullptr };
    EXPECT_NO_THROW (oip::interleaved16sToDeinterleaved32f (src, none, 1, 2));
    EXPECT_EQ (left[0], 3.0f);
    EXPECT_EQ (right[0], 3.0f);
}

//==============================================================================
template <typename T>
class StatisticsTest : public testing::Test
{
};

using StatisticsTypes = testing::Types<short, int, float, double>;
// Has to stand between the class template and its typed tests, whose bodies are then run for each
// of the four types.
TYPED_TEST_SUITE (StatisticsTest, StatisticsTypes);

TYPED_TEST (StatisticsTest, FindsExtremesAnywhereInTheVector)
{
    using Stats = oip::Statistics<TypeParam>;
    // Lengths around vector widths, extremes at the head, the middle and the tail.
    for (int n : { 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 37, 513 })
    {
        for (int lowAt : { 0, n / 2, n - 1 })
        {
            // Mirrors the low position: for 9 elements, 0 pairs with 8 and 4 with itself.
            const int highAt = n - 1 - lowAt;
            std::vector<TypeParam> v (static_cast<size_t> (n));
            // The filler stays between -20 and 29, so -90 and 120 are true extremes, and these
            // values fit all four types.
            for (int i = 0; i < n; ++i)
                v[static_cast<size_t> (i)] = static_cast<TypeParam> ((i * 7) % 50 - 20);
            v[static_cast<size_t> (highAt)] = static_cast<TypeParam> (120);
            // Written after the high value, so it wins where both fall on one index, as for a
            // length of 1. The maximum then comes from the filler, which is why the expected
            // results are searched for and not assumed.
            v[static_cast<size_t> (lowAt)] = static_cast<TypeParam> (-90);

            const auto expectedMin = *std::min_element (v.begin(), v.end());
            const auto expectedMax = *std::max_element (v.begin(), v.end());

            EXPECT_EQ (Stats::getMin (v.data(), n), expectedMin) << n << " " << lowAt;
            EXPECT_EQ (Stats::getMax (v.data(), n), expectedMax) << n << " " << lowAt;

            TypeParam min {}, max {};
            Stats::getMinAndMax (v.data(), n, min, max);
            EXPECT_EQ (min, expectedMin) << n << " " << lowAt;
            EXPECT_EQ (max, expectedMax) << n << " " << lowAt;
        }
    }
}

// A search that started from 0 would report 0 as the maximum here. For invalid input the single
// results are zero, while getMinAndMax leaves its two output arguments as they were.
TYPED_TEST (StatisticsTest, AllNegativeVectorAndInvalidInput)
{
    using Stats = oip::Statistics<TypeParam>;
    const std::vector<TypeParam> v { -3, -9, -4 };
    EXPECT_EQ (Stats::getMax (v.data(), 3), static_cast<TypeParam> (-3));
    EXPECT_EQ (Stats::getMin (v.data(), 3), static_cast<TypeParam> (-9));

    EXPECT_EQ (Stats::getMin (v.data(), 0), TypeParam {});
    EXPECT_EQ (Stats::getMax (nullptr, 3), TypeParam {});
    TypeParam min = 11, max = 12;
    Stats::getMinAndMax (v.data(), 0, min, max);
    EXPECT_EQ (min, static_cast<TypeParam> (11));
    EXPECT_EQ (max, static_cast<TypeParam> (12));
}

TEST (StatisticsTest, ShortAndIntLimits)
{
    // The smallest short and int have no positive counterpart, so a search that negated values in
    // their own type would go wrong here.
    const short shorts[] { 0, -32768, 32767 };
    EXPECT_EQ (oip::Statistics<short>::getMin (shorts, 3), -32768);
    EXPECT_EQ (oip::Statistics<short>::getMax (shorts, 3), 32767);
    const int ints[] { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };
    EXPECT_EQ (oip::Statistics<int>::getMin (ints, 2), std::numeric_limits<int>::min());
    EXPECT_EQ (oip::Statistics<int>::getMax (ints, 2), std::numeric_limits<int>::max());
}

//==============================================================================
TEST (ArithmeticTest, Thresholds)
{
    // One value on each side of zero and zero itself. The first function yields min (x, 0), the
    // second max (x, 0).
    const float src[] { -1.0f, 0.0f, 2.0f };
    float dst[3] {};

    oip::zeroPositiveValues (src, dst, 3);
    EXPECT_EQ (std::vector<float> (dst, dst + 3), (std::vector<float> { -1.0f, 0.0f, 0.0f }));

    oip::zeroNegativeValues (src, dst, 3);
    EXPECT_EQ (std::vector<float> (dst, dst + 3), (std::vector<float> { 0.0f, 0.0f, 2.0f }));

    // In place, over a length with a vector body and a tail.
    std::vector<float> v;
    for (int i = 0; i < 21; ++i)
        v.push_back (static_cast<float> (i - 10));
    // Computed before the call, because source and destination are the same vector and the input
    // is lost afterwards.
    auto expected = v;
    for (auto& x : expected)
        x = std::min (x, 0.0f);
    oip::zeroPositiveValues (v.data(), v.data(), 21);
    EXPECT_EQ (v, expected);
}

TEST (ArithmeticTest, AbsSquareScaleMix)
{
    std::vector<float> src;
    // Half steps from -4.5 to 4.5. Their squares and the products below are exact in a float, so
    // no tolerance is needed.
    for (int i = 0; i < 19; ++i)
        src.push_back (static_cast<float> (i - 9) * 0.5f);
    std::vector<float> dst (src.size());
    const int n = static_cast<int> (src.size());

    oip::abs (src.data(), dst.data(), n);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ (dst[i], std::fabs (src[i]));

    oip::square (src.data(), dst.data(), n);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ (dst[i], src[i] * src[i]);

    // scale works in place, so it is given a copy and src stays available for the comparison.
    dst = src;
    oip::scale (dst.data(), -2.0f, n);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ (dst[i], src[i] * -2.0f);

    // Starting from ones shows that mix adds to the destination and does not replace it: -4.5 at a
    // gain of 0.5 gives 1 - 2.25 = -1.25.
    dst.assign (src.size(), 1.0f);
    oip::mix (src.data(), 0.5f, dst.data(), n);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ (dst[i], 1.0f + src[i] * 0.5f);

    float one[] { 1.0f };
    const float two[] { 2.0f };
    oip::mix (two, 0.5f, one, 1);
    EXPECT_EQ (one[0], 2.0f);
}

// Each call has a null pointer or a count of zero or less. Both values would be changed by at
// least one of these operations if it ran.
TEST (ArithmeticTest, InvalidInputChangesNothing)
{
    float v[] { -1.0f, 2.0f };
    oip::abs (v, v, 0);
    oip::abs (nullptr, v, 2);
    oip::square (v, nullptr, 2);
    oip::scale (v, 3.0f, -1);
    oip::mix (nullptr, 1.0f, v, 2);
    oip::zeroNegativeValues (v, v, 0);
    oip::zeroPositiveValues (nullptr, v, 2);
    EXPECT_EQ (v[0], -1.0f);
    EXPECT_EQ (v[1], 2.0f);
}

// Zero is the neutral sum, so both forms give callers a usable result without a check of their
// own.
TEST (SumTest, EmptyOrMissingVectorSumsToZero)
{
    const float v[] { 1.0f };
    EXPECT_EQ (oip::sum (v, 0), 0.0f);
    EXPECT_EQ (oip::fastSum (v, 0), 0.0f);
    EXPECT_EQ (oip::sum (nullptr, 5), 0.0f);
    EXPECT_EQ (oip::fastSum (nullptr, 5), 0.0f);
}

TEST (SumTest, BothFormsAgreeWithADoubleReference)
{
    std::mt19937 random (42);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

    for (int n : { 1, 3, 8, 9, 100, 512, 1023, 44100 })
    {
        std::vector<float> v (static_cast<size_t> (n));
        for (auto& x : v)
            x = sample (random);
        // The initial 0.0 is a double, which makes accumulate add in double precision; 0.0f would
        // make it add in float.
        const double reference = std::accumulate (v.begin(), v.end(), 0.0);
        // Rounding error grows with the size of the terms, not with their sum, which may cancel to
        // nearly nothing. For 44100 samples the absolute sum is about 22050, so sum may be off by
        // some 0.02 and fastSum by some 0.2.
        const double absoluteSum = std::accumulate (v.begin(), v.end(), 0.0, [] (double a, float x) { return a + std::fabs (x); });

        EXPECT_NEAR (oip::sum (v.data(), n), reference, 1e-6 * absoluteSum + 1e-7) << n;
        EXPECT_NEAR (oip::fastSum (v.data(), n), reference, 1e-5 * absoluteSum + 1e-6) << n;
    }

    // The integers from 1 to 100 and all their partial sums are exact in a float, so the order of
    // adding cannot matter and both forms must give 5050.
    std::vector<float> ones (100);
    std::iota (ones.begin(), ones.end(), 1.0f);
    EXPECT_EQ (oip::sum (ones.data(), 100), 5050.0f);
    EXPECT_EQ (oip::fastSum (ones.data(), 100), 5050.0f);
}

//==============================================================================
TEST (DenormalNoiseTest, TablesHoldTheirPatterns)
{
    // Between the two zero ends lie 510 entries of alternating sign, 255 of each, so a whole table
    // adds no offset to the signal.
    EXPECT_EQ (oip::noiseTable[0], 0.0f);
    EXPECT_EQ (oip::noiseTable[511], 0.0f);
    for (int i = 1; i <= 510; ++i)
        ASSERT_EQ (oip::noiseTable[static_cast<size_t> (i)], i % 2 == 1 ? d : -d) << i;

    int positives = 0, negatives = 0;
    for (int i = 0; i < 512; ++i)
    {
        const float value = oip::stereoNoiseTable[static_cast<size_t> (i)];
        // Signs change after every two entries: +, +, -, -, and so on. In interleaved stereo both
        // samples of a frame thus get the same value, and over 512 entries the signs balance.
        ASSERT_EQ (value, (i / 2) % 2 == 0 ? d : -d) << i;
        (value > 0 ? positives : negatives)++;
    }
    EXPECT_EQ (positives, 256);
    EXPECT_EQ (negatives, 256);
}

// Adding to zeros leaves the noise itself to be seen. Value 513 takes table entry 1 again, and the
// zeros at 511 and 512 stand side by side where the table restarts.
TEST (DenormalNoiseTest, MonoNoiseRestartsEvery512Values)
{
    std::vector<float> p (1024, 0.0f);
    oip::processDenormalNoiseAdd (p.data(), 1024, 1);

    EXPECT_EQ (p[0], 0.0f);
    EXPECT_EQ (p[511], 0.0f);
    EXPECT_EQ (p[512], 0.0f);
    EXPECT_EQ (p[1023], 0.0f);
    EXPECT_EQ (p[1], d);
    EXPECT_EQ (p[2], -d);
    EXPECT_EQ (p[513], d);
    EXPECT_EQ (p[514], -d);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (p[static_cast<size_t> (i)], oip::noiseTable[static_cast<size_t> (i % 512)]) << i;
}

TEST (DenormalNoiseTest, StereoNoiseGivesBothSamplesOfAFrameTheSameValue)
{
    for (int numChannels : { 2, 0, 6 }) // every count but 1 takes the stereo table
    {
        std::vector<float> p (1100, 0.0f);
        // The count is in values, not frames. 1100 values are two whole tables and 76 entries of a
        // third, so both restarts and a partial run are covered.
        oip::processDenormalNoiseAdd (p.data(), 1100, numChannels);
        EXPECT_EQ (p[0], d);
        EXPECT_EQ (p[1], d);
        EXPECT_EQ (p[2], -d);
        EXPECT_EQ (p[3], -d);
        for (int i = 0; i < 1100; ++i)
            ASSERT_EQ (p[static_cast<size_t> (i)], oip::stereoNoiseTable[static_cast<size_t> (i % 512)]) << numChannels << " " << i;
    }
}

// The counts lie around one table length and at or below zero. The stereo table is used because
// its first entry is not zero, so a write shows even for a count of 1.
TEST (DenormalNoiseTest, WritesExactlyCountValues)
{
    for (int count : { 0, -1, -512, 1, 511, 512, 513, 700 })
    {
        std::vector<float> p (800, 0.0f);
        oip::processDenormalNoiseAdd (p.data(), count, 2);
        const int touched = std::max (count, 0);
        for (int i = touched; i < 800; ++i)
            ASSERT_EQ (p[static_cast<size_t> (i)], 0.0f) << count << " " << i;
        if (touched > 0)
            EXPECT_EQ (p[0], d);
    }
    // Passes if the call returns without touching the null pointer.
    oip::processDenormalNoiseAdd (nullptr, 100, 1);
}

// The samples lie between 0.1 and 0.9, where neighbouring floats are billions of times further
// apart than the noise is large. The addition rounds back to the same value, so exact equality is
// expected.
TEST (DenormalNoiseTest, OrdinarySamplesAreUnchanged)
{
    std::vector<float> p;
    for (int i = 0; i < 600; ++i)
        p.push_back (0.5f + 0.4f * std::sin (static_cast<float> (i) * 0.1f));
    auto original = p;
    oip::processDenormalNoiseAdd (p.data(), 600, 1);
    EXPECT_EQ (p, original);
}
