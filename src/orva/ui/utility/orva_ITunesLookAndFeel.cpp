/*
 * Paints scroll bars, tree triangles, resizer bars and table headers in greys and gradients, and
 * sets the colours that other widgets look up by id. The constructor fills that colour table once.
 * The draw methods take their colours from literals in their bodies instead and keep no state
 * between calls, so changing the table does not recolour them. Their geometry is worked out anew
 * from the arguments each time.
 */
#include "orva/ui/utility/orva_ITunesLookAndFeel.h"

#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
ITunesLookAndFeel::ITunesLookAndFeel()
{
    const juce::Colour blue (selectionBlue), darkGrey (0xFF555555), lightGrey (0xFFD3D3D3), white (0xFFFFFFFF),
        black (0xFF000000), orange (0xFFFFA500), transparentWhite (0x00FFFFFF), transparentBlack (0x00000000);

    const std::pair<int, juce::Colour> colours[] = {
        { 0x1000100, blue }, { 0x1000101, darkGrey }, { 0x1000102, white },
        { 0x1000200, white }, { 0x1000201, black }, { 0x1000202, blue }, { 0x1000203, black },
        { 0x1000204, black }, { 0x1000205, transparentWhite }, { 0x1000206, juce::Colour (0xFF81AED5) },
        { 0x1000207, transparentWhite }, { 0x1000281, ksLightGrey() }, { 0x1000300, juce::Colour (0xFFE9E9E9) },
        { 0x1000500, ksLightGrey() }, { 0x1000501, transparentBlack },
        { 0x1000540, ksBlack().brighter (0.2f) }, { 0x1000541, ksOrange() },
        { 0x1000600, ksBlack() }, { 0x1000601, black }, { 0x1000700, white }, { 0x1000800, black }, { 0x1000900, blue },
        { 0x1000a00, black }, { 0x1000b00, white }, { 0x1000c00, blue }, { 0x1000d00, blue },
        { 0x1001300, ksBlack() }, { 0x1001310, ksOrange() }, { 0x1001311, ksOrange() },
        { 0x1001400, darkGrey }, { 0x1001700, ksOrange() },
        { 0x1001b00, orange }, { 0x1001c00, ksOrange() }, { 0x1001c10, ksBlack() },
        { 0x1002800, white }, { 0x1002810, ksBlack() }, { 0x1002820, black },
        { 0x1003200, ksBlack() }, { 0x1003210, white }, { 0x1003220, lightGrey }, { 0x1003230, white },
    };
    // The base class constructor has already run, so these values replace what it set for the same
    // ids, and ids not listed keep theirs.
    for (const auto& [id, colour] : colours)
        setColour (id, colour);
}

ITunesLookAndFeel::~ITunesLookAndFeel() = default;
void ITunesLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height, int direction, bool,
                                             bool, bool isButtonDown)
{
    const float w = static_cast<float> (width), h = static_cast<float> (height);
    juce::Path arrow;
    // The points are fractions of the button's size, so the arrow scales with it: on a 14 by 14
    // button the up arrow has its tip at (7, 2.8) and its base at y = 8.4.
    switch (direction)
    {
        case 0: arrow.addTriangle (0.5f * w, 0.2f * h, 0.2f * w, 0.6f * h, 0.8f * w, 0.6f * h); break;
        case 1: arrow.addTriangle (0.6f * w, 0.5f * h, 0.2f * w, 0.2f * h, 0.2f * w, 0.8f * h); break;
        case 2: arrow.addTriangle (0.5f * w, 0.8f * h, 0.2f * w, 0.4f * h, 0.8f * w, 0.4f * h); break;
        // Points left; it serves direction 3 and any value not handled above.
        default: arrow.addTriangle (0.2f * w, 0.5f * h, 0.6f * w, 0.2f * h, 0.6f * w, 0.8f * h); break;
    }
    g.setColour (isButtonDown ? juce::Colour (65, 65, 65) : juce::Colour (48, 53, 61));
    g.fillPath (arrow);
}

void ITunesLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                                       int thumbStart, int thumbSize, bool, bool)
{
    // The default width of 14 falls below this limit and gets the narrow insets. Each reduction is
    // twice its inset, which keeps track and thumb centred: a bar 18 thick has a track of 16 and a
    // thumb of 14.
    const bool large = juce::jmin (width, height) >= 16;
    const float trackInset = large ? 1.0f : 0.0f, trackReduction = large ? 2.0f : 0.0f;
    const float thumbInset = large ? 2.0f : 1.0f, thumbReduction = large ? 4.0f : 2.0f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    if (vertical)
    {
        // The ground starts at the component's corner, not at x and y, and is 32 pixels longer
        // than the track, so it reaches past both ends: a track starting at 14 with another 14
        // after it needs 28. The fill starts at 1 to leave the edge line visible.
        g.setColour (juce::Colour (169, 169, 169));
        g.drawVerticalLine (0, 0.0f, fh + 32.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (214, 214, 214), 1.0f, 0.0f, juce::Colour (171, 171, 171), fw, 0.0f, false));
        g.fillRect (1.0f, 0.0f, fw - 1.0f, fh + 32.0f);
    }
    else
    {
        g.setColour (juce::Colour (169, 169, 169));
        g.drawHorizontalLine (0, 0.0f, fw + 32.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (214, 214, 214), 0.0f, 1.0f, juce::Colour (171, 171, 171), 0.0f, fh, false));
        g.fillRect (0.0f, 1.0f, fw + 32.0f, fh - 1.0f);
    }

    const auto trackArea = juce::Rectangle<float> (fx + trackInset, fy + trackInset, fw - trackReduction, fh - trackReduction);
    juce::Path track;
    // A radius of half the thickness makes the ends half circles.
    track.addRoundedRectangle (trackArea, (vertical ? trackArea.getWidth() : trackArea.getHeight()) * 0.5f);

    // The gradients run across the bar's thickness.
    const float c0 = vertical ? fx : fy, t = vertical ? fw : fh;
    const auto across = [vertical] (juce::Colour from, float a, juce::Colour to, float b)
    {
        return vertical ? juce::ColourGradient (from, a, 0.0f, to, b, 0.0f, false) : juce::ColourGradient (from, 0.0f, a, to, 0.0f, b, false);
    };

    g.setGradientFill (across (juce::Colours::white, c0, juce::Colour (0xFFD3D3D3), c0 + 0.7f * t));
    g.fillPath (track);
    g.setColour (juce::Colour (171, 171, 171));
    g.strokePath (track, juce::PathStrokeType (1.5f));

    // Fully transparent up to 60 % of the thickness, so this darkens only the far side: from 8.4
    // to 14 on a bar 14 thick.
    const auto shade = across (juce::Colours::white.withAlpha (0.0f), c0 + 0.6f * t, juce::Colour (185, 185, 185), c0 + t);
    g.setGradientFill (shade);
    g.fillPath (track);
    {
        // The second pass deepens that shadow. The clip rectangle may reach past the bar, since
        // the path bounds the fill. The saved state must end before the thumb is drawn, or the
        // thumb would be clipped to the far half too.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (vertical ? juce::Rectangle<int> (x + width / 2, y, width, height)
                                     : juce::Rectangle<int> (x, y + height / 2, width, height));
        g.setGradientFill (shade);
        g.fillPath (track);
    }

    if (thumbSize <= 0)
        return;

    // thumbStart is already a position in the component, so no x or y is added along the bar.
    // Start 20 and size 40 on a vertical bar 14 wide give a thumb from 21 to 59.
    const auto thumbArea = vertical ? juce::Rectangle<float> (fx + thumbInset, thumbStart + thumbInset, fw - thumbReduction, thumbSize - thumbReduction)
                                    : juce::Rectangle<float> (thumbStart + thumbInset, fy + thumbInset, thumbSize - thumbReduction, fh - thumbReduction);
    juce::Path thumb;
    thumb.addRoundedRectangle (thumbArea, (vertical ? thumbArea.getWidth() : thumbArea.getHeight()) * 0.5f);
    g.setGradientFill (across (juce::Colour (154, 170, 190), c0 + 0.6f * t, juce::Colour (95, 114, 145), c0 + t));
    g.fillPath (thumb);
    g.setColour (juce::Colour (89, 105, 131));
    g.strokePath (thumb, juce::PathStrokeType (0.8f));
}

void ITunesLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen,
                                                  bool)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path triangle;
    // The closed triangle points right with its tip at 0.6 of the width; the open one points down
    // with its tip at 0.7 of the height.
    if (! isOpen)
        triangle.addTriangle (x + 0.6f * w, y + 0.5f * h, x + 0.2f * w, y + 0.3f * h, x + 0.2f * w, y + 0.7f * h);
    else
        triangle.addTriangle (x + 0.45f * w, y + 0.7f * h, x + 0.2f * w, y + 0.4f * h, x + 0.7f * w, y + 0.4f * h);
    g.setColour (juce::Colour (48, 53, 61));
    g.fillPath (triangle);
}

void ITunesLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver,
                                                         bool isMouseDragging)
{
    // The qualified call in the other branch goes straight to LookAndFeel_V2, past any override in
    // a class between.
    if (isVerticalBar)
        g.fillAll (juce::Colour (64, 64, 64));
    else
        juce::LookAndFeel_V2::drawStretchableLayoutResizerBar (g, w, h, isVerticalBar, isMouseOver, isMouseDragging);
}

void ITunesLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth(), h = header.getHeight();
    // The gradient fills rows 1 to h - 2; the last row is left for the dark line.
    g.setGradientFill (juce::ColourGradient (juce::Colour (219, 219, 219), 0.0f, 1.0f, juce::Colour (187, 187, 187), 0.0f, h - 2.0f, false));
    g.fillRect (0, 1, w, h - 2);

    // Only visible columns are counted, which matches the index getColumnPosition expects. A
    // column from 0 to 100 gets its light line at 0 and its dark one at 99, beside the light line
    // of a column starting at 100.
    for (int i = header.getNumColumns (true); --i >= 0;)
    {
        const auto column = header.getColumnPosition (i);
        g.setColour (juce::Colour (221, 221, 221));
        g.drawVerticalLine (column.getX(), 0.0f, (float) h);
        g.setColour (juce::Colour (168, 168, 168));
        g.drawVerticalLine (column.getRight() - 1, 0.0f, (float) h);
    }

    // Drawn last, because the column lines run the full height and would otherwise cut through it.
    g.setColour (juce::Colour (64, 64, 64));
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);
}
} // namespace orva
