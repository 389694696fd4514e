/*
 * Covers the colour and image helpers: shading a colour, averaging two, masking one image by
 * another and darkening a picture without filling its transparent parts. Inputs are images of a
 * few pixels with one pixel per case, and expected values are exact except where blending may
 * round by one.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_GraphicsTools.h"

using namespace orva;

TEST (GraphicsTools, TonesAndBlends)
{
    const juce::Colour c (0x80336699);
    EXPECT_EQ (getColourTone (c, 1.0f, 1.0f, 0.5f), c);
    EXPECT_EQ (getColourTone (c, 0.5f, 1.0f, 0.0f), c.darker (0.5f));
    EXPECT_EQ (getColourTone (c, 1.0f, 0.5f, 1.0f), c.brighter (0.5f));
    // The last argument runs from darkest at 0 through unchanged at 0.5 to brightest at 1. A
    // position of 0.25 is halfway to the dark end, so half of the amount 1.0 applies: darker
    // (0.5).
    EXPECT_EQ (getColourTone (c, 1.0f, 1.0f, 0.25f), c.darker (0.5f));

    const auto blended = blendColours (juce::Colour ((juce::uint8) 1, 2, 3, 0.2f), juce::Colour ((juce::uint8) 2, 3, 4, 0.6f));
    // The averages are 1.5, 2.5 and 3.5; halves go to the even neighbour, giving 2, 2 and 4. The
    // alphas average to (0.2 + 0.6) / 2 = 0.4.
    EXPECT_EQ (blended.getRed(), 2);
    EXPECT_EQ (blended.getGreen(), 2);
    EXPECT_EQ (blended.getBlue(), 4);
    EXPECT_EQ (blended.getAlpha(), juce::Colour ((juce::uint8) 0, 0, 0, 0.4f).getAlpha());
}

TEST (GraphicsTools, MaskingScalesEveryChannelByTheMasksComplement)
{
    juce::Image source (juce::Image::ARGB, 3, 1, false);
    source.setPixelAt (0, 0, juce::Colour (0xFFC08040));
    source.setPixelAt (1, 0, juce::Colour (0xFFC08040));
    source.setPixelAt (2, 0, juce::Colour (0xFFC08040));
    juce::Image mask (juce::Image::ARGB, 3, 1, true);
    mask.setPixelAt (1, 0, juce::Colours::black);                              // opaque
    mask.setPixelAt (2, 0, juce::Colours::black.withAlpha ((juce::uint8) 128)); // t = 128
    juce::Image destination (juce::Image::ARGB, 3, 1, true);

    applyMaskTo (source, mask, destination);
    // The stored words are read directly because getPixelAt would undo the premultiplication by
    // alpha. For red, 0xC0 is 192, and 192 * 128 / 256 = 96, or 0x60.
    const juce::Image::BitmapData data (destination, 0, 0, 3, 1);
    auto raw = [&] (int x) { return *reinterpret_cast<const juce::uint32*> (data.getPixelPointer (x, 0)); };
    EXPECT_EQ (raw (0), 0xFFC08040u) << "a transparent mask copies";
    EXPECT_EQ (raw (1), 0u) << "an opaque mask clears";
    EXPECT_EQ (raw (2), 0x7F604020u) << "every channel times 128, shifted by 8 (alpha 255 gives 127)";
}

TEST (GraphicsTools, MaskingTouchesOnlyTheAreaTheThreeImagesShare)
{
    juce::Image source (juce::Image::ARGB, 8, 8, false);
    source.clear (source.getBounds(), juce::Colours::white);
    juce::Image mask (juce::Image::ARGB, 4, 8, true);
    juce::Image destination (juce::Image::ARGB, 8, 4, false);
    destination.clear (destination.getBounds(), juce::Colours::blue);

    applyMaskTo (source, mask, destination);
    // The three sizes overlap in 4 by 4 pixels, so (3, 3) is the last one written. The clear mask
    // copies the source's white there.
    EXPECT_EQ (destination.getPixelAt (3, 3), juce::Colour (juce::Colours::white));
    EXPECT_EQ (destination.getPixelAt (4, 0), juce::Colour (juce::Colours::blue)) << "beyond the mask: untouched";
}

TEST (GraphicsTools, ABlackOverlayDarkensThePictureAndLeavesItsGroundClear)
{
    juce::Image picture (juce::Image::ARGB, 3, 1, true);
    picture.setPixelAt (0, 0, juce::Colour (0xFFC08040));
    picture.setPixelAt (2, 0, juce::Colour (0xFFC08040).withAlpha ((juce::uint8) 128));
    const juce::Image rgb (juce::Image::RGB, 2, 2, false);

    for (float alpha : { 0.12f, 0.25f })
    {
        SCOPED_TRACE (alpha);
        const auto darkened = withBlackOverlay (picture, alpha);
        ASSERT_EQ (darkened.getBounds(), picture.getBounds());
        // At alpha 0.25 the red of 192 drops to about 144; the checks allow one step for rounding.
        const auto expected = juce::Colour (0xFFC08040).interpolatedWith (juce::Colours::black, alpha);
        const auto opaque = darkened.getPixelAt (0, 0);
        EXPECT_EQ (opaque.getAlpha(), 255);
        EXPECT_NEAR (opaque.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (opaque.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (opaque.getBlue(), expected.getBlue(), 1);
        EXPECT_EQ (darkened.getPixelAt (1, 0).getAlpha(), 0) << "the transparent ground stays clear";
        EXPECT_LT (darkened.getPixelAt (2, 0).getRed(), 0xC0) << "a half-clear pixel darkens too";
        // juce::Image shares its pixels between copies, so drawing into the argument would show up
        // here.
        EXPECT_EQ (picture.getPixelAt (0, 0), juce::Colour (0xFFC08040)) << "the original is left alone";

        // An RGB picture has no alpha channel, yet the result has one.
        EXPECT_EQ (withBlackOverlay (rgb, alpha).getFormat(), juce::Image::ARGB);
    }
    // A null image gives a null image back.
    EXPECT_FALSE (withBlackOverlay (juce::Image(), 0.12f).isValid());
}
