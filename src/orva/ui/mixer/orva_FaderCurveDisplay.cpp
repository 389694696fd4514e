/*
 * Turns the start, corner, end and middle points into a curve, an area and an overlap path.
 * updatePath builds them in unit coordinates and keeps those, then makes scaled copies for
 * painting. A resize therefore only rescales, while a changed point needs a full updatePath from
 * whoever changed it.
 */
#include "orva/ui/mixer/orva_FaderCurveDisplay.h"

namespace orva
{
FaderCurveDisplay::FaderCurveDisplay()
{
    setName ("FaderCurveDisplay");
}

juce::PathStrokeType FaderCurveDisplay::getStroke() const
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
}

void FaderCurveDisplay::updatePath (bool rescaleOnly)
{
    const auto s = start, c = corner, e = end, m = middle;
    if (! rescaleOnly)
    {
        unitCurve.clear();
        unitCurve.startNewSubPath (s);
        unitCurve.lineTo (c);
        unitCurve.lineTo (e);

        unitArea = unitCurve;
        // The area is closed along the silent level. A rising curve from (0, 1) to (1, 0) closes
        // through (1, 1), a falling one from (0, 0) to (1, 1) through (0, 1).
        unitArea.lineTo (s.y > e.y ? juce::Point<float> (e.x, s.y) : juce::Point<float> (s.x, e.y));
        unitArea.lineTo (s);

        unitOverlap.clear();
        unitOverlap.startNewSubPath (m);
        std::vector<juce::Point<float>> points;
        // A rising side overlaps to the left of the middle, a falling one to the right. With start
        // (0, 1), corner (0.4, 1) and middle x 0.5, the outline runs from the middle to (0.5, 1),
        // to the corner and back.
        if (s.y > e.y)
        {
            if (c.x > m.x)
                points = { { m.x, s.y }, s };
            else if (s.y == c.y)
                points = { { m.x, c.y }, c };
            else
                points = { { m.x, s.y }, s, c };
        }
        else if (m.x > c.x)
        {
            // A falling side whose corner is not on the start level has already dropped when the
            // middle lies past that corner, so no points are added and the overlap stays empty.
            if (s.y == c.y)
                points = { { m.x, e.y }, e };
        }
        else if (s.y != c.y)
            points = { { m.x, c.y }, c };
        else
            points = { { m.x, e.y }, e, c };
        for (auto p : points)
            unitOverlap.lineTo (p);
        unitOverlap.lineTo (m);
    }

    // Scaling changes a path in place, so each pass starts from the unit copies; scaling the old
    // result again would add up.
    curvePath = unitCurve;
    areaPath = unitArea;
    overlapPath = unitOverlap;
    if (getWidth() != 0 && getHeight() != 0)
    {
        const auto target = juce::Rectangle<float> (thickness / 2.0f, thickness / 2.0f, (float) getWidth() - thickness,
                                                    (float) getHeight() - thickness);
        // One transform, taken from the curve's bounds, serves all three paths and keeps them
        // aligned. With width 104, thickness 4 and a curve spanning 0 to 1, x = 0.5 lands at 2 +
        // 50 = 52.
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit (unitCurve.getBounds(), target);
        for (auto* p : { &curvePath, &areaPath, &overlapPath })
            p->applyTransform (fit);
    }
}

void FaderCurveDisplay::paintArea (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillPath (areaPath);
}

void FaderCurveDisplay::paintCurve (juce::Graphics& g)
{
    g.setColour (colour);
    g.strokePath (curvePath, getStroke());
}

void FaderCurveDisplay::paint (juce::Graphics& g)
{
    paintArea (g);
    paintCurve (g);
}

void FaderCurveDisplay::resized()
{
    updatePath (true);
}
} // namespace orva
