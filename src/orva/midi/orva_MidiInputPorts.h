#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace orva
{
/** The MIDI inputs of the machine and the registration of callbacks with them: the
    audio device manager in the program, a list of its own in tests (machines without a
    sound card have no MIDI input at all).

    An input is known by its identifier, since names need not be unique; a callback
    registered under an empty identifier hears every input. A callback is registered at
    most once per identifier, and a registration for an input that is not enabled is
    ignored. Message thread.
*/
class MidiInputPorts
{
public:
    virtual ~MidiInputPorts() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const = 0;
    virtual void addCallback (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
    virtual void removeCallback (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;

    /** Opens or closes the input; only open inputs deliver messages. */
    virtual void setInputEnabled (const juce::String& identifier, bool enabled) = 0;
    virtual bool isInputEnabled (const juce::String& identifier) const = 0;

    /** What announces a change of the enabled inputs; null when nothing does. */
    virtual juce::ChangeBroadcaster* getChangeSource() = 0;
};

/** The inputs of an audio device manager. */
class DeviceManagerMidiInputPorts : public MidiInputPorts
{
public:
    explicit DeviceManagerMidiInputPorts (juce::AudioDeviceManager& manager) : deviceManager (manager) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const override { return juce::MidiInput::getAvailableDevices(); }

    void addCallback (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        deviceManager.addMidiInputDeviceCallback (identifier, callback);
    }

    void removeCallback (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        deviceManager.removeMidiInputDeviceCallback (identifier, callback);
    }

    void setInputEnabled (const juce::String& identifier, bool enabled) override
    {
        deviceManager.setMidiInputDeviceEnabled (identifier, enabled);
    }

    bool isInputEnabled (const juce::String& identifier) const override
    {
        return deviceManager.isMidiInputDeviceEnabled (identifier);
    }

    juce::ChangeBroadcaster* getChangeSource() override { return &deviceManager; }

private:
    juce::AudioDeviceManager& deviceManager;
};
} // namespace orva

namespace orva
{
/** No inputs at all: what is left once the audio device owner is gone at shutdown. */
class NoMidiInputPorts : public MidiInputPorts
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const override { return {}; }
    void addCallback (const juce::String&, juce::MidiInputCallback*) override {}
    void removeCallback (const juce::String&, juce::MidiInputCallback*) override {}
    void setInputEnabled (const juce::String&, bool) override {}
    bool isInputEnabled (const juce::String&) const override { return false; }
    juce::ChangeBroadcaster* getChangeSource() override { return nullptr; }
};
} // namespace orva
