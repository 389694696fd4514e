/*
 * Messages travel from a port to the bridge registered for that input, from the bridge to this
 * object and from here to the owner. Bridge i and entry i of registeredInputs belong together,
 * which is how disconnect finds the identifier to unregister each bridge under. The ports hold raw
 * bridge pointers, so unregistering must come before any bridge is deleted.
 */
#include "orva/midi/orva_MultiMidiInputCallback.h"

namespace orva
{
void BridgeMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message)
{
    if (owner != nullptr)
        owner->handleIncomingMidiMessage (input, message);
}

MultiMidiInputCallback::MultiMidiInputCallback (MidiInputPorts& inputPorts, juce::MidiInputCallback* newOwner)
    : ports (inputPorts), owner (newOwner)
{
}

// Bridges are not copied, since the existing ones forward to the other object; the copy hears
// nothing until its own connectTo.
MultiMidiInputCallback::MultiMidiInputCallback (const MultiMidiInputCallback& other)
    : juce::MidiInputCallback(), ports (other.ports), owner (other.owner.load())
{
}

MultiMidiInputCallback::~MultiMidiInputCallback()
{
    disconnect();
    bridges.clear();
}

void MultiMidiInputCallback::setOwnerMidiInputCallback (juce::MidiInputCallback* newOwner)
{
    owner = newOwner;
}

void MultiMidiInputCallback::disconnect()
{
    for (int i = 0; i < registeredInputs.size(); ++i)
        ports.removeCallback (registeredInputs.getReference (i).identifier, bridges[(size_t) i].get());
    registeredInputs.clear();
}

void MultiMidiInputCallback::connectTo (const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    connectedInputs = inputs;
    // Must precede the loop, which refills registeredInputs from position 0.
    disconnect();

    for (int i = 0; i < inputs.size(); ++i)
    {
        if ((size_t) i >= bridges.size())
            bridges.push_back (std::make_unique<BridgeMidiInputCallback>());

        auto* bridge = bridges[(size_t) i].get();
        bridge->setOwnerMidiInputCallback (this);
        ports.addCallback (inputs.getReference (i).identifier, bridge);
        registeredInputs.add (inputs.getReference (i));
    }
}

void MultiMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput* input, const juce::MidiMessage& message)
{
    // One load serves both the null test and the call, so an owner cleared in between cannot turn
    // the call into a null dereference.
    if (auto* current = owner.load())
        current->handleIncomingMidiMessage (input, message);
}
} // namespace orva
