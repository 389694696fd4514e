/*
 * Paints a time ruler into an image and checks it twice: by the labelling it chose, read back
 * after the paint, and by the pixels it drew. Painting is what updates the labelling, so a test
 * paints first and asks afterwards. The expected columns follow from width and length: a spacing
 * in ms times width / length gives the distance in pixels.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_TimeScale.h"

#include <vector>

using namespace orva;

namespace
{
constexpr int height = 30;

// Starts from a cleared, transparent image, which lets the helpers below take a non-transparent
// pixel for something the ruler drew. The ruler is passed by reference because its labelling
// outlives the call.
juce::Image paintRuler (TimeScale& ruler, int width, double start, double length)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    ruler.paint (g, image.getBounds(), start, length);
    return image;
}

// A column counts as a tick when its lowest 3 rows, 27 to 29, are all light grey.
bool tickAt (const juce::Image& image, int x)
{
    for (int y = height - 3; y < height; ++y)
        if (image.getPixelAt (x, y) != juce::Colour (juce::Colours::lightgrey))
            return false;
    return true;
}

bool inkIn (const juce::Image& image, juce::Rectangle<int> box)
{
    // Clipped to the image, so a box that reaches over an edge reads existing pixels alone.
    box = box.getIntersection (image.getBounds());
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

std::vector<int> tickColumns (const juce::Image& image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        if (tickAt (image, x))
            columns.push_back (x);
    return columns;
}
} // namespace

TEST (NiceLinearScale, NiceNumbersPickTheNearestMantissa)
{
    int m = 0;
    // The second argument receives the mantissa and the result is mantissa times a power of ten:
    // 555.6 gives 5 * 100. For 8.0 the mantissa is reported as 10, not as 1 with a higher power.
    EXPECT_DOUBLE_EQ (NiceLinearScale::niceNumber<true> (555.6, &m), 500.0);
    EXPECT_EQ (m, 5);
    EXPECT_DOUBLE_EQ (NiceLinearScale::niceNumber<true> (1111.1, &m), 1000.0);
    EXPECT_EQ (m, 1);
    EXPECT_DOUBLE_EQ (NiceLinearScale::niceNumber<true> (2.2, &m), 2.0);
    EXPECT_EQ (m, 2);
    EXPECT_DOUBLE_EQ (NiceLinearScale::niceNumber<true> (8.0, &m), 10.0);
    EXPECT_EQ (m, 10);
    NiceLinearScale fresh;
    EXPECT_EQ (fresh.getFraction(), 1);
}

TEST (TimeScale, TenSecondsOn960PixelsAreLabelledEverySecondEvery96Pixels)
{
    TimeScale ruler;
    const auto image = paintRuler (ruler, 960, 0.0, 10000.0);
    const auto& l = ruler.getLabelling();
    EXPECT_EQ (l.getNumTicks(), 10);
    // 10000 ms on 960 pixels are 0.096 pixels per ms, so 1000 ms take 96 pixels and 10 labels fill
    // the width.
    EXPECT_DOUBLE_EQ (l.getTickSpacing(), 1000.0);
    EXPECT_EQ (l.getFraction(), 1);

    std::vector<int> expected;
    for (int x = 0; x < 960; x += 96)
        expected.push_back (x);
    EXPECT_EQ (tickColumns (image), expected) << "a tick at each label only";

    EXPECT_EQ (TimeScale::formatLabel (0.0, 1000.0), "0:00");
    EXPECT_EQ (TimeScale::formatLabel (10000.0, 1000.0), "0:10");
    // The label box is 64 pixels wide around the tick at 96 and covers rows 18 to 26, ending above
    // the tick rows, so ink found here comes from the label and not from the tick.
    EXPECT_TRUE (inkIn (image, { 96 - 32, height - 12, 64, 9 }));
    EXPECT_FALSE (inkIn (image, { 120, 0, 40, height - 12 })) << "nothing above the labels";
    // Columns 130 to 139 lie between this label's box, which ends at 127, and the next one, which
    // begins at 192 - 32 = 160.
    EXPECT_FALSE (inkIn (image, { 130, height - 12, 10, 9 })) << "labels stay in their box";
}

TEST (TimeScale, FourSecondsGetLabelsEveryHalfSecondAndTicksEvery100Ms)
{
    TimeScale ruler;
    const auto image = paintRuler (ruler, 960, 0.0, 4000.0);
    const auto& l = ruler.getLabelling();
    EXPECT_DOUBLE_EQ (l.getTickSpacing(), 500.0);
    // A fraction of 5 splits 500 ms into steps of 100 ms: 960 / 4000 * 100 = 24 pixels, so the
    // sixth tick lands on the label at 120.
    EXPECT_EQ (l.getFraction(), 5);
    const auto ticks = tickColumns (image);
    ASSERT_GE (ticks.size(), 40u);
    EXPECT_EQ (ticks[0], 0);
    EXPECT_EQ (ticks[1], 24);
    EXPECT_EQ (ticks[5], 120);
    EXPECT_EQ (TimeScale::formatLabel (1500.0, 500.0), "0:01:500");
}

TEST (TimeScale, TwentyMinutesSwitchToMinuteUnits)
{
    TimeScale ruler;
    const auto image = paintRuler (ruler, 960, 0.0, 20 * 60000.0);
    const auto& l = ruler.getLabelling();
    EXPECT_DOUBLE_EQ (l.getUnit(), 60000.0);
    EXPECT_DOUBLE_EQ (l.getTickSpacing(), 120000.0);
    // Labels stand 2 minutes or 96 pixels apart, and a fraction of 2 puts a tick halfway, at 48.
    EXPECT_EQ (l.getFraction(), 2);
    const auto ticks = tickColumns (image);
    ASSERT_GE (ticks.size(), 20u);
    EXPECT_EQ (ticks[1], 48) << "a tick every minute";
    EXPECT_EQ (TimeScale::formatLabel (240000.0, 120000.0), "4:00");
}

TEST (TimeScale, NegativeTimesGetAMinusAndNarrowRulersKeepTheirLabelling)
{
    EXPECT_EQ (TimeScale::formatLabel (-1000.0, 1000.0), "-0:01");
    EXPECT_EQ (TimeScale::formatLabel (-1500.0, 500.0), "-0:01:500");

    TimeScale ruler;
    paintRuler (ruler, 960, -2000.0, 10000.0);
    EXPECT_DOUBLE_EQ (ruler.getLabelling().getFirstTick(), -2000.0);
    // One minute on 191 pixels would be far too dense for labels each second; the 1000 ms left
    // from the wide paint shows that no new labelling was made.
    paintRuler (ruler, 191, 0.0, 60000.0);
    EXPECT_DOUBLE_EQ (ruler.getLabelling().getTickSpacing(), 1000.0) << "below 192 px the last labelling stays";
}
