#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The process-wide map from MIDI events to application commands, bound to the command
    manager that invokes them. */
class MidiMappingSet
{
public:
    explicit MidiMappingSet (juce::ApplicationCommandManager* commandManager);
    virtual ~MidiMappingSet();

    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager; }

private:
    juce::ApplicationCommandManager* commandManager;

    JUCE_DECLARE_NON_COPYABLE (MidiMappingSet)
};
} // namespace orva
