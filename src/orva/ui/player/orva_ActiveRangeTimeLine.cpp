/*
 * Shades the parts of a time line outside the active range, and asks for a repaint only when the
 * shading would visibly move.
 */
#include "orva/ui/player/orva_ActiveRangeTimeLine.h"

#include <algorithm>
#include <cmath>

namespace orva
{
void ActiveRangeTimeLine::setActiveRange (const TimeRange& range)
{
    if (range == activeRange)
        return;

    activeRange = range;
    // At 10 ms per pixel this is 5 ms: an edge 4 ms off stays, one 6 ms off repaints.
    const double half = 0.5 * getTimeScale();
    // Measured against the painted range, not the last one set, so small steps add up until they
    // show.
    const bool startStays = std::abs (paintedRange.start - range.start) <= half;
    const bool endStays = std::abs ((paintedRange.start + paintedRange.length) - (range.start + range.length)) <= half;
    if (! (startStays && endStays))
        sendChange();
}

void ActiveRangeTimeLine::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    const double activeEnd = activeRange.start + activeRange.length;

    // Negative when the range lies wholly outside the window, which is then darkened completely.
    if (std::min (activeEnd, start + length) - std::max (activeRange.start, start) >= 0.0)
    {
        const TimeRange window (start, length);
        const PixelRange pixels (area, false);
        // An edge beyond the window is clamped to the area's border, leaving no strip to fill on
        // that side.
        const int x1 = std::clamp (window.toPixelPosition (pixels, activeRange.start), area.getX(), area.getRight());
        const int x2 = std::clamp (window.toPixelPosition (pixels, activeEnd), area.getX(), area.getRight());
        if (x1 > area.getX())
            g.fillRect (area.getX(), area.getY(), x1 - area.getX(), area.getHeight());
        if (area.getRight() > x2)
            g.fillRect (x2, area.getY(), area.getRight() - x2, area.getHeight());
        paintedRange = activeRange;
    }
    else
    {
        g.fillRect (area);
    }
}
} // namespace orva
