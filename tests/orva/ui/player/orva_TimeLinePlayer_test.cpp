// The player's frames come from the frame scheduler's Timer on the real message loop.

#include <gtest/gtest.h>

#include "orva/ui/player/orva_TimeLinePlayer.h"

#include "support/refresh_FrameWatcher.h"

#include <vector>

using namespace orva;

namespace
{
/** A layer that counts preparations and paints a fixed colour. */
class CountingLayer : public TimeLine
{
public:
    // Counts preparations separately from paints, so a test can see whether a change reached the
    // layer at once or waited for a frame.
    int prepared = 0;
    std::vector<TimeRange> windows;

protected:
    void prepareToPaintImpl (const TimeRange& w) override
    {
        ++prepared;
        windows.push_back (w);
    }
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double, double) override
    {
        g.setColour (juce::Colours::green);
        g.fillRect (area);
    }
};

/** Counts one parameter's notifications. */
struct ParameterCounter : TimeViewListener
{
    explicit ParameterCounter (TimeViewParameter p) : parameter (p) {}
    // A view reports its changes of different parameters through this one call, so others are
    // dropped here; otherwise the start and current-time notices of a single move would be added
    // together.
    void timeViewParameterChanged (TimeViewParameter p, double value) override
    {
        if (p == parameter)
        {
            ++calls;
            last = value;
        }
    }
    TimeViewParameter parameter;
    int calls = 0;
    double last = 0.0;
};

// Left edge of the play head. The head is 3 pixels wide and centred on the current time, so this
// is the time's pixel minus 1, which is why the expectations below read 300 - 1 and the like.
int headLeft (TimeLinePlayer& player) { return player.getPlayHead()->getX(); }
} // namespace

TEST (ZoomingRange, DefaultsAndLimits)
{
    const ZoomingRange zoom;
    EXPECT_DOUBLE_EQ (zoom.zoom, 10.0);
    EXPECT_DOUBLE_EQ (zoom.initialZoom, 10.0);
    EXPECT_DOUBLE_EQ (zoom.zoomingFactor, 1.25);
    EXPECT_DOUBLE_EQ (zoom.minimum, 0.1);
    EXPECT_DOUBLE_EQ (zoom.getMaximum(), 100.0);
}

TEST (TimeLinePlayer, ZoomsStepByTheFactorWithinItsLimits)
{
    struct Case
    {
        double start;
        int in, out;
        double expected;
    };
    // Zooming in divides the scale by 1.2 and zooming out multiplies it. Two steps in from 10 give
    // 10 / 1.2 / 1.2 = 6.944; one step out from 90 would be 108 and stops at 100; one step in from
    // 1 would fall below the minimum and stays at 1.
    for (const auto& c : { Case { 10.0, 2, 0, 6.944444444 }, Case { 90.0, 0, 1, 100.0 }, Case { 1.0, 1, 0, 1.0 },
                           Case { 100.0, 0, 3, 100.0 }, Case { 10.0, 1, 1, 10.0 } })
    {
        // The last argument is the span above the minimum, not the maximum itself: 1 + 99 = 100.
        TimeLinePlayer player (ZoomingRange (c.start, 10.0, 1.2, 1.0, 99.0));
        for (int i = 0; i < c.in; ++i)
            player.zoomIn (1.0);
        for (int i = 0; i < c.out; ++i)
            player.zoomOut (1.0);
        EXPECT_NEAR (player.getTimeScale(), c.expected, 1e-6) << c.start;
        // The reset goes to the initial zoom of 10, whatever scale the case started from.
        player.zoomReset();
        EXPECT_DOUBLE_EQ (player.getTimeScale(), 10.0);
    }
}

TEST (TimeLinePlayer, PlacesItsThreePixelHeadOnlyOnceItHasAWidthRoundingHalvesToEven)
{
    TimeLinePlayer player;
    player.setScrollMode (MultiScrollFunction::slidingScroll, 0.5);
    player.setCurrentTime (5000.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), 0) << "no width, no placing";

    // The middle is width / 2, rounded with halves to even, less 1 for the head's centre: 500
    // gives 250 and 249, 501 gives 250.5, so 250 and 249, and 503 gives 251.5, so 252 and 251.
    for (const auto& [width, left] : { std::pair { 500, 249 }, std::pair { 501, 249 }, std::pair { 503, 251 } })
    {
        player.setSize (width, 40);
        EXPECT_EQ (headLeft (player), left) << width;
        EXPECT_EQ (player.getPlayHead()->getWidth(), 3);
        EXPECT_EQ (player.getPlayHead()->getHeight(), 40);
    }
}

TEST (TimeLinePlayer, PlaysSlidingThenPagedThenFixed)
{
    // At 1 ms per pixel and 1000 pixels the window is 1000 ms long, so times inside it read
    // directly as pixels.
    TimeLinePlayer player (ZoomingRange (1.0, 1.0, 1.25, 0.1, 99.9));
    player.setSize (1000, 20);
    EXPECT_EQ (player.getScrollMode(), MultiScrollFunction::slidingScroll);
    // Sliding holds the head at 0.3 of the window: 5000 - 300 = 4700 for the start.
    player.setCurrentTime (5000.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), 300 - 1);
    EXPECT_DOUBLE_EQ (player.getStartTime(), 4700.0);

    player.setScrollMode (MultiScrollFunction::pagedScroll);
    // Paged windows start 100 ms before a multiple of 800 ms. 790 still belongs to the first page,
    // starting at -100, so the head is at 890; 1600 opens the page starting at 1500 and the head
    // falls back to 100.
    player.setCurrentTime (790.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), 890 - 1);
    EXPECT_DOUBLE_EQ (player.getStartTime(), -100.0);
    player.setCurrentTime (1600.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), 100 - 1) << "the window jumps by 80 %";
    EXPECT_DOUBLE_EQ (player.getStartTime(), 1500.0);

    player.setScrollMode (MultiScrollFunction::fixedScroll);
    // A fixed window stays at 0, so the head alone moves, and at time 0 its left edge lies one
    // pixel outside the player.
    player.setCurrentTime (0.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), -1);
    player.setCurrentTime (1000.0);
    player.updatePlayHeadPosition();
    EXPECT_EQ (headLeft (player), 1000 - 1);
    EXPECT_DOUBLE_EQ (player.getStartTime(), 0.0);
}

