#pragma once

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiInputPorts.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_Device.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace miditest
{
using Words = orva::ParametersCommandsManager;

/** One invocation as a command target saw it. */
struct Invocation
{
    juce::CommandID commandId;
    int method;
    bool keyDown;
};

/** A command target that knows the given command ids (parameter words with a value
    byte of 0, as panels register them) and records every invocation it performs. */
class RecordingTarget : public orva::Device
{
public:
    explicit RecordingTarget (std::vector<juce::CommandID> ids = {}) : orva::Device (0), commands (std::move (ids)) {}

    void addCommand (juce::CommandID id) { commands.push_back (id); }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        for (auto id : commands)
            ids.add (id);
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("command " + juce::String::toHexString ((int) id), {}, "Test", 0);
    }

    bool perform (const InvocationInfo& info) override
    {
        invocations.push_back ({ info.commandID, orva::MidiMappingSet::getInvocationMethod (info), info.isKeyDown });
        if (onPerform)
            onPerform (info);
        return true;
    }

    // perform and getCommandInfo are replaced whole: the device's own tests are elsewhere.
    bool internalPerform (const InvocationInfo&) override { return true; }
    void internalGetCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}

    std::vector<juce::CommandID> commands;
    std::vector<Invocation> invocations;
    std::function<void (const InvocationInfo&)> onPerform;
};

/** A real command manager whose first target is a recording target. */
struct Commands
{
    explicit Commands (std::vector<juce::CommandID> ids)
        : target (std::move (ids))
    {
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
    }

    ~Commands() { manager.setFirstCommandTarget (nullptr); }

    void add (juce::CommandID id)
    {
        target.addCommand (id);
        manager.registerAllCommandsForTarget (&target);
    }

    RecordingTarget target;
    juce::ApplicationCommandManager manager;
};

/** A list of MIDI inputs of our own, with the registrations made against them and the
    inputs opened. Like the device manager, it registers, unregisters and delivers under
    one MIDI callback lock, so a callback is never left during a delivery. */
class FakeMidiInputPorts : public orva::MidiInputPorts
{
public:
    struct Registration
    {
        juce::String identifier;
        juce::MidiInputCallback* callback;
    };

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const override { return inputs; }

    void addCallback (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        const juce::ScopedLock sl (midiCallbackLock);
        eraseRegistration (identifier, callback);
        registrations.push_back ({ identifier, callback });
        ++registrationCount;
    }

    void removeCallback (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        const juce::ScopedLock sl (midiCallbackLock);
        eraseRegistration (identifier, callback);
    }

    void setInputEnabled (const juce::String& identifier, bool enabled) override
    {
        if (enabled)
            enabledInputs.addIfNotAlreadyThere (identifier);
        else
            enabledInputs.removeString (identifier);
    }

    bool isInputEnabled (const juce::String& identifier) const override { return enabledInputs.contains (identifier); }

    juce::ChangeBroadcaster* getChangeSource() override { return &changes; }

    /** Delivers a message to every callback registered for the input, as the device
        manager does (any thread). */
    void deliver (const juce::String& identifier, const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl (midiCallbackLock);
        for (const auto& r : registrations)
            if (r.identifier.isEmpty() || r.identifier == identifier)
                r.callback->handleIncomingMidiMessage (nullptr, message);
    }

    /** Adds an input whose identifier is its name followed by "-id". */
    void addInput (const juce::String& name) { inputs.add (juce::MidiDeviceInfo (name, name + "-id")); }

    juce::Array<juce::MidiDeviceInfo> inputs;
    std::vector<Registration> registrations;
    int registrationCount = 0;
    juce::StringArray enabledInputs;
    juce::ChangeBroadcaster changes;
    juce::CriticalSection midiCallbackLock;

private:
    void eraseRegistration (const juce::String& identifier, juce::MidiInputCallback* callback)
    {
        std::erase_if (registrations, [&] (const Registration& r) { return r.identifier == identifier && r.callback == callback; });
    }
};

/** Runs the message loop for the given time. */
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the condition holds or the time-out passes. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        runMessageLoop (5);
    }
    return true;
}

/** A mapping set over fake inputs. */
inline std::unique_ptr<orva::MidiMappingSet> makeSet (juce::ApplicationCommandManager& manager,
                                                      FakeMidiInputPorts** portsOut = nullptr)
{
    auto ports = std::make_unique<FakeMidiInputPorts>();
    if (portsOut != nullptr)
        *portsOut = ports.get();
    return std::make_unique<orva::MidiMappingSet> (&manager, std::move (ports));
}

inline juce::MidiMessage noteOn (int channel, int note, int velocity, double time = 0.0)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity).withTimeStamp (time);
}

inline juce::MidiMessage noteOff (int channel, int note, double time = 0.0)
{
    return juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0).withTimeStamp (time);
}

inline juce::MidiMessage controller (int channel, int number, int value, double time = 0.0)
{
    return juce::MidiMessage::controllerEvent (channel, number, value).withTimeStamp (time);
}

/** Seconds on the clock MIDI time stamps use. */
inline double midiNow()
{
    return juce::Time::getMillisecondCounter() / 1000.0;
}
} // namespace miditest
