/*
 * Checks how controller-mapping slots in a settings manager act on a MIDI mapping set and on the
 * jog handlers kept for each device. The fixture registers the whole settings table, and each test
 * hands its mapping set to the manager with addMidiSettingsFor; from then on, writing a slot
 * changes that set at once. Results are read back from the set's events, the slot's own text and
 * the handler registry.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_MidiSettings.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "support/midi_CommandFixtures.h"

namespace
{
using namespace orva;
using Words = ParametersCommandsManager;

const juce::CommandID commandA = 0x20051;
const juce::CommandID o2Cue = Words::makeParameterCommand (7, 0, 12, 0);
const juce::CommandID o2PlayPause = Words::makeParameterCommand (5, 0, 254, 0);
const juce::CommandID o2Pitch = Words::makeParameterCommand (15, 0, 49, 0);

// An empty device name gives an event that belongs to no named device, which lets the tests show
// that clearing one device leaves such events alone.
MidiEvent ccFrom (const juce::String& device, int number)
{
    return MidiEvent (number, 1, -1, MidiEvent::continuousController, device);
}

struct Slots : public ::testing::Test
{
    miditest::Commands commands { { commandA, o2Cue, o2PlayPause, o2Pitch } };
    // Built from commands.manager, so it has to be declared after commands. Members are destroyed
    // in reverse order, so settings, which is given a raw pointer to this set, goes before it.
    std::unique_ptr<MidiMappingSet> set = miditest::makeSet (commands.manager);
    SettingsManager settings;
    MidiControllersMappings* registry = MidiControllersMappings::getInstance();

    Slots()
    {
        KestruneSettingsProvider table;
        settings.registerSettings (table);
    }

    void setSlot (int id, const juce::String& device, int channel, int layout)
    {
        settings.setValueOf (id, PropertyValue (ControllerMappingPropertyValue (device, channel, layout)), true);
    }

    juce::String slotText (int id) const { return settings.getValueOf (id).asCustomValue()->toString(); }

    std::vector<juce::String> devicesOfCommandA() const
    {
        std::vector<juce::String> devices;
        for (const auto& event : set->getMidiEventsAssignedToCommand (commandA))
            devices.push_back (event.getDeviceName());
        return devices;
    }
};

TEST_F (Slots, AllAtTheDefaultClearAndAddNothing)
{
    // Both events are there before the slots are attached, so the count of 2 at the end shows that
    // default slots neither remove events, not even those without a device, nor add rows.
    set->addMidiEvent (commandA, ccFrom ({}, 1));
    set->addMidiEvent (commandA, ccFrom ("X", 2));
    EXPECT_FALSE (settings.hasMidiSettings());
    settings.addMidiSettingsFor (set.get()); // brought up to date with all 32 settings
    EXPECT_TRUE (settings.hasMidiSettings());
    EXPECT_EQ (set->getNumMidiEvents(), 2);
}

TEST_F (Slots, ASlotClearsItsDeviceAndAppliesItsLayout)
{
    settings.addMidiSettingsFor (set.get());
    set->addMidiEvent (commandA, ccFrom ("X", 1));
    set->addMidiEvent (commandA, ccFrom ("Y", 2));
    set->addMidiEvent (commandA, ccFrom ({}, 3));

    // Clearing goes by device name, so Y's event and the unnamed one stay, in the order they were
    // added. The handler reports 1 for slot layout 0 and 2 for slot layout 2, so its number is not
    // simply a copy of the slot's.
    setSlot (14, "X", 1, 0);
    EXPECT_EQ (devicesOfCommandA(), (std::vector<juce::String> { "Y", "" })) << "X's events went";
    EXPECT_EQ (registry->getJogHandlerFor ("X")->getLayout(), 1) << "layout 0 applied for X";

    // X gets a new event so that the next step can show that a slot leaving X does not clear X
    // again.
    set->addMidiEvent (commandA, ccFrom ("X", 4));
    setSlot (14, "Y", 1, 2);
    EXPECT_EQ (devicesOfCommandA(), (std::vector<juce::String> { "", "X" })) << "moving the slot clears Y's only";
    EXPECT_EQ (registry->getJogHandlerFor ("Y")->getLayout(), 2);

    // The count covers the whole set: two events are left on commandA, and layout 15 adds three
    // rows for Z. The lookup uses channel 16 because the slot was set to it.
    setSlot (15, "Z", 16, 15);
    EXPECT_EQ (set->getNumMidiEvents(), 2 + 3) << "the O2 rows";
    EXPECT_EQ (set->findCommandForMidiEvent (MidiEvent (juce::MidiMessage::controllerEvent (16, 73, 1), false, "Z")), o2Pitch);

    setSlot (16, "X", 1, -1);
    EXPECT_EQ (devicesOfCommandA(), (std::vector<juce::String> { "" })) << "no layout: X's events go";
    EXPECT_EQ (slotText (16), ControllerMappingPropertyValue().toString()) << "and the slot is back at the default";
    EXPECT_EQ (registry->getJogHandlerFor ("X")->getLayout(), 1) << "the device keeps its decoder";

    setSlot (17, "W", 0, 9);
    EXPECT_EQ (registry->getJogHandlerFor ("W"), registry->getDefaultJogHandler()) << "no channel, no layout";

    // This value is text, not a controller mapping. The total is the one unnamed event plus Z's
    // three rows, since slot 16 has just removed X's event.
    settings.setValueOf (22, PropertyValue (juce::String ("/rec")), true);
    EXPECT_EQ (set->getNumMidiEvents(), 1 + 3) << "other settings are ignored";
}
} // namespace
