#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The recorder panel's time and format texts. */
class RecorderLabel : public juce::Label
{
public:
    using juce::Label::Label;
};
} // namespace orva
