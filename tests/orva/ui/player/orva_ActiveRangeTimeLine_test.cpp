/*
 * Paints the layer into a 100 pixel wide image and reads single pixels to see where it is shaded,
 * then counts the changes it reports to a listener. The painting tests compare every column with
 * the active range; the repaint test paints once and moves the range by steps below and above half
 * a pixel.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_ActiveRangeTimeLine.h"

#include "support/timeline_LayerPainting.h"

using namespace orva;

namespace
{
using Counter = timelinetest::ChangeCounter;

juce::Image paintLayer (TimeLine& layer, double start, double length)
{
    return timelinetest::paintLayer (layer, 100, 20, start, length, juce::Colours::white);
}

bool shaded (const juce::Image& image, int x) { return image.getPixelAt (x, 10).getRed() < 200; }
} // namespace

TEST (ActiveRangeTimeLine, DarkensWhatLiesOutsideTheActiveRange)
{
    struct Case
    {
        TimeRange active;
        int firstUnshaded, endUnshaded;
    };
    // A range is a start and a length, and a column is 1000 / 100 = 10 ms. { 250, 500 } ends at
    // 750, so columns 25 to 74 stay white; { -500, 700 } ends at 200, so 0 to 19 do.
    for (const auto& c : { Case { { 0, 1000 }, 0, 100 }, Case { { 250, 500 }, 25, 75 }, Case { { -500, 700 }, 0, 20 },
                           Case { { -3000, 1000 }, 0, 0 }, Case { { 2000, 10 }, 0, 0 } })
    {
        ActiveRangeTimeLine layer;
        layer.setActiveRange (c.active);
        const auto image = paintLayer (layer, 0.0, 1000.0);
        for (int x = 0; x < 100; ++x)
            EXPECT_EQ (shaded (image, x), ! (x >= c.firstUnshaded && x < c.endUnshaded)) << c.active.start << " at " << x;
    }

    ActiveRangeTimeLine layer;
    layer.setActiveRange ({ 250, 500 });
    const auto image = paintLayer (layer, 0.0, 1000.0);
    EXPECT_EQ (image.getPixelAt (5, 3), juce::Colours::white.interpolatedWith (juce::Colours::black, 0.5f));
}

TEST (ActiveRangeTimeLine, AsksForARepaintOnlyWhenAnEdgeMovesMoreThanHalfAPixel)
{
    ActiveRangeTimeLine layer;
    layer.changeScale (10.0);
    Counter counter;
    layer.addListener (&counter);

    layer.setActiveRange ({ 250, 500 });
    EXPECT_EQ (counter.calls, 1);
    paintLayer (layer, 0.0, 1000.0);
    EXPECT_EQ (layer.getPaintedRange(), TimeRange (250, 500));

    layer.setActiveRange ({ 252.5, 500 }); // a quarter pixel
    EXPECT_EQ (counter.calls, 1);
    layer.setActiveRange ({ 252.5, 500 });
    EXPECT_EQ (counter.calls, 1);
    // Half a pixel is 5 ms at this scale. The start is now 10 ms from the painted 250.
    layer.setActiveRange ({ 260, 500 }); // a pixel
    EXPECT_EQ (counter.calls, 2);
    layer.removeListener (&counter);
}
