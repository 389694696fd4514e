#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The command target of one panel: the parameter command words addressed to the
    panel's channel end in its perform. The panel registers it with the device registry
    of ParametersCommandsManager under that channel. */
class Device : public juce::ApplicationCommandTarget
{
public:
    ~Device() override = default;
};
} // namespace orva
