#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class SettingsManager;
class MidiMappingSet;

/** The six output routing presets as the product offers them. An empty name stands for
    the preset's built-in name; a disabled preset is not offered. */
struct RoutingPresets
{
    static constexpr int numPresets = 6;

    juce::String names[numPresets];
    bool enabled[numPresets] = { true, true, true, true, true, true };
};

/** Starts the foundation services, once, on the message thread: the crash folder and
    dumper, the signal-processing layer, the command manager, the look and feel, the MIDI
    mapping set and the decoding-format registry. The manager and the presets stay the
    application's. */
void initialiseOrva (SettingsManager* settingsManager, const juce::String& applicationName,
                     const juce::String& vendorName, const RoutingPresets* routingPresets);

/** Deletes what initialiseOrva made, the recording control and the audio I/O singleton, and shuts the
    signal-processing layer down. The names, presets and manager pointers are kept. */
void shutdownOrva();

SettingsManager* getSettingsManager();
/** Null before initialiseOrva and after shutdownOrva. */
juce::ApplicationCommandManager* getCommandManager();
/** Null before initialiseOrva and after shutdownOrva. */
MidiMappingSet* getMidiMappingSet();

juce::String getOrvaApplicationName();
juce::String getOrvaVendorName();

/** The application's presets when it gave some, else six empty names, all enabled. */
const RoutingPresets& getRoutingPresets();

/** The user's application-data folder: $XDG_CONFIG_HOME when it names an absolute
    folder, else the framework's location (~/.config). */
juce::File getUserApplicationDataDirectory();

// The folders below the application-data folder, vendor and application; none of these
// creates a folder.
juce::File getDefaultSessionDirectory();
juce::String getDefaultSessionPath();
juce::File getDefaultPeakDirectory();
juce::String getDefaultPeakPath();
juce::String getDefaultCrashDumpDirectory();
juce::String getDefaultLogDirectory();
} // namespace orva
