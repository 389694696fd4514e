#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** One side of the crossfader diagram: a polyline from a start point through a corner
    to an end point, the area under it and the part of that area beyond the crossing
    with the other side. Points are fractions of the diagram, y growing downwards
    (0 full gain, 1 silence). It only holds geometry and paints into images; it is
    not shown as a child. */
class FaderCurveDisplay : public juce::Component
{
public:
    FaderCurveDisplay();

    /** Rebuilds the three paths from the points (unless rescaleOnly), then scales them to
        the component less half the stroke on each side; a zero size leaves them
        unscaled. */
    void updatePath (bool rescaleOnly);

    void paint (juce::Graphics& g) override;
    void paintCurve (juce::Graphics& g);
    void paintArea (juce::Graphics& g);
    void resized() override;

    juce::Point<float> start { 0.0f, 1.0f }, corner { 0.0f, 0.0f }, end { 1.0f, 0.0f }, middle { 0.0f, 0.0f };
    float thickness = 4.0f;
    juce::Colour colour = juce::Colours::orange;

    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    const juce::Path& getAreaPath() const noexcept { return areaPath; }
    const juce::Path& getOverlapPath() const noexcept { return overlapPath; }
    juce::PathStrokeType getStroke() const;

private:
    juce::Path unitCurve, unitArea, unitOverlap;
    juce::Path curvePath, areaPath, overlapPath;
};
} // namespace orva
