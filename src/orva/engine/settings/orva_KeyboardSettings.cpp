/*
 * Carries the key mappings and the recent-session list between live JUCE objects and a property
 * set. In both classes readFrom fills the live object and writeTo stores it, while resetTo changes
 * just the set, so the live object shows a reset once readFrom runs again. Edits made in between
 * are reported to the settings manager through settingsChanged.
 */
#include "orva/engine/settings/orva_KeyboardSettings.h"

#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/engine/settings/orva_SettingsManager.h"

namespace orva
{
const juce::String KeyboardSettings::key ("keyMappings");
const juce::String RecentlyOpenedSessionsSettings::key ("recentSessions");

KeyboardSettings::KeyboardSettings (juce::KeyPressMappingSet* mappingSet, SettingsManager* manager)
    : mappings (mappingSet), settingsManager (manager)
{
    // The mapping set is not owned and may be null. A non-null one must outlive this object,
    // because the destructor calls it to deregister.
    if (mappings != nullptr)
        mappings->addChangeListener (this);
}

KeyboardSettings::~KeyboardSettings()
{
    if (mappings != nullptr)
        mappings->removeChangeListener (this);
}

void KeyboardSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! reading && settingsManager != nullptr)
        settingsManager->settingsChanged();
}

void KeyboardSettings::readFrom (const juce::PropertySet& set)
{
    reading = true;

    // With no stored XML the live mappings stay as they are.
    if (auto xml = set.getXmlValue (key); xml != nullptr && mappings != nullptr)
        mappings->restoreFromXml (*xml);

    reading = false;
}

void KeyboardSettings::writeTo (juce::PropertySet& set) const
{
    if (mappings == nullptr)
        return;

    if (auto xml = mappings->createXml (true))
        set.setValue (key, toOneLineXmlDocument (*xml));
}

void KeyboardSettings::resetTo (juce::PropertySet& set) const
{
    if (mappings == nullptr)
        return;

    juce::KeyPressMappingSet defaults (*mappings);
    // Resetting a copy yields the defaults without touching the live set or alerting its
    // listeners.
    defaults.resetToDefaultMappings();

    if (auto xml = defaults.createXml (true))
        set.setValue (key, toOneLineXmlDocument (*xml));
}

juce::Component* KeyboardSettings::createEditor() const
{
    return mappings != nullptr ? new juce::KeyMappingEditorComponent (*mappings, true) : nullptr;
}

//==============================================================================
RecentlyOpenedSessionsSettings::RecentlyOpenedSessionsSettings (SettingsManager* manager) : settingsManager (manager)
{
    files.setMaxNumberOfItems (maxSessions);
}

void RecentlyOpenedSessionsSettings::addFile (juce::File& file)
{
    // Runs backwards because a removal moves the later entries down by one, which would make a
    // forward loop skip an entry.
    for (int i = files.getNumFiles(); --i >= 0;)
        if (files.getFile (i).getFullPathName().equalsIgnoreCase (file.getFullPathName()))
            files.removeFile (files.getFile (i));

    files.addFile (file);

    if (settingsManager != nullptr)
        settingsManager->settingsChanged();
}

juce::File RecentlyOpenedSessionsSettings::getFile (int index) const
{
    return index >= 0 && index < files.getNumFiles() ? files.getFile (index) : juce::File();
}

void RecentlyOpenedSessionsSettings::writeTo (juce::PropertySet& set) const
{
    juce::StringArray paths;

    for (int i = 0; i < files.getNumFiles(); ++i)
        paths.add (files.getFile (i).getFullPathName());

    set.setValue (key, paths.joinIntoString ("\n"));
}

void RecentlyOpenedSessionsSettings::resetTo (juce::PropertySet& set) const
{
    set.removeValue (key);
}

void RecentlyOpenedSessionsSettings::readFrom (const juce::PropertySet& set)
{
    files.clear();
    juce::StringArray lines;
    lines.addLines (set.getValue (key));
    // A missing key reads as empty text and so gives an empty list. With ten stored lines the loop
    // below starts at index 7, leaving out the last two.
    lines.removeEmptyStrings();

    // Added from the oldest kept one, so the first line ends up in front.
    for (int i = std::min (lines.size(), (int) maxSessions); --i >= 0;)
        files.addFile (juce::File::createFileWithoutCheckingPath (lines[i]));
}
} // namespace orva
