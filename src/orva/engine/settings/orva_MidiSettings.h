#pragma once

#include "orva/engine/settings/orva_SettingsManager.h"

namespace orva
{
class MidiMappingSet;

/** Keeps the mapping set in step with the eight controller slots (settings 14 to 21):
    a slot's change clears its device's events and applies its layout for that device and
    channel; a slot without a layout but with a device clears the device's events and is
    put back to the default. Message thread. */
class MidiSettings : public SettingsListener
{
public:
    static constexpr int firstSlotId = 14;
    static constexpr int lastSlotId = 21;

    MidiSettings (MidiMappingSet* mappingSet, SettingsManager* manager);
    /** Removes itself from the manager's listeners. */
    ~MidiSettings() override;

    void settingChanged (const SettingsManager* manager, int settingId) override;

private:
    MidiMappingSet* mappingSet;
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (MidiSettings)
};
} // namespace orva
