#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <set>
#include <thread>

using orva::ContinuousStereoVuMeter;
using orva::OrvaLookAndFeel;

namespace
{
const juce::Colour lit (0xff20e040);
const juce::Colour unlit (0xff101080);

/** A meter whose lit picture is one plain colour, so a pixel tells lit from dark. */
struct PlainMeter
{
    explicit PlainMeter (int w, int h, bool showPeak = true) : meter (showPeak)
    {
        for (int id : { (int) OrvaLookAndFeel::vuMeterTopColourId, (int) OrvaLookAndFeel::vuMeterQuarterColourId,
                        (int) OrvaLookAndFeel::vuMeterBottomColourId })
            lookAndFeel.setColour (id, lit);
        lookAndFeel.setColour (OrvaLookAndFeel::vuMeterUnlitColourId, unlit);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, w, h);
    }
    ~PlainMeter() { meter.setLookAndFeel (nullptr); }

    juce::Image paint() { return meter.createComponentSnapshot (meter.getLocalBounds(), false); }

    OrvaLookAndFeel lookAndFeel;
    ContinuousStereoVuMeter meter;
};

/** Rows from the bottom of column x that show the lit colour. */
int litRows (const juce::Image& image, int x)
{
    int rows = 0;
    for (int y = image.getHeight() - 1; y >= 0 && image.getPixelAt (x, y) == lit; --y)
        ++rows;
    return rows;
}
} // namespace

TEST (ContinuousStereoVuMeter, LevelsLightRowsFromTheBottom)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { float level; int rows; };
    const Case cases[] = { { 0.0f, 0 }, { 0.5f, 61 }, { 1.0f, 122 }, { 1.7f, 122 }, { inf, 122 },
                           { nan, 0 },  { -inf, 0 }, { -0.3f, 0 } };
    for (const auto& c : cases)
    {
        PlainMeter m (16, 122);
        m.meter.setValue (0, c.level, 0.0f, 0.0f, false);
        m.meter.setValue (1, 0.375f, 0.0f, 0.0f, false);
        const auto image = m.paint();
        EXPECT_EQ (litRows (image, 3), c.rows) << c.level;
        if (c.rows < 122)
            EXPECT_EQ (image.getPixelAt (3, 121 - c.rows), unlit) << "dark above " << c.level;
        EXPECT_EQ (litRows (image, 12), 46) << "the right bar keeps its own level";
    }
}

TEST (ContinuousStereoVuMeter, BarsSplitTheWidthAroundATransparentGap)
{
    struct Case { int width, barWidth, rightX; bool remainder; };
    const Case cases[] = { { 16, 7, 9, false }, { 17, 7, 9, true }, { 10, 4, 6, false }, { 20, 9, 11, false } };
    for (const auto& c : cases)
    {
        PlainMeter m (c.width, 40);
        const auto image = m.paint();
        for (int x = 0; x < c.width; ++x)
        {
            const bool inBar = x < c.barWidth || (x >= c.rightX && x < c.rightX + c.barWidth);
            EXPECT_EQ (image.getPixelAt (x, 20).getAlpha(), inBar ? 255 : 0) << c.width << " x " << x;
        }
        EXPECT_EQ (image.getPixelAt (c.width - 1, 20).getAlpha() == 0, c.remainder) << c.width;
    }
}

TEST (ContinuousStereoVuMeter, APeakAboveTheLevelShowsAFadedTwoRowMark)
{
    PlainMeter m (16, 100);
    m.meter.setValue (0, 0.2f, 0.6f, 0.5f, false);
    m.meter.setValue (1, 0.6f, 0.6f, 1.0f, false);
    const auto image = m.paint();

    // Rows 40 and 41 hold the mark, the lit picture at half opacity over the dark one.
    for (int y : { 40, 41 })
    {
        const auto mark = image.getPixelAt (3, y);
        const auto expected = unlit.interpolatedWith (lit, 0.5f);
        EXPECT_NEAR (mark.getGreen(), expected.getGreen(), 2) << y;
        EXPECT_NEAR (mark.getBlue(), expected.getBlue(), 2) << y;
    }
    EXPECT_EQ (image.getPixelAt (3, 39), unlit);
    EXPECT_EQ (image.getPixelAt (3, 42), unlit);
    EXPECT_EQ (litRows (image, 3), 20);
    EXPECT_EQ (litRows (image, 12), 60) << "a peak level with the bar draws no mark";
}

