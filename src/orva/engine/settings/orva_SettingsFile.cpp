/*
 * Moves settings to disk in two stages: a change starts a timer, the timer copies all holders and
 * settings into the in-memory properties file, and that file writes itself after its own delay.
 * With changes at 0 and 600 ms, the copy happens at about 1600 ms and the write at about 4600 ms.
 * The running timer is also the sole mark of an uncopied change. Holders must be added before
 * load, or it passes them by.
 */
#include "orva/engine/settings/orva_SettingsFile.h"

#include "orva/utility/orva_UtilityFunctions.h"
#include "trace/trace_Trace.h"

namespace orva
{
SettingsFile::SettingsFile (const juce::String& name, const juce::String& folder, const juce::String& fileSuffix)
    : applicationName (name), suffix (fileSuffix), folderName (folder)
{
    properties = createPropertiesFile();

    // A missing file is an ordinary first start; only one that exists but failed to load is set
    // aside.
    if (getFile().existsAsFile() && ! properties->isValidFile())
        keepUnreadableFileAside();
}

SettingsFile::~SettingsFile()
{
    // A change made just before quitting would otherwise be lost with the copy delay.
    if (isTimerRunning())
        saveNow();

    stopTimer();
    // The holders were given a pointer to this object, so they go while it is still whole, and
    // before the properties file.
    recentSessions.reset();
    keyboardSettings.reset();
    audioSettings.reset();
    properties.reset(); // writes what it holds that is not written yet
}

juce::File SettingsFile::getFileFor (const juce::String& name, const juce::String& folder, const juce::String& fileSuffix)
{
    // Given explicitly: the framework's default on Linux would be ~/<folder>, outside the
    // user's settings location.
    return getUserApplicationDataDirectory().getChildFile (folder).getChildFile (name + "." + fileSuffix);
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::createPropertiesFile() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = suffix;
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = writeDelayMilliseconds;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.doNotSave = savingDisabled;

    // The path is passed explicitly, so the names in the options do not decide where the file
    // lies.
    return std::make_unique<juce::PropertiesFile> (getFileFor (applicationName, folderName, suffix), options);
}

void SettingsFile::keepUnreadableFileAside()
{
    const auto file = getFile();
    // When the name is already taken, a numbered one is chosen, so an earlier backup is not
    // overwritten.
    const auto backup = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false);
    properties.reset();

    if (file.moveFileTo (backup))
    {
        unreadableBackup = backup;
        trace::traceWarning ("The settings file " + file.getFullPathName() + " could not be read; it was kept as "
                                 + backup.getFullPathName() + " and the settings start from their defaults",
                             TRACE_LOCATION);
    }
    else
    {
        // Saving would replace the user's only copy with the defaults.
        savingDisabled = true;
        trace::traceWarning ("The settings file " + file.getFullPathName()
                                 + " could not be read, nor moved aside; it is kept as it is, nothing is saved over it"
                                   " and the settings start from their defaults",
                             TRACE_LOCATION);
    }

    // Rebuilt in both cases, since the other methods use the pointer unchecked. It must follow the
    // branches above: savingDisabled is copied into the options here, and after a successful move
    // the old path is free.
    properties = createPropertiesFile();
}

bool SettingsFile::exists() const
{
    return properties->getFile().existsAsFile();
}

juce::File SettingsFile::getFile() const
{
    return properties->getFile();
}

void SettingsFile::load()
{
    loading = true;
    readFrom (*properties);
    loading = false;
}

void SettingsFile::settingsChanged()
{
    // Changes reported while reading come from the file itself and need no copy back.
    if (! loading)
        startTimer (copyDelayMilliseconds);
}

void SettingsFile::triggerSave()
{
    settingsChanged();
}

void SettingsFile::timerCallback()
{
    if (loading)
    {
        // Copying now could store half-read settings, so the copy is put off by another full
        // delay.
        startTimer (copyDelayMilliseconds);
        return;
    }

    copyIntoPropertiesFile();
    // The timer repeats until stopped; left running, it would copy every second and keep reporting
    // a pending change.
    stopTimer();
}

void SettingsFile::copyIntoPropertiesFile()
{
    writeTo (*properties);
}

void SettingsFile::save()
{
    copyIntoPropertiesFile();
    stopTimer();
}

void SettingsFile::saveNow()
{
    copyIntoPropertiesFile();
    // Skips the properties file's own delay, which save leaves in place.
    properties->saveIfNeeded();
    stopTimer();
}

void SettingsFile::addAudioSettingsFor (juce::AudioDeviceManager* deviceManager, int maxInputChannels, int maxOutputChannels)
{
    audioSettings = std::make_unique<AudioSettings> (deviceManager, this, maxInputChannels, maxOutputChannels);
}

void SettingsFile::addKeyboardSettingsFor (juce::KeyPressMappingSet* mappings)
{
    keyboardSettings = std::make_unique<KeyboardSettings> (mappings, this);
}

void SettingsFile::addRecentSessionsSettings()
{
    recentSessions = std::make_unique<RecentlyOpenedSessionsSettings> (this);
}

void SettingsFile::writeTo (juce::PropertySet& set) const
{
    forEachHolder ([&set] (const auto& holder) { holder.writeTo (set); });
    SettingsManager::writeTo (set);
}

void SettingsFile::resetTo (juce::PropertySet& set) const
{
    forEachHolder ([&set] (const auto& holder) { holder.resetTo (set); });
    SettingsManager::resetTo (set);
}

void SettingsFile::readFrom (const juce::PropertySet& set)
{
    // The helper is const but still hands out modifiable holders, because a const unique_ptr does
    // not make its object const.
    forEachHolder ([&set] (auto& holder) { holder.readFrom (set); });
    // The qualified name reaches the base version; without it this method would call itself
    // endlessly.
    SettingsManager::readFrom (set);
}
} // namespace orva
