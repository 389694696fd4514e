/*
 * Checks the pair of clipping lamps: how they divide the width, which colour a clipped and an
 * unclipped channel show, and what is painted without the program's look and feel. Painting is
 * judged by single pixels of a snapshot, so no window is needed.
 */
#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_StereoClippingIndicator.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

using orva::OrvaLookAndFeel;
using orva::StereoClippingIndicator;

TEST (StereoClippingIndicator, LampsShareTheWidthAroundTheGap)
{
    struct Case { int width, lampWidth, rightX; };
    // Width 24 gives (24 - 2) / 2 = 11 per lamp and a right lamp at 24 - 11 = 13; at 25 the odd
    // pixel widens the gap to 3.
    const Case cases[] = { { 24, 11, 13 }, { 25, 11, 14 }, { 20, 9, 11 }, { 9, 3, 6 } };
    OrvaLookAndFeel lookAndFeel;
    for (const auto& c : cases)
    {
        StereoClippingIndicator lamps;
        lamps.setLookAndFeel (&lookAndFeel);
        lamps.setBounds (0, 0, c.width, 8);
        EXPECT_EQ (lamps.getLampWidth(), c.lampWidth) << c.width;
        EXPECT_EQ (lamps.getRightLampX(), c.rightX) << c.width;
        lamps.setLookAndFeel (nullptr);
    }
}

TEST (StereoClippingIndicator, AClippedChannelShowsTheLitLamp)
{
    const juce::Colour on (0xffff2000), off (0xff0040ff);
    OrvaLookAndFeel lookAndFeel;
    lookAndFeel.setColour (OrvaLookAndFeel::clipLampLitColourId, on);
    lookAndFeel.setColour (OrvaLookAndFeel::clipLampUnlitColourId, off);
    StereoClippingIndicator lamps;
    lamps.setLookAndFeel (&lookAndFeel);
    lamps.setBounds (0, 0, 24, 8);
    // Channel 0 gets no push, so its lamp has to show the initial, unclipped state.
    lamps.setValue (1, 1.0f, 1.0f, 1.0f, true);

    const auto image = lamps.createComponentSnapshot (lamps.getLocalBounds(), false);
    // Sphere centres: the left lamp's at 1 + 4, the right one's at 13 + 1 + 4.
    const auto left = image.getPixelAt (5, 4), right = image.getPixelAt (18, 4);
    EXPECT_GT (left.getBlue(), left.getRed()) << "channel 0 did not clip";
    EXPECT_GT (right.getRed(), right.getBlue()) << "channel 1 clipped";
    EXPECT_EQ (image.getPixelAt (12, 4).getAlpha(), 0) << "nothing between the lamps";
    lamps.setLookAndFeel (nullptr);
}

TEST (StereoClippingIndicator, WithoutPicturesItFillsBlack)
{
    StereoClippingIndicator lamps;
    lamps.setBounds (0, 0, 24, 8);
    const auto image = lamps.createComponentSnapshot (lamps.getLocalBounds(), false);
    // Pixel 12 lies in the gap, which stays transparent when the lamps are drawn.
    EXPECT_EQ (image.getPixelAt (12, 4), orva::ksBlack());
}
