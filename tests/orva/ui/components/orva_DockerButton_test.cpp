/*
 * Paints a DockerButton into an image and probes single pixels, once for each combination of the
 * over and down flags. The button's paintButton is called directly, so the flags are just what the
 * test passes and no window or mouse takes part.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_DockerButton.h"

using orva::DockerButton;

namespace
{
// The image starts fully transparent, so each alpha read back comes from the button's own drawing.
juce::Image paint (DockerButton& button, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, over, down);
    return image;
}
} // namespace

TEST (DockerButton, DrawsACentredRightPointingTriangleUnderItsWashes)
{
    DockerButton button ("docker");
    button.setSize (10, 30); // s = 8: the triangle (1, 7), (1, 23), (9, 15)
    // With both flags set, 130 is what two layers of 30 percent leave: 1 - 0.7 * 0.7 = 0.51 of
    // 255.
    const struct { bool over, down; int washAlpha; } states[] = {
        { false, false, 0 }, { true, false, 77 }, { false, true, 77 }, { true, true, 130 },
    };
    for (const auto& s : states)
    {
        const auto image = paint (button, s.over, s.down);
        EXPECT_EQ (image.getPixelAt (2, 15).withAlpha ((juce::uint8) 255), juce::Colours::lightgrey) << s.over << s.down;
        EXPECT_EQ (image.getPixelAt (2, 15).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (4, 12).getAlpha(), 255) << "inside, above the middle";
        EXPECT_EQ (image.getPixelAt (4, 18).getAlpha(), 255) << "inside, below the middle";
        EXPECT_NEAR (image.getPixelAt (8, 2).getAlpha(), s.washAlpha, 1) << "outside the triangle: the wash only";
        EXPECT_NEAR (image.getPixelAt (0, 28).getAlpha(), s.washAlpha, 1);
        // At x = 8 the upper edge has come down to y = 14, so y = 8 is outside the triangle though
        // inside its bounding box.
        EXPECT_NEAR (image.getPixelAt (8, 8).getAlpha(), s.washAlpha, 1) << "the slanted edge";
        if (s.washAlpha > 0)
            EXPECT_EQ (image.getPixelAt (8, 2).withAlpha ((juce::uint8) 255), juce::Colours::white);
    }
}
