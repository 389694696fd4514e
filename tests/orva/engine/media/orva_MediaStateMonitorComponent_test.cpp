/*
 * Checks which content a table cell shows for a media state, and that the icons and the column
 * separator are really painted. The cell picks its content from the state number: an icon in a
 * TabledImageDisplay, a progress bar, or nothing. The painting tests render a component into an
 * in-memory image and read single pixels, so they need no window. The last test covers
 * TabledImageDisplay by itself, without an icon.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/engine/media/orva_MediaStateImages.h"
#include "orva/engine/media/orva_MediaStateMonitorComponent.h"
#include "orva/ui/components/orva_ImageDisplay.h"

using namespace orva;

TEST (MediaStateMonitorComponent, ShowsTheContentOfItsState)
{
    struct Case
    {
        int type;
        bool image, progressBar;
    };

    // 7 is none of the named states and must give an empty cell, just like unknownState and
    // filePresent.
    const Case cases[] = {
        { MediaStateMonitor::unknownState, false, false },
        { MediaStateMonitor::fileMissing, true, false },
        { MediaStateMonitor::filePresent, false, false },
        { MediaStateMonitor::fileOk, true, false },
        { MediaStateMonitor::fileAnalysed, true, false },
        { MediaStateMonitor::beingAnalysed, false, true },
        { 7, false, false },
    };

    double progress = 0.25;

    for (auto& c : cases)
    {
        MediaStateMonitorComponent cell (c.type, progress);
        cell.setSize (40, 20);

        EXPECT_EQ (cell.getType(), c.type);
        EXPECT_EQ (cell.contentIsProgressBar(), c.progressBar) << c.type;
        EXPECT_EQ (dynamic_cast<TabledImageDisplay*> (cell.getContent()) != nullptr, c.image) << c.type;
        EXPECT_EQ (cell.getContent() == nullptr, ! c.image && ! c.progressBar) << c.type;

        if (auto* content = cell.getContent())
        {
            EXPECT_TRUE (content->isVisible());
            // The bar keeps 2 pixels free on each side, 40 - 2 * 2 = 36 by 20 - 2 * 2 = 16, while
            // an image display fills the cell.
            EXPECT_EQ (content->getBounds(), c.progressBar ? juce::Rectangle<int> (2, 2, 36, 16)
                                                           : juce::Rectangle<int> (0, 0, 40, 20)) << c.type;
            if (c.image)
            {
                // Both flags start as true, so a false can only come from the call. Icons let
                // clicks through to what lies beneath them.
                bool clicks = true, childClicks = true;
                content->getInterceptsMouseClicks (clicks, childClicks);
                EXPECT_FALSE (clicks) << c.type;
            }
        }
    }
}

TEST (MediaStateMonitorComponent, ImagesAreSixteenPixelIconsOfTheirOwn)
{
    const auto warning = MediaStateImages::getWarningImage();
    const auto ok = MediaStateImages::getOkImage();

    ASSERT_TRUE (warning.isValid());
    ASSERT_TRUE (ok.isValid());
    EXPECT_EQ (warning.getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
    EXPECT_EQ (ok.getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
    EXPECT_GT (warning.getPixelAt (8, 12).getAlpha(), 0);      // drawn, not blank
    EXPECT_EQ (warning.getPixelAt (0, 0).getAlpha(), 0);       // outside the triangle
    EXPECT_NE (warning.getPixelAt (3, 13), ok.getPixelAt (3, 13));
    // juce compares images by their shared pixel data, not by their pixels, so equality here means
    // that the same image was handed out again.
    EXPECT_EQ (MediaStateImages::getOkImage(), ok);            // drawn once, then cached
}

TEST (MediaStateMonitorComponent, CellsDrawTheImageAndTheColumnSeparator)
{
    double progress = 0.0;
    MediaStateMonitorComponent cell (MediaStateMonitor::fileAnalysed, progress);
    cell.setSize (40, 16);

    juce::Image canvas (juce::Image::ARGB, 40, 16, true);
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::white);
        // The second argument makes juce ignore the component's own alpha and paint it opaque.
        cell.paintEntireComponent (g, true);
    }

    // The separator at the right edge, black, over the full height.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ (canvas.getPixelAt (39, y), juce::Colour (juce::Colours::black)) << y;

    // The OK mark, centred: green in the middle, white far from it.
    const auto centre = canvas.getPixelAt (14, 8);
    // An icon 16 wide, centred in 40 at its own size, covers x = 12 to 27, so x = 14 lies inside
    // the mark and x = 2 outside.
    EXPECT_GT (centre.getGreen(), 150);
    EXPECT_LT (centre.getRed(), 100);
    EXPECT_EQ (canvas.getPixelAt (2, 8), juce::Colour (juce::Colours::white));
}

TEST (TabledImageDisplay, DrawsItsLineInItsColour)
{
    // An invalid image and zero margins leave the separator as the only thing to paint.
    TabledImageDisplay display { juce::Image(), 0, 0, 0, 0, juce::RectanglePlacement::centred };
    EXPECT_EQ (display.getLineColour(), juce::Colour (juce::Colours::black));
    bool clicks = true, childClicks = true;
    display.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    display.setLineColour (juce::Colours::red);
    display.setSize (10, 5);

    juce::Image canvas (juce::Image::ARGB, 10, 5, true);
    {
        juce::Graphics g (canvas);
        display.paintEntireComponent (g, true);
    }

    // The line is one pixel wide at x = width - 1 = 9; its neighbour at x = 8 must stay
    // transparent.
    EXPECT_EQ (canvas.getPixelAt (9, 2), juce::Colour (juce::Colours::red));
    EXPECT_EQ (canvas.getPixelAt (8, 2).getAlpha(), 0);
}
