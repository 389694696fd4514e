/*
 * Checks that a text component keeps its height at one row per line, whatever height it is given,
 * until automatic height is turned off, and that it draws each line centred in its own row. The
 * first test reads sizes after each change; the second counts inked pixels in a snapshot, row by
 * row.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_RenderedText.h"

using namespace orva;

namespace
{
int darkPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts by alpha and not by colour, which works because the snapshot is transparent wherever
    // nothing is drawn.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return count;
}
} // namespace

TEST (RenderedText, ItsHeightIsOneRowPerLine)
{
    RenderedText text;
    text.setSize (80, 5);
    text.setKindFont (Typeset::mainFontKind, juce::Font ("DejaVu Sans", 13.5f, juce::Font::plain));
    EXPECT_EQ (text.getRowHeight(), 14);
    EXPECT_EQ (text.getHeight(), 14) << "an empty text is one row";

    text.setText ("one\ntwo\nthree");
    // Three lines at 14 pixels a row; the height of 5 set at the start plays no part.
    EXPECT_EQ (text.getHeight(), 42);
    EXPECT_EQ (text.getWidth(), 80) << "the width is kept";

    text.setText ("a\r\nb");
    EXPECT_EQ (text.getNumLines(), 3) << "CR LF makes an empty line between them";
    EXPECT_EQ (text.getHeight(), 42);

    text.setSize (120, 3);
    EXPECT_EQ (text.getHeight(), 42) << "a resize keeps the rows' height";
    EXPECT_EQ (text.getWidth(), 120);

    text.setKindFont (Typeset::secondFontKind, juce::Font (40.0f));
    EXPECT_EQ (text.getHeight(), 42) << "font kind 1 changes nothing";

    text.setAutomaticHeight (false);
    text.setSize (120, 100);
    EXPECT_EQ (text.getHeight(), 100);
}

TEST (RenderedText, EachLineIsCentredInItsRow)
{
    RenderedText text;
    text.setKindFont (Typeset::mainFontKind, juce::Font ("DejaVu Sans", 13.5f, juce::Font::plain));
    text.setSize (90, 1);
    text.setText ("W\n\nWWW");
    const auto image = text.createComponentSnapshot (text.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getHeight(), 42);

    EXPECT_GT (darkPixelsIn (image, { 0, 0, 90, 14 }), 5);
    EXPECT_EQ (darkPixelsIn (image, { 0, 14, 90, 14 }), 0) << "the empty middle line";
    EXPECT_GT (darkPixelsIn (image, { 0, 28, 90, 14 }), darkPixelsIn (image, { 0, 0, 90, 14 }) * 2);
    EXPECT_EQ (darkPixelsIn (image, { 0, 0, 30, 14 }), 0) << "one W stays in the middle";
    EXPECT_EQ (darkPixelsIn (image, { 60, 0, 30, 14 }), 0);
    // Only fully opaque pixels are compared, as the smoothed edges of the glyphs are partly
    // transparent.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 90; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (juce::Colours::black)) << x << ", " << y;
}
