#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace orva
{
class SettingsManager;

/** Keeps the user's key mappings in the settings, under the key "keyMappings": only
    their differences from the defaults, as one line of XML. A change of the
    mappings schedules saving. Message thread. */
class KeyboardSettings : public juce::ChangeListener
{
public:
    static const juce::String key;

    KeyboardSettings (juce::KeyPressMappingSet* mappings, SettingsManager* manager);
    ~KeyboardSettings() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void readFrom (const juce::PropertySet& set);
    void writeTo (juce::PropertySet& set) const;

    /** Stores the default mappings (no differences); the live mappings stay as they are. */
    void resetTo (juce::PropertySet& set) const;

    /** A new key-mapping editor with its reset button; the caller owns it. */
    juce::Component* createEditor() const;

private:
    bool reading = false;
    juce::KeyPressMappingSet* mappings;
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (KeyboardSettings)
};

/** The most recently opened session files, most recent first, at most 8, kept in the
    settings under "recentSessions" as their full paths joined by line feeds. */
class RecentlyOpenedSessionsSettings
{
public:
    static const juce::String key;
    static constexpr int maxSessions = 8;

    explicit RecentlyOpenedSessionsSettings (SettingsManager* manager);
    virtual ~RecentlyOpenedSessionsSettings() = default;

    /** Moves the file to the front (the same path in any letter case counts as the same
        entry), drops what passes 8, and schedules saving. */
    void addFile (juce::File& file);

    /** The entry at the index (0 the most recent); a non-existent file out of range. */
    juce::File getFile (int index) const;

    juce::RecentlyOpenedFilesList& getRecentlyOpenedFilesList() { return files; }

    void writeTo (juce::PropertySet& set) const;
    void resetTo (juce::PropertySet& set) const;

    /** The lines of the stored text, at most the first 8; does not schedule saving. */
    void readFrom (const juce::PropertySet& set);

private:
    juce::RecentlyOpenedFilesList files;
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (RecentlyOpenedSessionsSettings)
};
} // namespace orva
