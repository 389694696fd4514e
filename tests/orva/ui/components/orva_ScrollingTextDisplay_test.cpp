/*
 * Checks a text display that scrolls titles too wide for it, in a wrap-around and a back-and-forth
 * mode. Position is a function of frame time, so most tests pass made-up times to offsetAt and
 * compare the result with wrapPosition. The pause and new-text tests sleep and run real frames
 * through RefreshManager, because there the display has to pick up the current frame time itself.
 * The last tests cover the speed, mode and mouse controls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orva/ui/components/orva_ScrollingTextDisplay.h"
#include "orva/ui/utility/orva_RefreshManager.h"
#include "support/ui_MouseEvents.h"

using namespace orva;

namespace
{
const juce::String longText = "A track title far too long for a small deck panel";

// Fixes the font, the colours and a 100 by 20 size, so widths are repeatable. White on a
// transparent background lets the tests find text by alpha alone.
struct Display : ScrollingTextDisplay
{
    explicit Display (ScrollMode mode = defaultScrollMode, int width = 100) : ScrollingTextDisplay (mode)
    {
        setKindFont (mainFontKind, juce::Font ("DejaVu Sans", 13.5f, juce::Font::plain));
        setKindColour (backgroundColourKind, juce::Colours::transparentBlack);
        setKindColour (mainColourKind, juce::Colours::white);
        setSize (width, 20);
    }

    // Runs a refresh as if a frame came at that time, then reads the offset it produced.
    int offsetAt (double frameTime)
    {
        refreshNow (frameTime);
        return getScrollOffset();
    }

    int imageWidth() const { return getTextImage().getWidth(); }
};

// Position in mode 0 at `elapsed` ms of movement, from the speed alone.
int wrapPosition (double elapsed, double speed, int imageWidth)
{
    // For 10250 ms at 40 pixels a second and a 400 pixel image, 410 wraps to 10. The remainder is
    // taken before rounding, so 399.7 gives 400 and not 0.
    return static_cast<int> (std::nearbyint (std::fmod (elapsed * speed / 1000.0, imageWidth)));
}

// Returns the time of the frame it ran, so a test can go on counting from the same clock as the
// displays.
double runFrame()
{
    auto* manager = RefreshManager::getInstance();
    manager->refreshNow();
    return manager->getLastFrameTime();
}

int litPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return count;
}
} // namespace

TEST (ScrollingTextDisplay, AFittingTextIsCentredAndStill)
{
    Display display (ScrollingTextDisplay::wrapAroundMode, 200);
    display.setText ("Hi");

    EXPECT_EQ (display.imageWidth(), 200);
    EXPECT_FALSE (display.textNeedsScrolling());
    EXPECT_FALSE (display.shouldScroll());
    EXPECT_FALSE (display.isAnimated());
    // 5000 ms is well past the standstill, so a text that wrongly scrolled would have moved by
    // now.
    EXPECT_EQ (display.offsetAt (display.getLastFrameTime() + 5000.0), 0);

    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    EXPECT_GT (litPixels (image, { 90, 0, 20, 20 }), 5);
    EXPECT_EQ (litPixels (image, { 0, 0, 85, 20 }), 0);
    EXPECT_EQ (litPixels (image, { 115, 0, 85, 20 }), 0);
}

TEST (ScrollingTextDisplay, ALongTextStandsForAMomentThenMovesAtItsSpeed)
{
    Display display;
    const double t0 = display.getLastFrameTime();
    display.setText (longText);

    const int width = display.imageWidth();
    // The image of a long text is 20 pixels wider than the text, which leaves a gap before the
    // next copy.
    ASSERT_EQ (width, display.getKindFont (Typeset::mainFontKind).getStringWidth (longText) + 20);
    EXPECT_TRUE (display.shouldScroll());
    EXPECT_TRUE (display.isAnimated());

    const double start = t0 + 1500.0;
    // The time for one full image width at the default 40 pixels a second; an image of 300 pixels
    // takes 7500 ms.
    const double cycle = width / 40.0 * 1000.0;
    // These cover the standstill and its last millisecond, the start, 10 and 40 pixels of
    // movement, and both sides of the wrap. 10 ms before the end the offset is 0.4 short of the
    // width and rounds up to it; 250 ms into the next cycle it is 10.
    const double times[] = { 0.0, 1499.0, 1500.0, 1750.0, 2500.0, 1500.0 + cycle * 0.75, 1500.0 + cycle - 10.0, 1500.0 + cycle + 250.0 };
    int largest = 0;
    for (double t : times)
    {
        const int expected = t < 1500.0 ? 0 : wrapPosition (t0 + t - start, 40.0, width);
        const int position = display.offsetAt (t0 + t);
        EXPECT_EQ (position, expected) << "at " << t << " ms";
        largest = juce::jmax (largest, position);
    }
    EXPECT_GT (largest, width - 2) << "mode 0 runs up to the image width";
    // Asking for an earlier time again gives its offset again, so the position hangs on the frame
    // time and not on how many refreshes came before.
    EXPECT_EQ (display.offsetAt (t0 + 2500.0), 40) << "40 pixels in the first second of movement";
}

TEST (ScrollingTextDisplay, BackAndForthSwingsBetweenBothEnds)
{
    Display display (ScrollingTextDisplay::backAndForthMode);
    const double t0 = display.getLastFrameTime();
    display.setText (longText);

    // At this offset the image's right edge meets the display's right edge, so swinging further
    // would show nothing new.
    const int travel = display.imageWidth() - display.getWidth();
    // The cycle lasts as long as in mode 0, although here it covers the travel twice, out and
    // back.
    const double cycle = display.imageWidth() / 40.0 * 1000.0;
    const double start = t0 + 1500.0;
    EXPECT_EQ (display.offsetAt (start), 0);
    EXPECT_EQ (display.offsetAt (start + cycle * 0.25), static_cast<int> (std::nearbyint (travel * 0.5)));
    EXPECT_EQ (display.offsetAt (start + cycle * 0.5), travel);
    EXPECT_EQ (display.offsetAt (start + cycle * 0.999), 0);
}

TEST (ScrollingTextDisplay, TheSecondCopyFillsTheGapOnTheRight)
{
    Display display;
    display.setText (longText);
    const auto& text = display.getTextImage();
    const int width = display.imageWidth();
    const double cycle = width / 40.0 * 1000.0;
    // Near the end of a cycle: only the image's tail is left of the right edge.
    const int position = display.offsetAt (display.getLastFrameTime() + 1500.0 + cycle * (1.0 - 60.0 / width));
    // The offset is about width - 60, so the image's tail covers columns 0 to 59 and the remaining
    // 40 are left for the second copy.
    ASSERT_GT (position, width - display.getWidth());

    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < display.getWidth(); ++x)
        {
            // Column x shows image column x + position, wrapped at the width. Only columns from
            // width - position onwards belong to the second copy, and only those are counted as
            // lit.
            const auto expected = text.getPixelAt ((x + position) % width, y).getAlpha();
            ASSERT_NEAR (image.getPixelAt (x, y).getAlpha(), expected, 1) << x << ", " << y;
            lit += (x >= width - position && expected > 128) ? 1 : 0;
        }
    EXPECT_GT (lit, 20) << "the text's start re-enters from the right";
}

TEST (ScrollingTextDisplay, AResumedTextGoesOnFromWhereItStopped)
{
    Display paused, reference;
    // Both texts are set after the same frame, so the two displays run in step until one is
    // paused.
    runFrame();
    paused.setText (longText);
    reference.setText (longText);

    juce::Thread::sleep (1700); // past the standstill, so the text is moving when paused
    const double stop = runFrame();
    const int atStop = paused.offsetAt (stop);
    EXPECT_GT (atStop, 0);
    paused.stopScrolling();
    EXPECT_FALSE (paused.isAnimated());

    juce::Thread::sleep (300);
    const double resume = runFrame();
    paused.startScrolling();
    EXPECT_TRUE (paused.isAnimated());
    EXPECT_EQ (paused.offsetAt (resume), atStop);
    // The 300 ms pause has dropped out: a second after resuming, the paused text is where the
    // other one is a second after the stop.
    EXPECT_EQ (paused.offsetAt (resume + 1000.0), reference.offsetAt (stop + 1000.0));
}

TEST (ScrollingTextDisplay, ANewTextStartsFromItsBeginning)
{
    Display display;
    runFrame();
    display.setText (longText);
    juce::Thread::sleep (1800); // the first text has moved a while
    const double now = runFrame();
    ASSERT_GT (display.offsetAt (now), 0);

    // The new text takes the last frame time as its start, so the 1.5 seconds count from now and
    // 500 ms of movement, or 20 pixels, are due at 2000 ms.
    display.setText ("Another title, also too long for the panel");
    const int width = display.imageWidth();
    EXPECT_EQ (display.offsetAt (now + 1499.0), 0) << "stands at 0 for 1.5 s";
    EXPECT_EQ (display.offsetAt (now + 1500.0), 0);
    EXPECT_EQ (display.offsetAt (now + 2000.0), wrapPosition (500.0, 40.0, width));
}

TEST (ScrollingTextDisplay, APausedDisplayStaysPausedWithANewText)
{
    Display display;
    display.setText (longText);
    display.stopScrolling();

    display.setText ("Some other rather long title for the deck");
    EXPECT_TRUE (display.isPaused());
    EXPECT_FALSE (display.isAnimated());
    EXPECT_FALSE (display.shouldScroll());
    // Being too wide is a property of the text and holds while paused; shouldScroll also takes the
    // pause into account.
    EXPECT_TRUE (display.textNeedsScrolling());

    display.startScrolling();
    EXPECT_TRUE (display.isAnimated());
    const double now = display.getLastFrameTime();
    EXPECT_EQ (display.offsetAt (now), 0) << "starts from 0 when resumed";
    // A full second of movement is expected, 40 pixels, so resuming does not wait through the
    // standstill again.
    EXPECT_EQ (display.offsetAt (now + 1000.0), wrapPosition (1000.0, 40.0, display.imageWidth()));
}

TEST (ScrollingTextDisplay, AHugeTitleGivesABoundedImage)
{
    Display display;
    display.setText (juce::String::repeatedString ("W", 20000));
    const int huge = display.imageWidth();

    Display capped;
    // The cut text ends in an ellipsis that counts towards the limit, so one W fewer plus that
    // character has to give the same width as the huge title.
    capped.setText (juce::String::repeatedString ("W", ScrollingTextDisplay::maximumRenderedLength - 1) + juce::String::charToString (0x2026));
    EXPECT_EQ (huge, capped.imageWidth());
    EXPECT_LT (huge, 600 * 20);
}

TEST (ScrollingTextDisplay, TheWheelChangesTheSpeedInSteps)
{
    struct Case
    {
        double speed;
        float dy;
        double expected;
    };
    // The results fit a step of ten times dy, held between 1 and 10: 0.05 gives 1, 0.5 gives 5 and
    // 3.0 gives 10. A dy of 0 counts as upwards, and the speed itself stays within 1 and 1000.
    const Case cases[] = {
        { 40.0, 0.05f, 41.0 }, { 40.0, 0.5f, 45.0 }, { 40.0, 3.0f, 50.0 }, { 40.0, 0.0f, 41.0 },
        { 40.0, -0.05f, 39.0 }, { 40.0, -3.0f, 30.0 }, { 995.0, 3.0f, 1000.0 }, { 4.0, -3.0f, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScrollingTextDisplay::getSpeedAfterWheel (c.speed, c.dy), c.expected) << c.speed << " " << c.dy;

    Display display;
    display.setText (longText);
    display.setScrollSpeed (80.0);
    const double now = display.getLastFrameTime();
    // The phase counts in whole cycles, so its frequency is pixels a second divided by the pixels
    // in a cycle.
    EXPECT_EQ (display.getWrapPhase().frequency, 80.0 / display.imageWidth());
    EXPECT_EQ (display.offsetAt (now + 1000.0), 80) << "re-anchored at the last frame time, the standstill included";
}

TEST (ScrollingTextDisplay, ClicksPauseAndDoubleClicksSwitchTheMode)
{
    Display display;
    display.setText (longText);
    display.toggleScrolling();
    EXPECT_TRUE (display.isPaused());
    display.toggleScrolling();
    EXPECT_FALSE (display.isPaused());
    EXPECT_TRUE (display.isAnimated());

    display.toggleScrollMode();
    EXPECT_EQ (display.getScrollMode(), ScrollingTextDisplay::backAndForthMode);
    display.toggleScrollMode();
    EXPECT_EQ (display.getScrollMode(), ScrollingTextDisplay::wrapAroundMode);
}

TEST (ScrollingTextDisplay, DraggingMovesTheTextAndAClickPauses)
{
    Display display;
    display.setText (longText);
    const double start = display.getLastFrameTime() + 1500.0;
    const int width = display.imageWidth();

    // 30 pixels to the left in mode 0: 30 / component width of a cycle further on.
    display.mouseDown (uitest::mouseEvent (display, { 60.0f, 10.0f }, { 60.0f, 10.0f }, 1, false));
    display.mouseDrag (uitest::mouseEvent (display, { 30.0f, 10.0f }, { 60.0f, 10.0f }, 1, true));
    // 30 of the 100 pixel width is 0.3 of a cycle. Both phases move, so the drag still holds after
    // a change of mode.
    EXPECT_DOUBLE_EQ (display.getWrapPhase().offset, 0.3);
    EXPECT_DOUBLE_EQ (display.getSwingPhase().offset, 0.3);
    // No movement time has passed at start, so the offset comes from the drag alone. It is 0.3 of
    // the image width, which is more than the 30 pixels dragged.
    EXPECT_EQ (display.offsetAt (start), static_cast<int> (std::nearbyint (0.3 * width)));
    display.mouseUp (uitest::mouseEvent (display, { 30.0f, 10.0f }, { 60.0f, 10.0f }, 1, true));
    EXPECT_FALSE (display.isPaused()) << "a drag is no click";

    display.mouseUp (uitest::mouseEvent (display, { 30.0f, 10.0f }, { 30.0f, 10.0f }, 1, false));
    EXPECT_TRUE (display.isPaused());
    display.mouseDoubleClick (uitest::mouseEvent (display, { 30.0f, 10.0f }, { 30.0f, 10.0f }, 2, false));
    EXPECT_EQ (display.getScrollMode(), ScrollingTextDisplay::backAndForthMode);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    display.mouseWheelMove (uitest::mouseEvent (display, { 30.0f, 10.0f }, { 30.0f, 10.0f }, 0, false), wheel);
    EXPECT_EQ (display.getScrollSpeed(), 45.0);
}
