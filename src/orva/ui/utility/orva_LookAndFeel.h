#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The system's look and feel, made the framework's default by the global services. */
class OrvaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvaLookAndFeel();
    ~OrvaLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaLookAndFeel)
};
} // namespace orva
