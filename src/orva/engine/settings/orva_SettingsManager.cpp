/*
 * Keeps the registered settings in a map ordered by id and relays changes of their values to
 * listeners. A table is registered first, which copies its infos into the map and makes the
 * manager a listener of their current values. After that setValueOf writes to a value at once on
 * the message thread, or queues the write for it. The value then calls back propertyValueChanged,
 * which finds the id and tells the listeners, so a control that edits a value directly is reported
 * by the same route.
 */
#include "orva/engine/settings/orva_SettingsManager.h"

#include "orva/engine/main/orva_Product.h"
#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_KeyboardSettings.h"
#include "orva/engine/settings/orva_MidiSettings.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/settings/orva_MediaSettingsComponent.h"
#include "orva/ui/settings/orva_PropertyPage.h"
#include "orva/ui/settings/orva_RecSettingsComponent.h"

namespace orva
{
namespace
{
bool isMessageThread()
{
    // Without a message manager there is no other thread to hand changes to.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

// Being static, this info outlives every call, so the getters can return references into it for an
// unknown id without leaving them dangling.
const SettingInfo& getUnregisteredSetting()
{
    static const SettingInfo unregistered (-1);
    return unregistered;
}
} // namespace

const PropertyValue& SettingsProvider::getSettingValue (int id) const
{
    // The pointer is set by registerSettings; the assertion checks it in debug builds only, so a
    // table must be registered before it asks for a value.
    jassert (settingsManager != nullptr);
    return settingsManager->getValueOf (id);
}

SettingsManager::SettingsManager() = default;

SettingsManager::~SettingsManager()
{
    // Comes first so that no queued callback can reach a manager whose members are already going.
    cancelPendingUpdate();
    // Declared before the map, this member would otherwise be destroyed after it. Resetting it
    // here ends the listener, which was given this manager, while the settings still exist.
    midiSettings.reset();
    masterReference.clear();
}

void SettingsManager::registerSettings (SettingsProvider& provider)
{
    juce::Array<int> ids;
    provider.getAllSettings (ids);

    for (const int id : ids)
    {
        SettingInfo info (id);
        provider.getSettingInfo (id, info);
        registerSetting (info);
    }

    // Set last, so the table gets its manager only when all its settings are in the map.
    provider.setSettingsManager (this);
}

void SettingsManager::registerSetting (const SettingInfo& info)
{
    // For a duplicate id, position is the entry that was there before. The listener goes on the
    // map's copy and not on the caller's info, because the copy holds the value that later
    // changes.
    auto [position, inserted] = settings.try_emplace (info.getID(), info);
    juce::ignoreUnused (inserted);
    position->second.addCurrentValueListener (this);
}

bool SettingsManager::hasSetting (int id) const
{
    return settings.find (id) != settings.end();
}

const SettingInfo& SettingsManager::getSettingInfo (int id) const
{
    const auto found = settings.find (id);
    return found != settings.end() ? found->second : getUnregisteredSetting();
}

const PropertyValue& SettingsManager::getValueOf (int id) const
{
    return getSettingInfo (id).getCurrentValue();
}

const PropertyValue& SettingsManager::getDefaultValueOf (int id) const
{
    return getSettingInfo (id).getDefaultValue();
}

juce::Component* SettingsManager::createSettingEditorFor (int id) const
{
    const auto found = settings.find (id);
    return found != settings.end() ? found->second.createSettingEditorComponent() : nullptr;
}

void SettingsManager::setValueOf (int id, const PropertyValue& value, bool notify)
{
    if (isMessageThread())
    {
        // Older queued changes must land first. If a worker queued 1 for an id and this call sets
        // 2, the flush applies 1 and then 2; without it the later async update would put 1 back.
        flushPendingChanges();
        applyChange (id, value);
        return;
    }

    // Several triggers may be delivered as a single callback, which is enough because a flush
    // takes the whole queue.
    const RealTimeCriticalSection::ScopedLockType lock (pendingLock);
    pendingChanges.push_back ({ notify, id, value });
    triggerAsyncUpdate();
}

void SettingsManager::applyChange (int id, const PropertyValue& value)
{
    const auto found = settings.find (id);
    if (found != settings.end())
        found->second.setValue (value); // a change reaches the listeners through the relay
}

void SettingsManager::flushPendingChanges()
{
    std::vector<SettingChange> taken;
    {
        // The queue is swapped out so that the lock is held only briefly; other threads can go on
        // queueing while the listeners run below.
        const RealTimeCriticalSection::ScopedLockType lock (pendingLock);
        taken.swap (pendingChanges);
    }

    for (const auto& change : taken)
        applyChange (change.settingId, change.value);
}

void SettingsManager::addMidiSettingsFor (MidiMappingSet* mappingSet)
{
    // The old listener must leave the list before the assignment below deletes it, or the list
    // would keep a dangling pointer.
    if (midiSettings != nullptr)
        removeListener (midiSettings.get());
    midiSettings = std::make_unique<MidiSettings> (mappingSet, this);
    addListener (midiSettings.get());
}

void SettingsManager::handleAsyncUpdate()
{
    // May find nothing to do, when a setValueOf on the message thread has already emptied the
    // queue.
    flushPendingChanges();
}

void SettingsManager::getPages (juce::StringArray& pages) const
{
    for (const auto& [id, info] : settings)
        if (! info.isHidden())
            pages.addIfNotAlreadyThere (info.getCategoryName());
}

juce::Component* SettingsManager::createSettingsPage (const juce::String& category) const
{
    // An unknown category gives an empty page, not null.
    auto* page = new PropertyPage();
    for (const auto& [id, info] : settings)
    {
        if (info.isHidden() || info.getCategoryName() != category)
            continue;
        auto* label = new juce::Label (info.getName(), info.getName());
        label->setJustificationType (juce::Justification::centredRight);
        page->addRow (label, info.createSettingEditorComponent());
    }
    return page;
}

juce::Component* SettingsManager::createKeyboardSettingsPage() const
{
    return getKeyboardSettings() != nullptr ? getKeyboardSettings()->createEditor() : nullptr;
}

juce::Component* SettingsManager::createAudioSettingsPage() const
{
    return getAudioSettings() != nullptr ? getAudioSettings()->createEditor() : nullptr;
}

juce::Component* SettingsManager::createMidiSettingsPage() const
{
    return getCurrentProduct()->createMidiSettingsEditor();
}

juce::Component* SettingsManager::createMediaSettingsPage() const
{
    using Id = KestruneSettingsProvider::SettingId;
    // The pages edit the current values themselves, as every control does.
    auto current = [this] (int id) { return const_cast<PropertyValue*> (&getValueOf (id)); };
    return new MediaSettingsComponent (current (Id::peakFilesDirectory), current (Id::securityMode),
                                       current (Id::bpmDetectionRange), current (Id::language),
                                       current (Id::endOfTrackAlarm), current (Id::autoCue));
}

juce::Component* SettingsManager::createRecSettingsPage() const
{
    using Id = KestruneSettingsProvider::SettingId;
    return new RecSettingsComponent (getValueOf (Id::recBasePath), getValueOf (Id::recAudioFormat),
                                     getValueOf (Id::recQuality), getValueOf (Id::recNamingPattern),
                                     getValueOf (Id::recAutoStart));
}

void SettingsManager::writeTo (juce::PropertySet& set) const
{
    for (const auto& [id, info] : settings)
        info.writeTo (set);
}

void SettingsManager::resetTo (juce::PropertySet& set) const
{
    for (const auto& [id, info] : settings)
        info.resetTo (set);
}

void SettingsManager::readFrom (const juce::PropertySet& set)
{
    for (auto& [id, info] : settings)
        info.readFrom (set);
}

// Values know no ids, so the id is found by asking each info whether the value is its own. The
// first match ends the search, and a value that no info claims is dropped without telling anyone.
void SettingsManager::propertyValueChanged (const PropertyValue* value, int)
{
    for (const auto& [id, info] : settings)
    {
        if (info.isMine (value))
        {
            notify (this, id);
            settingsChanged();
            return;
        }
    }
}

void SettingsManager::updateListener (SettingsListener& listener) const
{
    // Speaks to the given listener alone and does not run settingsChanged, since nothing has
    // changed.
    for (const auto& [id, info] : settings)
        listener.settingChanged (this, id);
}
} // namespace orva
