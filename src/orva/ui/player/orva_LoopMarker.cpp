/*
 * Draws a loop over the visible window of a time line: a line at each end that falls inside the
 * window, then a wedge cut to the window. The setters announce a change only when the value
 * differs, so repeating a call causes no extra repaint.
 */
#include "orva/ui/player/orva_LoopMarker.h"

#include "orva/utility/orva_MathTools.h"

#include <algorithm>
#include <cmath>

namespace orva
{
void LoopMarker::setLoop (const Loop& newLoop)
{
    if (! (newLoop != loop))
        return;
    loop = newLoop;
    sendChange();
}

void LoopMarker::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;
    active = shouldBeActive;
    sendChange();
}

void LoopMarker::setReversed (bool shouldBeReversed)
{
    if (shouldBeReversed == reversed)
        return;
    reversed = shouldBeReversed;
    sendChange();
}

void LoopMarker::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    active = loop.isActive();
    reversed = loop.isReversed();

    const double end = start + length;
    const TimeRange window (start, length);
    const PixelRange pixels (area, false);
    const auto top = static_cast<float> (area.getY());
    const auto bottom = static_cast<float> (area.getBottom());
    auto inside = [&] (double t) { return t >= start && t <= end; };

    g.setColour (juce::Colours::white);

    // An invalid loop has no range to shade, so its in point is all that can be drawn.
    if (! loop.isValid())
    {
        if (loop.isInSet() && inside (loop.getIn()))
            g.drawVerticalLine (window.toPixelPosition (pixels, loop.getIn()), top, bottom);
        return;
    }

    const auto range = loop.getRange();
    const double loopStart = range.start, loopEnd = range.start + range.length;
    if (loopEnd < start || loopStart > end)
        return;

    for (double t : { loopStart, loopEnd })
        if (inside (t))
            g.drawVerticalLine (window.toPixelPosition (pixels, t), top, bottom);

    // A loop of practically no length keeps its lines but gets no wedge: the slope below divides
    // by the length.
    if (! (range.length > sameValueTolerance))
        return;

    // The shape's half-height falls from h/2 at the in point to 0 at the out point; where
    // the window cuts the loop, the shape is cut at the window's edge.
    const double in = loop.getIn(), out = loop.getOut();
    // With a loop from 1000 to 3000 ms, a window from 2000 to 4000 and a height of 100, the edges
    // become 2000 and 3000. The half-heights are (1 - 1000 / 2000) * 50 = 25 at the left edge and
    // 0 at the out point.
    const double inEdge = std::clamp (in, start, end);
    const double outEdge = std::clamp (out, start, end);
    const auto middle = static_cast<float> (area.getHeight()) / 2.0f;
    auto halfHeightAt = [&] (double t)
    { return static_cast<float> (1.0 - std::abs (in - t) / range.length) * static_cast<float> (area.getHeight()) / 2.0f; };

    const float xIn = window.toSubPixelPosition (pixels, inEdge);
    const float xOut = window.toSubPixelPosition (pixels, outEdge);
    const float hIn = inEdge == in ? (bottom - top) / 2.0f : halfHeightAt (inEdge);
    const float hOut = halfHeightAt (outEdge);

    juce::Path zone;
    zone.startNewSubPath (xIn, middle - hIn);
    zone.lineTo (xOut, middle - hOut);
    // At half-height 0 the two right-hand corners are the same point, so the second is left out.
    if (hOut > 0.0f)
        zone.lineTo (xOut, middle + hOut);
    zone.lineTo (xIn, middle + hIn);
    zone.closeSubPath();

    g.setColour (juce::Colours::white.withAlpha (active ? 0.45f : 0.25f));
    g.fillPath (zone);
}
} // namespace orva
