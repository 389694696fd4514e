#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The narrow undock button of a pane: a light-grey triangle pointing right, s = width
    - 2 wide and 2s tall, centred; washed in white at alpha 0.3 under the mouse and once
    more while pressed. */
class DockerButton : public juce::Button
{
public:
    explicit DockerButton (const juce::String& name) : juce::Button (name) {}

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DockerButton)
};
} // namespace orva
