#pragma once

#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <memory>

namespace kestrune
{
/** The application's start-up and shutdown steps that drive the global services and the
    settings, in their order, until the application object exists:

    start-up: the settings file (the product's name, the maker's and the product's
    folders, suffix "settings"); the routing presets; the foundation services; the audio
    device owner; the audio-device settings (up to 4 inputs and 6 outputs), the recent
    sessions, the key mappings (reset to their defaults first), the MIDI controller slots
    and the setting table; the frame scheduler as a settings listener; "Beat Sync Mode"
    set to 2; then the settings file loaded, or on the first run the
    routing preset and the preferred language set; the recording control made, given
    the recording settings and its listeners told;

    shutdown: the recording control, the frame scheduler's settings listening, the
    settings file (which writes changes still waiting), the presets, then the foundation
    services.
*/
class StartUpServices
{
public:
    StartUpServices (const juce::String& applicationName, const juce::String& vendorName);
    ~StartUpServices();

    orva::SettingsFile& getSettingsFile() const { return *settingsFile; }

    /** Whether this run found a settings file to load. */
    bool loadedSettingsFile() const noexcept { return loaded; }

private:
    std::unique_ptr<orva::SettingsFile> settingsFile;
    std::unique_ptr<orva::RoutingPresets> routingPresets;
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (StartUpServices)
};

/** The language to start in on the first run: the user's, else the installer's, else
    English; anything outside 0 to 4 gives English. */
int getPreferredLanguage (const juce::String& vendorName, const juce::String& applicationName);
} // namespace kestrune
