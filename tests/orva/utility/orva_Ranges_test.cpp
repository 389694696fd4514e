/*
 * Pins down how sample, pixel and time ranges are built and converted into each other. A range is
 * a start and a length, and a conversion turns a position into a fraction of one range and scales
 * it onto the other. Exact comparisons fix the numeric rules: the fraction is a float, the scaling
 * to time is done in double, halves go to the even neighbour and sample positions keep 64 bits.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_Ranges.h"

#include <cstdint>
#include <limits>
#include <memory>

TEST (SampleRangeTest, CoversReadersBuffersAndBlocks)
{
    juce::AudioSampleBuffer buffer (2, 1234);
    EXPECT_EQ (orva::SampleRange (buffer), orva::SampleRange (0, 1234));

    const juce::AudioSourceChannelInfo info (&buffer, 200, 512);
    EXPECT_EQ (orva::SampleRange (info), orva::SampleRange (200, 512));

    // A reader over a short WAV written in memory.
    buffer.clear();
    // Only the length matters to the range, so silence will do. The inner block destroys the
    // writer before the data is read, because that is when the WAV header and the stream's
    // contents are completed.
    juce::WavAudioFormat wav;
    juce::MemoryBlock data;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream only once it has been created. Releasing it before the null
        // check would leak it on failure; not releasing it would delete it twice.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }
    // The input stream reads the memory block without copying it, so data has to outlive the
    // reader.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (orva::SampleRange (*reader), orva::SampleRange (0, 1234));
}

TEST (PixelRangeTest, TakesTheDirectionOfARectangle)
{
    const juce::Rectangle<int> area (10, 20, 300, 40);
    // false takes x and width, true takes y and height.
    EXPECT_EQ (orva::PixelRange (area, false), orva::PixelRange (10, 300));
    EXPECT_EQ (orva::PixelRange (area, true), orva::PixelRange (20, 40));

    EXPECT_EQ (orva::SubPixelRange (area, false), orva::SubPixelRange (10.0f, 300.0f));
    EXPECT_EQ (orva::SubPixelRange (area, true), orva::SubPixelRange (20.0f, 40.0f));
    EXPECT_EQ (orva::SubPixelRange (orva::PixelRange (-5, 7)), orva::SubPixelRange (-5.0f, 7.0f));
}

TEST (RoundHalfToEvenTest, HalvesGoToTheEvenNeighbour)
{
    struct Case { double x; double expected; };
    const Case cases[] = {
        { 0.5, 0.0 }, { 1.5, 2.0 }, { 2.5, 2.0 }, { 3.5, 4.0 }, { -0.5, 0.0 }, { -1.5, -2.0 },
        { -2.5, -2.0 }, { 2.4999, 2.0 }, { 2.5001, 3.0 }, { -2.5001, -3.0 }, { 7.0, 7.0 },
        { 4294967296.5, 4294967296.0 },
    };
    // -0.5 may give negative zero, which compares equal to 0.0. The last case lies above 32 bits,
    // so a detour through a 32-bit integer would show.
    for (const auto& c : cases)
        EXPECT_EQ (orva::roundHalfToEven (c.x), c.expected) << "x = " << c.x;
}

TEST (TimeRangeTest, DefaultsToEmpty)
{
    EXPECT_EQ (orva::TimeRange(), orva::TimeRange (0.0, 0.0));
}

TEST (TimeRangeTest, PixelPositionsOfTheEndsAreTheEndsOfThePixelRange)
{
    struct Case { orva::TimeRange time; orva::PixelRange pixels; };
    const Case cases[] = {
        { { 1000.0, 2000.0 }, { 50, 200 } },
        { { 0.0, 1.0 }, { 0, 1 } },
        { { 123456.789, 0.3 }, { -40, 977 } },
        { { 1.0e7, 1.0e-3 }, { 3, 3 } },
    };
    for (const auto& c : cases)
    {
        // The sum is rounded in double. In the last case that error counts against a length of
        // only 0.001, yet the end must still land on pixel 3 + 3 = 6.
        const auto end = c.time.start + c.time.length;
        EXPECT_EQ (c.time.toPixelPosition (c.pixels, c.time.start), c.pixels.start);
        EXPECT_EQ (c.time.toPixelPosition (c.pixels, end), c.pixels.start + c.pixels.length);
        EXPECT_FLOAT_EQ (c.time.toSubPixelPosition (c.pixels, end), (float) (c.pixels.start + c.pixels.length));
        EXPECT_DOUBLE_EQ (c.time.fromPixelPosition (c.pixels, c.pixels.start), c.time.start);
        EXPECT_DOUBLE_EQ (c.time.fromPixelPosition (c.pixels, c.pixels.start + c.pixels.length), end);
    }
}

TEST (TimeRangeTest, ConversionsInsideTheRange)
{
    const orva::TimeRange time (1000.0, 2000.0);
    const orva::PixelRange pixels (50, 200);

    // (2000 - 1000) / 2000 = 0.5 of the range, and 50 + 0.5 x 200 = 150.
    EXPECT_EQ (time.toPixelPosition (pixels, 2000.0), 150);
    // The fraction is -0.25, and 50 - 0.25 x 200 = 0; positions are not clamped to the range.
    EXPECT_EQ (time.toPixelPosition (pixels, 500.0), 0); // before the range: extrapolated
    EXPECT_FLOAT_EQ (time.toSubPixelPosition (pixels, 1500.0), 100.0f);
    EXPECT_DOUBLE_EQ (time.fromPixelPosition (pixels, 150), 2000.0);
    EXPECT_DOUBLE_EQ (time.fromPixelPosition (pixels, 100), 1500.0);
}

TEST (TimeRangeTest, PixelPositionsRoundHalvesToEven)
{
    // Quarter steps are exact in float, so the products are exact halves.
    const orva::TimeRange time (0.0, 1000.0);
    struct Case { double t; int pixelLength; int expected; };
    const Case cases[] = {
        { 250.0, 10, 2 },  // 2.5
        { 750.0, 10, 8 },  // 7.5
        { 500.0, 3, 2 },   // 1.5
        { 500.0, 5, 2 },   // 2.5
        { 125.0, 4, 0 },   // 0.5
    };
    // The start of 100 is even, so adding it before or after rounding gives the same result: 2.5
    // becomes 2 and 102.5 becomes 102.
    for (const auto& c : cases)
        EXPECT_EQ (time.toPixelPosition ({ 100, c.pixelLength }, c.t), 100 + c.expected) << "t = " << c.t;
}

TEST (TimeRangeTest, FractionIsTakenInSinglePrecision)
{
    const orva::TimeRange time (0.0, 3.0e6);
    const orva::PixelRange pixels (0, 3);

    // One pixel of three: the fraction is the float nearest 1/3, then scaled in double.
    const double expected = static_cast<double> (1.0f / 3.0f) * 3.0e6;
    // The float third is slightly too large, which gives about 1000000.03 instead of 1000000.
    EXPECT_DOUBLE_EQ (time.fromPixelPosition (pixels, 1), expected);
    EXPECT_NE (time.fromPixelPosition (pixels, 1), 1.0e6);

    // A time one third into the range lands on the float fraction's sample, not on
    // the exact third.
    const orva::TimeRange third (0.0, 3.0);
    const orva::SampleRange samples (0, 300000000);
    const auto fraction = static_cast<double> (1.0f / 3.0f);
    // Here the excess reaches whole samples: the product is about 100000002.98, so the result is
    // 100000003.
    EXPECT_EQ (third.toSamplePosition (samples, 1.0), (std::int64_t) orva::roundHalfToEven (fraction * 3.0e8));
    EXPECT_NE (third.toSamplePosition (samples, 1.0), 100000000);
}

TEST (TimeRangeTest, SamplePositionsRoundHalvesToEven)
{
    const orva::TimeRange time (0.0, 1000.0);
    struct Case { orva::SampleRange samples; double t; std::int64_t expected; };
    // The cases starting at 1000 and 1001 show that the start is added before rounding. With start
    // 1001 the offset is 0.5: 1001.5 rounds to 1002, whereas rounding the offset alone would give
    // 1001.
    const Case cases[] = {
        { { 0, 5 }, 500.0, 2 },       // 2.5
        { { 0, 7 }, 500.0, 4 },       // 3.5
        { { 0, 4 }, 125.0, 0 },       // 0.5
        { { 0, 4 }, 375.0, 2 },       // 1.5
        { { 1000, 4 }, 125.0, 1000 }, // 1000.5
        { { 1001, 4 }, 125.0, 1002 }, // 1001.5
        { { 0, 44100 }, 1000.0, 44100 },
        { { 0, 44100 }, 0.0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (time.toSamplePosition (c.samples, c.t), c.expected)
            << "start " << c.samples.start << " length " << c.samples.length << " t " << c.t;
}

TEST (TimeRangeTest, SamplePositionsBeyond32BitsAreKept)
{
    const orva::TimeRange time (0.0, 1000.0);
    // The 1 is widened before the shift, since shifting a 32-bit int by 33 is undefined. Half of
    // this length, 4294967296, is already more than an int32 can hold.
    const std::int64_t length = std::int64_t (1) << 33;
    EXPECT_EQ (time.toSamplePosition ({ 0, length }, 500.0), std::int64_t (1) << 32);
    EXPECT_GT (time.toSamplePosition ({ 0, length }, 1000.0), (std::int64_t) std::numeric_limits<std::int32_t>::max());
}
