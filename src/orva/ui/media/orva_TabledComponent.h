#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** A table cell's component that draws the column line at its right edge in the colour
    the table model gives it (black until then). */
class TabledComponent
{
public:
    virtual ~TabledComponent() = default;

    void setLineColour (juce::Colour colour) noexcept { lineColour = colour; }
    juce::Colour getLineColour() const noexcept { return lineColour; }

protected:
    void paintColumnLine (juce::Graphics& g, int width, int height) const
    {
        g.setColour (lineColour);
        g.drawVerticalLine (width - 1, 0.0f, (float) height);
    }

private:
    juce::Colour lineColour { juce::Colours::black };
};
} // namespace orva
