#pragma once

#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/engine/settings/orva_KeyboardSettings.h"
#include "orva/engine/settings/orva_SettingsManager.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orva
{
/** The settings manager made persistent: every setting, the audio device set-up, the key
    mappings and the recent sessions in one XML properties file per user (root
    "PROPERTIES", one "VALUE" element with "name" and "val" per key), read once at start
    and written back shortly after each change.

    The file is the folder name's folders under the user's settings location (on Linux
    $XDG_CONFIG_HOME or ~/.config), holding the application's name with the suffix as
    extension: for Kestrune's Tarsk, ~/.config/Kestrune/Tarsk/Tarsk.settings.

    Changes are copied into the properties file 1000 ms after the last one, and the
    properties file writes the file 3000 ms after the last text that changed. Changes not
    yet copied at destruction are copied and written at once. A file that cannot be read
    is kept aside under another name (and said so in the trace) rather than overwritten;
    when it cannot be moved aside, nothing is ever saved over it.

    Besides the table-driven settings it holds the three framework-state holders; they
    are read and written before the table, audio first, then keys, then sessions.
    Message thread only.
*/
class SettingsFile : public SettingsManager, private juce::Timer
{
public:
    static constexpr int copyDelayMilliseconds = 1000;
    static constexpr int writeDelayMilliseconds = 3000;

    SettingsFile (const juce::String& applicationName, const juce::String& folderName, const juce::String& suffix);
    ~SettingsFile() override;

    /** Where the file is for these names. */
    static juce::File getFileFor (const juce::String& applicationName, const juce::String& folderName,
                                  const juce::String& suffix);

    bool exists() const;
    juce::File getFile() const;

    /** Reads every holder and setting from the properties file, once, at start-up. */
    void load();

    /** (Re)starts the copy delay, unless loading. */
    void settingsChanged() override;
    void triggerSave();

    /** Copies everything into the properties file, which writes it after its delay. */
    void save();

    /** Copies everything and writes the file at once. */
    void saveNow();

    /** Whether changes wait for their copy into the properties file. */
    bool hasPendingCopy() const { return isTimerRunning(); }

    /** The file that could not be read at start-up and was kept aside; none otherwise. */
    const juce::File& getUnreadableFileBackup() const { return unreadableBackup; }

    juce::PropertiesFile& getPropertiesFile() { return *properties; }

    void addAudioSettingsFor (juce::AudioDeviceManager* deviceManager, int maxInputChannels, int maxOutputChannels);
    void addKeyboardSettingsFor (juce::KeyPressMappingSet* mappings);
    void addRecentSessionsSettings();

    AudioSettings* getAudioSettings() const override { return audioSettings.get(); }
    KeyboardSettings* getKeyboardSettings() const override { return keyboardSettings.get(); }
    RecentlyOpenedSessionsSettings* getRecentSessionsSettings() const { return recentSessions.get(); }

    /** The holders (audio, keys, sessions), then every setting in id order. */
    void writeTo (juce::PropertySet& set) const;
    void resetTo (juce::PropertySet& set) const;
    void readFrom (const juce::PropertySet& set);

private:
    void timerCallback() override;
    void copyIntoPropertiesFile();
    void keepUnreadableFileAside();
    std::unique_ptr<juce::PropertiesFile> createPropertiesFile() const;

    /** Calls the function with each holder that was added, audio first, then keys, then sessions. */
    template <typename Function>
    void forEachHolder (Function&& call) const
    {
        if (audioSettings != nullptr)
            call (*audioSettings);

        if (keyboardSettings != nullptr)
            call (*keyboardSettings);

        if (recentSessions != nullptr)
            call (*recentSessions);
    }

    bool loading = false;
    juce::String applicationName;
    juce::String suffix;
    juce::String folderName;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::File unreadableBackup;
    bool savingDisabled = false;

    std::unique_ptr<AudioSettings> audioSettings;
    std::unique_ptr<KeyboardSettings> keyboardSettings;
    std::unique_ptr<RecentlyOpenedSessionsSettings> recentSessions;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
} // namespace orva
