#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The deck's smart-seek length, "CD" to "16": a click steps it, wrapping at both
    ends (left up, right or Ctrl down); dragging does nothing. */
class SeekLengthSlider : public juce::Slider
{
public:
    SeekLengthSlider() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void resized() override;
    juce::String getTextFromValue (double value) override;
    double snapValue (double value, DragMode dragMode) override;

    const juce::Font& getTextFont() const noexcept { return font; }

private:
    juce::Font font;
};
} // namespace orva
