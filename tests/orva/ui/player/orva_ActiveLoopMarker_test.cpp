/*
 * Paints loop markers into an image and reads lines, fill and direction from its pixels, then
 * sends a deck's loop callbacks to the layer and checks that its marker follows and that a
 * repeated callback notifies nobody. The default window puts 1000 ms on 100 pixels, so one pixel
 * is 10 ms and 300 ms falls on x = 30.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_ActiveLoopMarker.h"

#include "support/timeline_LayerPainting.h"

using namespace orva;

namespace
{
constexpr int width = 100, height = 40;

juce::Image paintLayer (TimeLine& layer, double start = 0.0, double length = 1000.0)
{
    return timelinetest::paintLayer (layer, width, height, start, length);
}

int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

// A column counts as a line if its top and bottom pixels are opaque; the translucent triangle
// therefore never counts.
std::vector<int> fullLines (const juce::Image& image)
{
    std::vector<int> lines;
    for (int x = 0; x < width; ++x)
        if (alphaAt (image, x, 0) == 255 && alphaAt (image, x, height - 1) == 255)
            lines.push_back (x);
    return lines;
}

using Counter = timelinetest::ChangeCounter;
} // namespace

TEST (LoopMarker, AnInPointAloneIsOneLine)
{
    LoopMarker marker;
    Loop loop;
    loop.setIn (300.0);
    ASSERT_FALSE (loop.isValid());
    marker.setLoop (loop);
    const auto image = paintLayer (marker);
    EXPECT_EQ (fullLines (image), (std::vector<int> { 30 }));
    EXPECT_EQ (alphaAt (image, 50, 20), 0);
}

TEST (LoopMarker, ACompleteLoopIsTwoLinesAndATriangleBrighterWhileActive)
{
    LoopMarker marker;
    // The second argument is a length: the loop ends at 200 + 400 = 600 ms, which puts the lines
    // at 20 and 60.
    Loop loop (200.0, 400.0);
    marker.setLoop (loop);
    auto image = paintLayer (marker);
    EXPECT_EQ (fullLines (image), (std::vector<int> { 20, 60 }));
    EXPECT_EQ (image.getPixelAt (21, 20).getRed(), 255);
    // 25 % of 255 is about 64 and 45 % about 115; the tolerance of 2 takes up rounding.
    EXPECT_NEAR (alphaAt (image, 22, 5), 64, 2) << "near full height by the in point, 25 %";
    EXPECT_NEAR (alphaAt (image, 55, 20), 64, 2);
    EXPECT_EQ (alphaAt (image, 58, 2), 0) << "the tip at mid-height";

    loop.setActive (true);
    marker.setLoop (loop);
    image = paintLayer (marker);
    EXPECT_NEAR (alphaAt (image, 22, 5), 115, 2) << "45 % once started";

    // Reversed: the in point is the end, the tip points back to the start.
    loop.setReversed (true);
    marker.setLoop (loop);
    image = paintLayer (marker);
    EXPECT_NEAR (alphaAt (image, 58, 5), 115, 2);
    EXPECT_EQ (alphaAt (image, 22, 2), 0);
}

TEST (LoopMarker, AWindowCuttingTheLoopCutsTheShapeAtItsEdge)
{
    LoopMarker marker;
    marker.setLoop (Loop (200.0, 400.0)); // in 200, out 600
    // The window starts 100 ms into the loop: at its edge three quarters of the loop lie
    // ahead, so the shape is 0.75 of the full height there.
    const auto image = paintLayer (marker, 300.0, 1000.0);
    // The in point at 200 ms lies before the window, so only the out line is left, at (600 - 300)
    // / 10 = 30.
    EXPECT_EQ (fullLines (image), (std::vector<int> { 30 }));
    // Three quarters of 40 rows are 30, centred on row 20: the fill spans about rows 5 to 35, so 7
    // and 32 are painted while 2 and 38 stay empty.
    EXPECT_EQ (alphaAt (image, 0, 2), 0);
    EXPECT_NEAR (alphaAt (image, 0, 7), 64, 2);
    EXPECT_NEAR (alphaAt (image, 0, 32), 64, 2);
    EXPECT_EQ (alphaAt (image, 0, 38), 0);

    EXPECT_EQ (alphaAt (paintLayer (marker, 700.0, 1000.0), 5, 20), 0) << "a loop outside the window draws nothing";
}

TEST (ActiveLoopMarker, FollowsTheDecksLoopItsStartAndItsDirection)
{
    ActiveLoopMarker layer;
    Counter counter;
    layer.addListener (&counter);

    const Loop loop (200.0, 400.0);
    layer.loopChanged (nullptr, 0, loop);
    EXPECT_EQ (layer.getMarker().getLoop(), loop);
    EXPECT_EQ (counter.calls, 1);
    // The same loop again is no change, so the count stays at 1.
    layer.loopChanged (nullptr, 0, loop);
    EXPECT_EQ (counter.calls, 1);

    layer.loopStarted (nullptr, 0);
    EXPECT_TRUE (layer.getMarker().getLoop().isActive());
    layer.loopStarted (nullptr, 0);
    EXPECT_EQ (counter.calls, 2);

    // Passing false reverses the loop. This and the stop below notify once each, taking the count
    // from 2 to 4.
    layer.directionChanged (nullptr, false);
    EXPECT_TRUE (layer.getMarker().getLoop().isReversed());
    layer.loopStopped (nullptr, 0);
    EXPECT_FALSE (layer.getMarker().getLoop().isActive());
    EXPECT_EQ (counter.calls, 4);

    const auto image = paintLayer (layer);
    EXPECT_EQ (fullLines (image), (std::vector<int> { 20, 60 }));
    layer.getMarker().clear();
    EXPECT_EQ (fullLines (paintLayer (layer)), std::vector<int> {});
    // The counter is destroyed before the layer, so it has to be taken off the listener list
    // first.
    layer.removeListener (&counter);
}
