#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A caption of the mixer panel, shown by layouts that have a slot for it. */
class MixerLabel : public juce::Label
{
public:
    using juce::Label::Label;
};
} // namespace orva
