#pragma once

#include <map>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "orva/engine/settings/orva_SettingInfo.h"
#include "orva/utility/orva_Notifier.h"
#include "orva/utility/orva_PropertyValue.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

namespace juce
{
class Component;
}

namespace orva
{
class SettingsManager;
class MidiMappingSet;
class MidiSettings;
class AudioSettings;
class KeyboardSettings;

class SettingsListener
{
public:
    virtual ~SettingsListener() = default;

    /** Called on the message thread for every applied change, with the setting's id; a
        listener tests the id first, since it hears about every setting. */
    virtual void settingChanged (const SettingsManager* manager, int settingId) = 0;
};

/** A table of settings that registers itself with a settings manager. */
class SettingsProvider
{
public:
    virtual ~SettingsProvider() = default;

    virtual void setSettingsManager (SettingsManager* manager) { settingsManager = manager; }

    /** Appends the ids of every setting of the table. */
    virtual void getAllSettings (juce::Array<int>& ids) const = 0;

    /** Fills the info, already constructed with the id. */
    virtual void getSettingInfo (int id, SettingInfo& info) const = 0;

    /** The manager's current value of the setting; valid once the table is registered. */
    const PropertyValue& getSettingValue (int id) const;

protected:
    SettingsManager* settingsManager = nullptr;
};

/** The registry of every setting, addressed by id.

    Changes made on the message thread apply at once; changes made on other threads are
    queued under the pending lock and applied on the message thread in the order made,
    before any later message-thread change. Every applied change of a value reaches each
    listener once, on the message thread, followed by the settingsChanged hook.
*/
class SettingsManager
    : public juce::AsyncUpdater,
      public SimpleNotifier<SettingsListener, const SettingsManager*, int, &SettingsListener::settingChanged>,
      public PropertyValueListener
{
public:
    /** One change waiting for the message thread. */
    struct SettingChange
    {
        bool notify;
        int settingId;
        PropertyValue value;
    };

    SettingsManager();
    /** Deletes the settings and any change still queued, without telling the listeners. */
    ~SettingsManager() override;

    /** Registers every setting of the table; an id already registered keeps its first info. */
    void registerSettings (SettingsProvider& provider);
    void registerSetting (const SettingInfo& info);

    bool hasSetting (int id) const;

    // For an id that is not registered these give an empty info, an undefined value and no
    // editor.
    const SettingInfo& getSettingInfo (int id) const;
    const PropertyValue& getValueOf (int id) const;
    const PropertyValue& getDefaultValueOf (int id) const;
    juce::Component* createSettingEditorFor (int id) const;

    /** Applies the value (message thread) or queues it (any other thread). An equal value
        changes nothing and tells nobody. The notify flag travels with the change; every
        applied change is relayed to the listeners. Unregistered ids are ignored. */
    void setValueOf (int id, const PropertyValue& value, bool notify);

    /** Appends, in id order, the page of every setting that is not hidden, once each. */
    void getPages (juce::StringArray& pages) const;

    void writeTo (juce::PropertySet& set) const;
    void resetTo (juce::PropertySet& set) const;
    /** Reads every setting, telling the listeners of each one in id order. */
    void readFrom (const juce::PropertySet& set);

    bool hasRecSettings() const noexcept { return true; }

    /** The holders of the device set-up and the key mappings; none in a bare manager. */
    virtual AudioSettings* getAudioSettings() const { return nullptr; }
    virtual KeyboardSettings* getKeyboardSettings() const { return nullptr; }
    bool hasAudioSettings() const { return getAudioSettings() != nullptr; }
    bool hasKeyboardSettings() const { return getKeyboardSettings() != nullptr; }

    // The pages of the preferences, each new and owned by the caller, editing the
    // settings' current values in place.

    /** One label and control row per visible setting of the category, in id order. */
    juce::Component* createSettingsPage (const juce::String& category) const;
    juce::Component* createKeyboardSettingsPage() const;
    juce::Component* createAudioSettingsPage() const;
    juce::Component* createMidiSettingsPage() const;
    /** The "General" page. */
    juce::Component* createMediaSettingsPage() const;
    juce::Component* createRecSettingsPage() const;

    /** Makes the "About" page; none until the application sets it. */
    juce::Component* (*aboutPageFactory)() = nullptr;

    /** Makes the listener that applies the controller slots to the mapping set, owned by
        the manager, and brings it up to date with every registered setting. */
    void addMidiSettingsFor (MidiMappingSet* mappingSet);
    bool hasMidiSettings() const noexcept { return midiSettings != nullptr; }

    /** Applies the queued changes in the order they were made (message thread). */
    void flushPendingChanges();

    void handleAsyncUpdate() override;

    /** Runs after every applied change of a registered setting; the settings file saves. */
    virtual void settingsChanged() {}

    void propertyValueChanged (const PropertyValue* value, int) override;

    /** Tells the listener about every registered setting, in ascending id order. */
    void updateListener (SettingsListener& listener) const override;

private:
    void applyChange (int id, const PropertyValue& value);

    std::unique_ptr<MidiSettings> midiSettings;
    std::map<int, SettingInfo> settings; // a map keeps each value's address, which it listens to
    RealTimeCriticalSection pendingLock;
    std::vector<SettingChange> pendingChanges;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsManager)
    JUCE_DECLARE_NON_COPYABLE (SettingsManager)
};
} // namespace orva
