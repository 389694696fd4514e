/*
 * Renders image displays holding a plain white picture and reads pixels to find where the picture
 * lands. Stretching to fit makes the picture fill all that the margins leave, so opaque pixels
 * mark the inner area and transparent ones the margins. The tabled kind also draws a black line in
 * its last column.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_ImageDisplay.h"

using namespace orva;

TEST (TabledImageDisplay, HonoursTheMarginsAndPlacementOfAnImageDisplay)
{
    // The image is created uncleared, so the fill on the next line is needed before it is used.
    juce::Image image (juce::Image::ARGB, 2, 2, false);
    image.clear (image.getBounds(), juce::Colours::white);

    // The margins run top, right, bottom, left: in 12 x 6 they leave x from 2 to 6 and y from 1 to
    // 5.
    TabledImageDisplay display (image, 1, 5, 0, 2, juce::RectanglePlacement::stretchToFit);
    display.setSize (12, 6);
    const auto snapshot = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);

    const juce::Colour white (juce::Colours::white), black (juce::Colours::black);
    EXPECT_EQ (snapshot.getPixelAt (2, 1), white) << "inside the margins";
    EXPECT_EQ (snapshot.getPixelAt (6, 5), white);
    EXPECT_EQ (snapshot.getPixelAt (1, 3).getAlpha(), 0) << "left margin";
    EXPECT_EQ (snapshot.getPixelAt (4, 0).getAlpha(), 0) << "top margin";
    EXPECT_EQ (snapshot.getPixelAt (7, 3).getAlpha(), 0) << "right margin";
    EXPECT_EQ (snapshot.getPixelAt (11, 0), black) << "the separator line";
    EXPECT_EQ (snapshot.getPixelAt (11, 5), black);
}

TEST (ImageDisplay, DrawsWithinItsMargins)
{
    juce::Image image (juce::Image::ARGB, 2, 2, false);
    image.clear (image.getBounds(), juce::Colours::white);

    ImageDisplay display (image, 5, 10, 5, 10, juce::RectanglePlacement::stretchToFit);
    display.setSize (100, 50);
    const auto snapshot = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);

    const juce::Rectangle<int> inside (10, 5, 80, 40);
    // Every pixel is compared, so an edge blurred or shifted by the enlargement from 2 x 2 to 80 x
    // 40 fails too.
    for (int y = 0; y < 50; y += 1)
        for (int x = 0; x < 100; x += 1)
            ASSERT_EQ (snapshot.getPixelAt (x, y).getAlpha(), inside.contains (x, y) ? 255 : 0) << x << ", " << y;

    ImageDisplay whole (image, juce::RectanglePlacement::stretchToFit);
    whole.setSize (20, 10);
    const auto all = whole.createComponentSnapshot (whole.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (all.getPixelAt (0, 0), juce::Colour (juce::Colours::white)) << "no margins";
    EXPECT_EQ (all.getPixelAt (10, 5), juce::Colour (juce::Colours::white));
    EXPECT_GT (all.getPixelAt (19, 9).getAlpha(), 250) << "up to the far corner, less the resampling";
}
