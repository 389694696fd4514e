/*
 * Passes a changed controller slot on to the shared controller registry: device, channel and
 * layout are read through the manager given to the callback, then registered for the mapping set.
 * The stored manager puts a cleared slot back and is used again at destruction, so it must outlive
 * this object.
 */
#include "orva/engine/settings/orva_MidiSettings.h"

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/midi/orva_MidiControllersMappings.h"

namespace orva
{
MidiSettings::MidiSettings (MidiMappingSet* set, SettingsManager* manager) : mappingSet (set), settingsManager (manager) {}

MidiSettings::~MidiSettings()
{
    settingsManager->removeListener (this);
}

void MidiSettings::settingChanged (const SettingsManager* manager, int id)
{
    if (id < firstSlotId || id > lastSlotId || manager == nullptr || mappingSet == nullptr)
        return;

    const auto* custom = manager->getValueOf (id).asCustomValue();
    // The cast gives null for a null pointer as well as for a value of another type, so one check
    // covers both.
    const auto* slot = dynamic_cast<const ControllerMappingPropertyValue*> (custom);
    auto* registry = MidiControllersMappings::getInstance();
    if (slot == nullptr || registry == nullptr)
        return;

    // Copied: resetting the slot below replaces the value the pointer designates.
    const auto deviceName = slot->getDeviceName();
    const int channel = slot->getChannel();
    const int layout = slot->getLayout();

    if (layout >= 0)
    {
        registry->registerMidiController ((MidiControllersMappings::MidiController) layout, mappingSet, channel,
                                          deviceName, true);
    }
    else if (deviceName.isNotEmpty())
    {
        registry->registerMidiController (MidiControllersMappings::NoController, mappingSet, channel, deviceName, true);
        settingsManager->setValueOf (id, PropertyValue (ControllerMappingPropertyValue()), true);
    }
}
} // namespace orva
