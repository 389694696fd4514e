#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The label of the settings pages: 14 points bold, centred vertically, left aligned. */
class SettingsLabel : public juce::Label
{
public:
    SettingsLabel (const juce::String& name, const juce::String& text) : juce::Label (name, text)
    {
        setFont (juce::Font (14.0f, juce::Font::bold));
        setJustificationType (juce::Justification::centredLeft);
    }
};
} // namespace orva
