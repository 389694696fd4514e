#pragma once

#include "orva/midi/orva_MidiInputPorts.h"

#include <atomic>
#include <memory>
#include <vector>

namespace orva
{
/** Forwards the messages of one input to its owner; a null owner drops them. */
class BridgeMidiInputCallback : public juce::MidiInputCallback
{
public:
    explicit BridgeMidiInputCallback (juce::MidiInputCallback* owner = nullptr) : owner (owner) {}

    void setOwnerMidiInputCallback (juce::MidiInputCallback* newOwner) { owner = newOwner; }

    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message) override;

private:
    juce::MidiInputCallback* owner;
};

/** Hears every input through one callback: one bridge registered per input, all
    forwarding to the owner.

    Registration and unregistration run on the message thread and take the ports' MIDI
    callback lock, which deliveries hold, so a bridge is never deleted or left during a
    delivery; once the owner is cleared on the message thread no later message reaches
    the old one. Bridges beyond the inputs of the last connection stay unregistered and
    are reused by the next.
*/
class MultiMidiInputCallback : public juce::MidiInputCallback
{
public:
    /** Unconnected, no bridges; the ports are not owned. */
    MultiMidiInputCallback (MidiInputPorts& ports, juce::MidiInputCallback* owner = nullptr);
    /** An unconnected fan-in with the same ports and owner. */
    MultiMidiInputCallback (const MultiMidiInputCallback& other);
    ~MultiMidiInputCallback() override;

    void setOwnerMidiInputCallback (juce::MidiInputCallback* newOwner);

    /** Remembers the inputs, unregisters every bridge, then registers the bridge of each
        position (made when missing) for that input. */
    void connectTo (const juce::Array<juce::MidiDeviceInfo>& inputs);
    /** Unregisters every bridge. */
    void disconnect();

    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message) override;

    const juce::Array<juce::MidiDeviceInfo>& getConnectedInputs() const { return connectedInputs; }
    int getNumBridges() const { return (int) bridges.size(); }

private:
    MidiInputPorts& ports;
    std::atomic<juce::MidiInputCallback*> owner;
    std::vector<std::unique_ptr<BridgeMidiInputCallback>> bridges;
    juce::Array<juce::MidiDeviceInfo> connectedInputs;
    juce::Array<juce::MidiDeviceInfo> registeredInputs; // what each bridge is registered under

    MultiMidiInputCallback& operator= (const MultiMidiInputCallback&) = delete;
};
} // namespace orva
