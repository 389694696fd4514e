/*
 * Renders a play head to an image and checks its pixels: a faint fill with a full-colour line in
 * the middle, the same in either direction.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_PlayHead.h"

using namespace orva;

TEST (PlayHead, ItsAreaAtAThirdOfTheAlphaAndAFullColourLineInTheMiddle)
{
    // An odd and an even width: the line falls on width / 2, so column 10 of 21 and column 4 of 8.
    for (int width : { 21, 8 })
    {
        PlayHead head;
        EXPECT_EQ (head.getColour(), juce::Colour (juce::Colours::white));
        // Both start as true, so a call that wrote nothing would fail the checks.
        bool self = true, children = true;
        head.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        const juce::Colour colour (200, 40, 10);
        head.setColour (colour);
        head.setSize (width, 12);
        const auto image = head.createComponentSnapshot (head.getLocalBounds(), true, 1.0f);

        const auto faint = colour.withMultipliedAlpha (0.33f);
        const int middle = width / 2;
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = image.getPixelAt (x, 6);
            if (x == middle)
            {
                EXPECT_EQ (pixel, colour) << width;
                EXPECT_EQ (image.getPixelAt (x, 0), colour);
                EXPECT_EQ (image.getPixelAt (x, 11), colour);
            }
            else
            {
                EXPECT_NEAR (pixel.getAlpha(), faint.getAlpha(), 1) << x;
                // At an alpha of about 84 the stored red is premultiplied, so one step of it is
                // worth about 3 when read back.
                EXPECT_NEAR (pixel.getRed(), colour.getRed(), 3) << x;
            }
        }
    }
}

TEST (PlayHead, DrawsTheSameInBothDirections)
{
    PlayHead head;
    head.setSize (10, 10);
    const auto forward = head.createComponentSnapshot (head.getLocalBounds(), true, 1.0f);
    head.setReversed (true);
    const auto backward = head.createComponentSnapshot (head.getLocalBounds(), true, 1.0f);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ (forward.getPixelAt (x, 5), backward.getPixelAt (x, 5));
}
