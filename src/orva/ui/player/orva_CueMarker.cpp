/*
 * Draws one flag with its vertical line inside whatever time window the caller passes to
 * paintImpl. The setters store state and call sendChange, and nothing is drawn until the next
 * paint. Painting maps the stored position to a pixel, takes the vertical band from getFlagY and
 * leaves the shape to drawCueFlag.
 */
#include "orva/ui/player/orva_CueMarker.h"

#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/utility/orva_MathTools.h"

namespace orva
{
// Index 0 starts visible; the other indices stay hidden until setPosition shows them.
CueMarker::CueMarker (int index, FlagPosition flag)
    : cueIndex (index), colour (OrvaLookAndFeel::getCueColour (index)), visible (index == 0), flagPosition (flag)
{
}

void CueMarker::setPosition (double ms, bool shouldBeVisible)
{
    visible = shouldBeVisible;
    if (differs (ms, position))
        position = ms;
    // Sent outside the test above, because the visibility may have changed while the position has
    // not.
    sendChange();
}

void CueMarker::setReversed (bool shouldBeReversed)
{
    if (shouldBeReversed == reversed)
        return;
    reversed = shouldBeReversed;
    sendChange();
}

IntRange CueMarker::getFlagY() const noexcept
{
    // Bands 1 to 3 cover y 12 to 22, 22 to 32 and 32 to 42, below band 0 at 0 to 12, so flags at
    // the same position stack without overlapping.
    switch (flagPosition)
    {
        case flagPosition1: return { 12, 10 };
        case flagPosition2: return { 22, 10 };
        case flagPosition3: return { 32, 10 };
        case flagPosition0:
        default: return { 0, 12 };
    }
}

void CueMarker::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    if (! visible)
        return;

    const int x = TimeRange (start, length).toPixelPosition (PixelRange (area, false), position);
    // A line just outside the area can still have its flag reach in: with the left edge at 0 and x
    // at -5, a forward flag covers -5 to 7.
    if (x < area.getX() - flagWidth || x > area.getRight() + flagWidth)
        return;

    // This colour also serves drawCueFlag, which paints its first shape without setting one.
    g.setColour (cueIndex == 0 ? colour : colour.darker (0.9f));
    const auto flagY = getFlagY();
    g.drawVerticalLine (x, static_cast<float> (flagY.start), static_cast<float> (area.getBottom()));

    const juce::Rectangle<int> flag (reversed ? x - flagWidth : x, flagY.start, flagWidth, flagY.length);
    drawCueFlag (g, flag, reversed);
}

void CueMarker::drawCueFlag (juce::Graphics& g, const juce::Rectangle<int>& flag, bool pointsLeft) const
{
    if (cueIndex != 0)
    {
        auto upper = flag;
        const auto lower = upper.removeFromBottom (flag.getHeight() / 2);
        g.fillRect (lower);
        g.setColour (colour.darker (0.4f));
        g.fillRect (upper);
        g.setColour (juce::Colour (211, 211, 211));
        g.setFont (juce::Font (static_cast<float> (flag.getHeight())));
        g.drawText (juce::String (cueIndex), flag, juce::Justification::centred, false);
        return;
    }

    g.drawRect (flag, 1);
    // Shrunk by one pixel a side to keep the triangle within the outline.
    const auto inside = flag.reduced (1).toFloat();
    juce::Path triangle;
    if (! pointsLeft)
        triangle.addTriangle (inside.getX(), inside.getY(), inside.getX(), inside.getBottom(), inside.getRight(),
                              inside.getCentreY());
    else
        triangle.addTriangle (inside.getRight(), inside.getY(), inside.getRight(), inside.getBottom(), inside.getX(),
                              inside.getCentreY());
    g.fillPath (triangle);
}
} // namespace orva
