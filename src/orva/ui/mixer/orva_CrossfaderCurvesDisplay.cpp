/*
 * Keeps two side curves in step and composes them into one picture. A setter stores points in one
 * side, rebuilds that side's paths and calls updateDrawable, which finds the crossing, writes it
 * into the middle of both sides, rebuilds their paths and refills the picture with fresh layers.
 * paint then only draws that picture. The first resized sets ready; until then the setters change
 * the sides alone and no picture is composed.
 */
#include "orva/ui/mixer/orva_CrossfaderCurvesDisplay.h"

#include "orva/ui/utility/orva_GraphicsTools.h"

#include <optional>

namespace orva
{
namespace
{
// Both ends count as inside; NaN fails the comparisons and so counts as outside.
bool inUnitRange (float v) { return v >= 0.0f && v <= 1.0f; }

/** Where segments p1-p2 and q1-q2 cross, if they do. */
std::optional<juce::Point<float>> segmentCrossing (juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> q1,
                                                   juce::Point<float> q2)
{
    const juce::Line<float> a (p1, p2), b (q1, q2);
    juce::Point<float> at;
    // A corner lying on its start or end point makes a segment of zero length, which has no
    // direction to intersect with, so it counts as not crossing.
    if (a.getLength() == 0.0f || b.getLength() == 0.0f || ! a.intersects (b, at))
        return std::nullopt;
    return at;
}
} // namespace

CrossfaderCurvesDisplay::CrossfaderCurvesDisplay()
{
    init();
}

CrossfaderCurvesDisplay::~CrossfaderCurvesDisplay() = default;

void CrossfaderCurvesDisplay::init()
{
    sideA = std::make_unique<FaderCurveDisplay>();
    sideB = std::make_unique<FaderCurveDisplay>();
    // The sides are no children of this component, but updatePath scales to a side's own width and
    // height, so each must be given the same bounds.
    sideA->setBounds (getLocalBounds());
    sideB->setBounds (getLocalBounds());
    sideA->colour = juce::Colours::red;
    sideB->colour = juce::Colours::blue;
}

void CrossfaderCurvesDisplay::setLimits (FaderCurveDisplay& side, float startX, float startY, float endX, float endY)
{
    if (inUnitRange (startX))
        side.start.x = startX;
    if (inUnitRange (startY))
        side.start.y = startY;
    if (inUnitRange (endX))
        side.end.x = endX;
    if (inUnitRange (endY))
        side.end.y = endY;
    // updateDrawable returns early before the first resize, so the side's own paths are rebuilt
    // here and do not depend on it.
    side.updatePath (false);
    updateDrawable();
}

void CrossfaderCurvesDisplay::setLimitsA (float sx, float sy, float ex, float ey) { setLimits (*sideA, sx, sy, ex, ey); }
void CrossfaderCurvesDisplay::setLimitsB (float sx, float sy, float ex, float ey) { setLimits (*sideB, sx, sy, ex, ey); }

void CrossfaderCurvesDisplay::setCornerA (float x, float y)
{
    sideA->corner = { x, y };
    sideA->updatePath (false);
    updateDrawable();
}

void CrossfaderCurvesDisplay::setCornerB (float x, float y)
{
    sideB->corner = { x, y };
    sideB->updatePath (false);
    updateDrawable();
}

void CrossfaderCurvesDisplay::setMiddleA (float, float) {}
void CrossfaderCurvesDisplay::setMiddleB (float, float) {}

juce::Point<float> CrossfaderCurvesDisplay::computeCrossing() const
{
    const auto& a = *sideA;
    const auto& b = *sideB;
    // y grows downwards, so a start with the larger y means a gain that rises from left to right.
    const bool bRises = b.start.y > b.end.y;
    if (! bRises || (b.corner.y != b.start.y && b.corner.y != b.end.y))
        return {};

    juce::Point<float> crossing;
    if (a.corner.y == b.corner.y)
        crossing = { (a.corner.x + b.corner.x) / 2.0f, a.corner.y };
    else
    {
        const juce::Point<float> aPoints[] = { a.start, a.corner, a.end };
        const juce::Point<float> bPoints[] = { b.start, b.corner, b.end };
        bool found = false;
        // The first hit ends both loops; segments are tried from the start of each curve towards
        // its end, side A in the outer loop.
        for (int i = 0; i < 2 && ! found; ++i)
            for (int j = 0; j < 2 && ! found; ++j)
                if (auto at = segmentCrossing (aPoints[i], aPoints[i + 1], bPoints[j], bPoints[j + 1]))
                {
                    crossing = *at;
                    found = true;
                }
        if (! found)
            return {};
    }
    crossing.x = juce::jmax (0.0f, crossing.x);
    return crossing;
}

void CrossfaderCurvesDisplay::updateDrawable()
{
    if (! ready)
        return;

    const auto crossing = computeCrossing();
    for (auto* side : { sideA.get(), sideB.get() })
    {
        // Each coordinate is taken on its own, and one outside 0..1 leaves the old middle value.
        // The "no crossing" result (0, 0) is inside the range, so it does move the middle there.
        if (inUnitRange (crossing.x))
            side->middle.x = crossing.x;
        if (inUnitRange (crossing.y))
            side->middle.y = crossing.y;
        side->updatePath (false);
    }

    // The layers are made with new and added as plain children, so the previous set must be
    // deleted here or it would stay beneath the new one.
    picture.deleteAllChildren();
    // An image needs at least one pixel each way, even when the component has been resized to
    // nothing.
    const int w = juce::jmax (1, getWidth()), h = juce::jmax (1, getHeight());
    auto areaLayer = [&] (FaderCurveDisplay& side)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        side.paintArea (g);
        auto* layer = new juce::DrawableImage();
        layer->setImage (image);
        picture.addAndMakeVisible (layer);
    };
    const auto blend = blendColours (sideA->colour, sideB->colour);
    auto pathLayer = [&] (const juce::Path& path, juce::Colour fill, const juce::PathStrokeType* stroke)
    {
        auto* layer = new juce::DrawablePath();
        layer->setPath (path);
        if (stroke != nullptr)
        {
            layer->setFill (juce::Colours::transparentBlack);
            layer->setStrokeFill (fill);
            layer->setStrokeType (*stroke);
        }
        else
            layer->setFill (fill);
        picture.addAndMakeVisible (layer);
    };
    // Later layers cover earlier ones: areas first, then the blended overlaps, then the curve
    // lines, so that no area hides a line.
    areaLayer (*sideB);
    areaLayer (*sideA);
    pathLayer (sideB->getOverlapPath(), blend, nullptr);
    pathLayer (sideA->getOverlapPath(), blend, nullptr);
    // getStroke returns by value and pathLayer takes an address, so both strokes are held in
    // locals. A null stroke makes the layer a filled shape instead.
    const auto strokeB = sideB->getStroke(), strokeA = sideA->getStroke();
    pathLayer (sideB->getCurvePath(), sideB->colour, &strokeB);
    pathLayer (sideA->getCurvePath(), sideA->colour, &strokeA);
    repaint();
}

void CrossfaderCurvesDisplay::resized()
{
    // Must be set before updateDrawable, which does nothing while it is false.
    ready = true;
    sideA->setBounds (getLocalBounds());
    sideB->setBounds (getLocalBounds());
    updateDrawable();
}

void CrossfaderCurvesDisplay::paint (juce::Graphics& g)
{
    if (grid)
    {
        g.setColour (juce::Colour (200, 200, 200).withAlpha ((juce::uint8) 50));
        for (int i = 1; i < 10; ++i)
        {
            g.drawVerticalLine (getWidth() * i / 10, 0.0f, (float) getHeight());
            g.drawHorizontalLine (getHeight() * i / 10, 0.0f, (float) getWidth());
        }
    }
    // The picture is not added as a child, so it has to be drawn explicitly.
    picture.draw (g, 1.0f);
}

CrossfaderCurvesComponent::CrossfaderCurvesComponent()
{
    addAndMakeVisible (display);
}
} // namespace orva
