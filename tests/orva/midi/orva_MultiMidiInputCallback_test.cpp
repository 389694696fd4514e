/*
 * Checks how one callback is fed from several MIDI inputs. Connecting registers a bridge per input
 * with the ports, and each bridge passes its messages on to the shared owner. Bridges that are no
 * longer needed are unregistered but kept for the next connect, and destruction unregisters the
 * rest.
 */
#include <gtest/gtest.h>

#include "orva/midi/orva_MultiMidiInputCallback.h"
#include "support/midi_CommandFixtures.h"

namespace
{
using namespace orva;

class CountingCallback : public juce::MidiInputCallback
{
public:
    // Keeps the status byte alone, which is enough to tell the kinds and their order apart.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        received.push_back (message.getRawData()[0]);
    }
    std::vector<int> received;
};

// Identifiers follow the position in the list, so the same list always yields "id-0", "id-1" and
// so on.
juce::Array<juce::MidiDeviceInfo> inputsNamed (std::initializer_list<const char*> names)
{
    juce::Array<juce::MidiDeviceInfo> inputs;
    int n = 0;
    for (auto* name : names)
        inputs.add ({ name, juce::String ("id-") + juce::String (n++) });
    return inputs;
}

TEST (MultiMidiInputCallback, OneBridgePerInputAndSparesAreReused)
{
    miditest::FakeMidiInputPorts ports;
    CountingCallback owner;
    {
        // The inner scope ends the fan-in before the ports and the owner, so its destructor can be
        // observed afterwards.
        MultiMidiInputCallback fanIn (ports, &owner);
        EXPECT_TRUE (ports.registrations.empty()) << "unconnected at construction";

        fanIn.connectTo (inputsNamed ({ "a", "b", "c" }));
        ASSERT_EQ (ports.registrations.size(), 3u);
        EXPECT_EQ (ports.registrations[1].identifier, "id-1") << "registered by identifier: names need not be unique";
        const auto* secondBridge = ports.registrations[1].callback;

        // Two registrations go, but their bridges stay as spares.
        fanIn.connectTo (inputsNamed ({ "a" }));
        EXPECT_EQ (ports.registrations.size(), 1u);
        EXPECT_EQ (fanIn.getNumBridges(), 3);

        fanIn.connectTo (inputsNamed ({ "a", "b", "c" }));
        EXPECT_EQ (ports.registrations.size(), 3u);
        EXPECT_EQ (fanIn.getNumBridges(), 3) << "the unregistered bridges are reused";
        EXPECT_EQ (ports.registrations[1].callback, secondBridge);

        fanIn.connectTo (inputsNamed ({ "a", "b", "c" }));
        EXPECT_EQ (ports.registrations.size(), 3u) << "connecting twice registers each bridge once";

        ports.deliver ("id-2", juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
        ports.deliver ("id-0", juce::MidiMessage::controllerEvent (1, 1, 1));
        // Arrival order counts, not input order.
        EXPECT_EQ (owner.received, (std::vector<int> { 0x90, 0xB0 }));

        fanIn.setOwnerMidiInputCallback (nullptr);
        // The bridge is still registered, so the message arrives and is dropped there.
        ports.deliver ("id-0", juce::MidiMessage::controllerEvent (1, 1, 1));
        EXPECT_EQ (owner.received.size(), 2u) << "a null owner drops messages";

        const MultiMidiInputCallback copy (fanIn);
        EXPECT_EQ (copy.getNumBridges(), 0) << "a copy is unconnected";
    }
    EXPECT_TRUE (ports.registrations.empty()) << "the destructor unregisters every bridge";
}
} // namespace