TEST (TimeLinePlayer, AFrameAppliesEveryChangeOnceAndHeadAndWindowMoveTogether)
{
    refreshtest::FrameWatcher frames;
    CountingLayer layer;
    TimeLinePlayer player (ZoomingRange (10.0, 10.0, 1.25, 0.1, 99.9));
    player.setTimeLine (&layer);
    player.setSize (500, 40);
    // Lets the frames asked for by the set-up go by, so that the counts below come from the three
    // time changes alone.
    ASSERT_TRUE (frames.runFrames (2));

    ParameterCounter innerStart (TimeViewListener::startTimeParameter);
    player.getTimeLineView().addListener (&innerStart);
    layer.prepared = 0;

    player.setCurrentTime (10000.0);
    player.setCurrentTime (10100.0);
    player.setCurrentTime (10200.0);
    // Three time changes with two hooks each make 6 preparations, all before a frame has run.
    EXPECT_EQ (layer.prepared, 6) << "the start and the current-time hooks each prepare the layers at once";
    EXPECT_EQ (innerStart.calls, 0) << "the inner view waits for the frame";
    const int headBefore = headLeft (player);

    ASSERT_TRUE (frames.runFramesUntil ([&] { return innerStart.calls > 0; }));
    EXPECT_EQ (innerStart.calls, 1);
    EXPECT_DOUBLE_EQ (innerStart.last, player.getStartTime());
    // The window is 500 pixels * 10 ms = 5000 ms long and the head stands at 0.3 of it, so the
    // last of the three times gives a start of 10200 - 1500 = 8700.
    EXPECT_DOUBLE_EQ (player.getTimeLineView().getStartTime(), 10200.0 - 0.3 * 5000.0);
    EXPECT_EQ (headLeft (player), 150 - 1);
    EXPECT_EQ (headBefore, 150 - 1) << "sliding keeps the head in place";

    // A zoom reaches the inner view (and the layers' scale) in the next frame.
    player.zoomOut (1.0);
    // Comparing with == is exact here, as 10 * 1.25 = 12.5 has an exact binary form.
    ASSERT_TRUE (frames.runFramesUntil ([&] { return player.getTimeLineView().getTimeScale() == 12.5; }));
    EXPECT_DOUBLE_EQ (layer.getTimeScale(), 12.5);
    EXPECT_DOUBLE_EQ (player.getTimeLineView().getTimeLength(), 500 * 12.5);

    // The counter is declared after the player and dies before it, so it has to be taken off the
    // inner view first.
    player.getTimeLineView().removeListener (&innerStart);
    player.setTimeLine (nullptr);
}

TEST (TimeLinePlayer, ADirectionChangeWaitsForAnotherRequestAndReachesViewAndHead)
{
    refreshtest::FrameWatcher frames;
    TimeLinePlayer player;
    // A fixed window starts at 0 in both directions, so the reversal below changes the direction
    // and does not move the window as well.
    player.setScrollMode (MultiScrollFunction::fixedScroll);
    player.setSize (400, 10);
    ASSERT_TRUE (frames.runFrames (2));

    player.setReversed (true);
    ASSERT_TRUE (frames.runFrames (2));
    EXPECT_FALSE (player.getTimeLineView().isReversed()) << "no frame was asked for";
    // The new time asks for the frame that also carries the waiting direction to the inner view
    // and the head.
    player.setCurrentTime (50.0);
    ASSERT_TRUE (frames.runFramesUntil ([&] { return player.getTimeLineView().isReversed(); }));
    EXPECT_TRUE (dynamic_cast<Reversible*> (player.getPlayHead())->isReversed());
}

TEST (TimeLineView, PaintsItsLineOverItsAreaAndStaysRegisteredWhenSetTwice)
{
    CountingLayer layer;
    TimeLineView view;
    view.setTimeScale (2.0);
    view.setTimeLine (&layer);
    view.setTimeLine (&layer);
    EXPECT_EQ (layer.getNumListeners(), 1);
    // Setting the line also hands it the view's scale, which was set before the layer was
    // attached.
    EXPECT_DOUBLE_EQ (layer.getTimeScale(), 2.0);
    view.setSize (30, 10);
    EXPECT_DOUBLE_EQ (view.getTimeLength(), 60.0);

    // Taken at a scale of 1, so image pixels are view pixels and the two corners checked below
    // show that the line covers the full 30 by 10 area.
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (juce::Colours::green));
    EXPECT_EQ (image.getPixelAt (29, 9), juce::Colour (juce::Colours::green));

    view.setTimeLine (nullptr);
    EXPECT_EQ (layer.getNumListeners(), 0);
}
