#include <gtest/gtest.h>

#include "orva/ui/components/orva_ImageDisplay.h"

using namespace orva;

TEST (TabledImageDisplay, HonoursTheMarginsAndPlacementOfAnImageDisplay)
{
    juce::Image image (juce::Image::ARGB, 2, 2, false);
    image.clear (image.getBounds(), juce::Colours::white);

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