TEST (ContinuousStereoVuMeter, WithoutPeakOrPicturesItDrawsLess)
{
    PlainMeter noPeak (16, 100, false);
    noPeak.meter.setValue (0, 0.2f, 0.6f, 1.0f, false);
    EXPECT_EQ (noPeak.paint().getPixelAt (3, 40), unlit);

    ContinuousStereoVuMeter bare (true); // the framework's look and feel: no pictures
    bare.setBounds (0, 0, 16, 50);
    bare.setValue (0, 1.0f, 1.0f, 1.0f, true);
    const auto image = bare.createComponentSnapshot (bare.getLocalBounds(), false);
    EXPECT_EQ (image.getPixelAt (3, 40), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (8, 40), juce::Colours::black) << "all black, the gap too";
    EXPECT_FALSE (bare.getOffImage().isValid());
}

TEST (ContinuousStereoVuMeter, PicturesFollowTheSize)
{
    PlainMeter m (16, 122);
    EXPECT_EQ (m.meter.getLitImage().getBounds(), juce::Rectangle<int> (7, 122));
    m.meter.setSize (24, 240);
    EXPECT_EQ (m.meter.getLitImage().getBounds(), juce::Rectangle<int> (11, 240));
    m.meter.setSize (0, 0);
    EXPECT_EQ (m.meter.getOffImage().getBounds(), juce::Rectangle<int> (11, 240)) << "an empty size keeps them";
}

TEST (ContinuousStereoVuMeter, PushesFromAThreadAtAThousandPerSecondWhilePaintingDrawWholePushes)
{
    // The audio thread's pace, about one push per millisecond on each channel, while the
    // message thread paints; under ThreadSanitizer a read outside the hand-over fails.
    // Each push holds its peak at its level, so a level and a peak taken from two pushes
    // show as a lit mark above the bar.
    struct Push { float left, right; };
    const Push whole[] = { { 1.0f, 0.5f }, { 0.5f, 1.0f } };
    const Push last { 0.125f, 1.0f }; // the thread's final push: 15 rows on the left
    PlainMeter m (16, 122);
    const auto push = [&m] (const Push& p)
    {
        m.meter.setValue (0, p.left, p.left, 1.0f, false);
        m.meter.setValue (1, p.right, p.right, 1.0f, false);
    };
    std::atomic<bool> done { false };
    std::thread audio ([&]
                       {
                           for (int i = 0; i < 400; ++i)
                           {
                               push (whole[i % 2]);
                               std::this_thread::sleep_for (std::chrono::milliseconds (1));
                           }
                           push (last);
                           done = true;
                       });
    // A paint may come between the final push and the done flag, so the final push's
    // rows are among the answers, besides the untouched meter's 0.
    const std::set<int> pushedRows[] = { { 0, 122, 61, 15 }, { 0, 61, 122 } };
    int paints = 0;
    while (! done.load() || paints == 0)
    {
        const auto image = m.paint();
        for (int channel : { 0, 1 })
        {
            const int x = channel == 0 ? 3 : 12;
            const int rows = litRows (image, x);
            int litPixels = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                litPixels += image.getPixelAt (x, y) == lit ? 1 : 0;
            EXPECT_TRUE (pushedRows[channel].count (rows) == 1) << "column " << x << ": " << rows << " rows";
            EXPECT_EQ (litPixels, rows) << "column " << x << ": a peak mark above the level";
        }
        ++paints;
    }
    audio.join();
    const auto image = m.paint();
    EXPECT_EQ (litRows (image, 3), 15) << "the last push shows";
    EXPECT_EQ (litRows (image, 12), 122);
}
