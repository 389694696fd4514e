/*
 * Paints a cue marker, by itself or through the CueMarkerTimeLine that holds it, into a 100 x 60
 * image and reads single pixels to find its line and flag. The default window of 1000 ms makes a
 * column 10 ms, so a marker at 500 ms has its line in column 50. The last test feeds the layer the
 * reports a deck would send and counts the changes it passes on.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_CueMarkerTimeLine.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include "support/timeline_LayerPainting.h"

using namespace orva;

namespace
{
constexpr int width = 100, height = 60;

juce::Image paintLayer (TimeLine& layer, double start = 0.0, double length = 1000.0)
{
    return timelinetest::paintLayer (layer, width, height, start, length);
}

// No ground colour is passed to paintLayer, so any alpha means that something was drawn. Columns
// outside the image count as blank.
bool ink (const juce::Image& image, int x, int y)
{
    return x >= 0 && x < width && image.getPixelAt (x, y).getAlpha() > 0;
}

bool anyInk (const juce::Image& image)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink (image, x, y))
                return true;
    return false;
}

using Counter = timelinetest::ChangeCounter;
} // namespace

TEST (CueMarker, FlagPositionsGiveTheFlagsTopAndHeight)
{
    struct Case
    {
        CueMarker::FlagPosition position;
        IntRange y;
    };
    // The second number is a height, so the flags stack without overlapping: rows 0 to 11, 12 to
    // 21, 22 to 31 and 32 to 41.
    for (const auto& c : { Case { CueMarker::flagPosition0, { 0, 12 } }, Case { CueMarker::flagPosition1, { 12, 10 } },
                           Case { CueMarker::flagPosition2, { 22, 10 } }, Case { CueMarker::flagPosition3, { 32, 10 } } })
        EXPECT_EQ (CueMarker (1, c.position).getFlagY(), c.y);
    EXPECT_TRUE (CueMarker (0, CueMarker::flagPosition0).isVisible());
    EXPECT_FALSE (CueMarker (2, CueMarker::flagPosition0).isVisible());
}

TEST (CueMarker, TheCuePointIsALineWithAnOutlinedFlagPointingThePlayingWay)
{
    CueMarker cue (0, CueMarker::flagPosition0);
    cue.setPosition (500.0, true);
    const auto colour = OrvaLookAndFeel::getCueColour (0);

    auto image = paintLayer (cue);
    EXPECT_EQ (image.getPixelAt (50, 40), colour) << "the line";
    EXPECT_EQ (image.getPixelAt (50, height - 1), colour);
    // The flag is 12 pixels wide from the line on, columns 50 to 61, and 12 high, so rows 0 and 11
    // are its corners.
    EXPECT_EQ (image.getPixelAt (61, 0), colour) << "the outline's top right";
    EXPECT_EQ (image.getPixelAt (61, 11), colour);
    EXPECT_TRUE (ink (image, 52, 6)) << "the triangle's base on the left";
    EXPECT_FALSE (ink (image, 59, 2)) << "narrowing to the right";
    EXPECT_FALSE (ink (image, 45, 6));

    cue.setReversed (true);
    image = paintLayer (cue);
    EXPECT_TRUE (ink (image, 40, 0)) << "left of the line when reversed";
    EXPECT_TRUE (ink (image, 48, 6));
    EXPECT_FALSE (ink (image, 41, 2));
    EXPECT_FALSE (ink (image, 55, 6));
}

TEST (CueMarker, LocatorsAreDarkerWithAHalfShadedNumberedFlagAndHideWhenNotSet)
{
    CueMarker locator (2, CueMarker::flagPosition2);
    locator.setPosition (300.0, true);
    const auto colour = OrvaLookAndFeel::getCueColour (2);
    const auto image = paintLayer (locator);

    // The line is in column 30 and the flag fills rows 22 to 31, so row 45 is below it and row 20
    // above.
    EXPECT_EQ (image.getPixelAt (30, 45), colour.darker (0.9f)) << "the line below the flag";
    EXPECT_FALSE (ink (image, 30, 20)) << "nothing above the flag's top";
    EXPECT_EQ (image.getPixelAt (41, 31), colour.darker (0.9f)) << "the lower half";
    EXPECT_EQ (image.getPixelAt (41, 22), colour.darker (0.4f)) << "the upper half";

    locator.setPosition (300.0, false);
    EXPECT_FALSE (anyInk (paintLayer (locator))) << "a locator not set is hidden inside the window";
}

TEST (CueMarker, IsDrawnUpTo12PixelsOutsideTheRectangle)
{
    CueMarker cue (0, CueMarker::flagPosition0);
    // The flag then covers columns -10 to 1, and its last two are in sight. At -130 ms it would
    // end at column -2, so nothing may be drawn.
    cue.setPosition (-100.0, true); // 10 pixels left
    auto image = paintLayer (cue);
    EXPECT_TRUE (ink (image, 1, 0)) << "the right part of its flag";
    EXPECT_FALSE (ink (image, 2, 30));

    cue.setPosition (-130.0, true);
    EXPECT_FALSE (anyInk (paintLayer (cue)));
}

TEST (CueMarkerTimeLine, FollowsItsCueAndTheDecksDirection)
{
    CueMarkerTimeLine layer (1, CueMarker::flagPosition1);
    Counter counter;
    layer.addListener (&counter);

    layer.cuePositionChanged (nullptr, 2, 700.0, true);
    EXPECT_FALSE (layer.getMarker().isVisible()) << "another cue's report";
    EXPECT_EQ (counter.calls, 0);

    layer.cuePositionChanged (nullptr, 1, 400.0, true);
    EXPECT_TRUE (layer.getMarker().isVisible());
    EXPECT_DOUBLE_EQ (layer.getMarker().getPosition(), 400.0);
    EXPECT_EQ (counter.calls, 1);

    layer.directionChanged (nullptr, false);
    EXPECT_TRUE (layer.getMarker().isReversed());
    EXPECT_TRUE (layer.getMarker().isVisible()) << "a direction change keeps the flag shown";
    EXPECT_EQ (counter.calls, 2);
    // The same direction again changes nothing and must not be reported.
    layer.directionChanged (nullptr, false);
    EXPECT_EQ (counter.calls, 2);

    const auto image = paintLayer (layer);
    // The line is in column 40 and the flag in rows 12 to 21; reversed, it lies to the left, over
    // column 35.
    EXPECT_TRUE (ink (image, 35, 15)) << "painted through its marker, left of the line";

    layer.cuePositionChanged (nullptr, 1, 400.0, false);
    EXPECT_FALSE (anyInk (paintLayer (layer)));
    layer.removeListener (&counter);
}
