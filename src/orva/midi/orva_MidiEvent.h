#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orva
{
/** One MIDI mapping's pattern: a MIDI message, whether its velocity matters, and the
    name of the input it must come from (empty for any input).

    Every test on the message reads its bytes through a bounds check, a missing byte
    reading 0, so a message of any kind or length (a 1-byte clock, a 2-byte program
    change, a long sysex) is never read past its end. The tests the matching rule needs
    are worked out once, when the event is made: matching copies nothing and allocates
    nothing, which keeps the MIDI threads' look-ups short.
*/
class MidiEvent
{
public:
    enum MidiCommand
    {
        unknownCommand = 15,
        noteOff = 128,
        noteOn = 144,
        aftertouch = 160,
        continuousController = 176,
        patchChange = 192,
        channelPressure = 208,
        pitchBend = 224,
        systemCommand = 240
    };

    /** Status kind | (channel - 1) taken as a byte (so a channel of 0 or less gives 255),
        then the kind's data bytes: note and velocity for notes, note and 0 for
        aftertouch, controller and 0 for a controller, 0 and 0 otherwise; the arguments
        a kind does not use are ignored. Program change and channel pressure get two
        bytes, everything else three. Time stamp 0. */
    MidiEvent (int controller, int channel, int note, MidiCommand kind, const juce::String& deviceName = {},
               bool velocitySensitive = false, int velocity = 0);

    /** An event over a received message, its time stamp kept. */
    MidiEvent (const juce::MidiMessage& message, bool velocitySensitive, const juce::String& deviceName);

    /** The matching rule: devices (an empty name matches any), channels, then notes by
        number (and velocity when either side counts it), controllers by number, anything
        else by the framework's message-type tests. Symmetric. */
    bool operator== (const MidiEvent& other) const noexcept;
    bool operator!= (const MidiEvent& other) const noexcept { return ! operator== (other); }

    /** The kind of a name of the mapping file, compared exactly; 15 when none matches. */
    static MidiCommand getMidiCommandFromString (const juce::String& text);
    /** The mapping file's name of the message's kind ("SYSTEM" for anything unclassified). */
    juce::String getMidiCommandName() const;

    /** " [channel] " then the note or the controller with its value. */
    juce::String toString() const;
    /** "ANY MIDI DEVICE" for an empty name, else the name. */
    juce::String getDeviceLabel() const;

    static juce::String midiDataToNote (int noteNumber);

    const juce::MidiMessage& getMidiMessage() const noexcept { return message; }
    bool isVelocitySensitive() const noexcept { return velocitySensitive; }
    const juce::String& getDeviceName() const noexcept { return deviceName; }
    double getTimeStamp() const noexcept { return message.getTimeStamp(); }

    /** The message's byte at the index, 0 past its end. */
    std::uint8_t byteAt (int index) const noexcept { return index < 3 ? firstBytes[index] : 0; }
    int getStatus() const noexcept { return firstBytes[0]; }
    /** 1-16, or 0 for a system message. */
    int getChannel() const noexcept { return (firstBytes[0] & 0xF0) == 0xF0 ? 0 : (firstBytes[0] & 0x0F) + 1; }
    bool isNoteMessage() const noexcept { return (firstBytes[0] & 0xE0) == 0x80; }
    bool isNoteOn() const noexcept { return (firstBytes[0] & 0xF0) == 0x90 && firstBytes[2] != 0; }
    bool isNoteOff() const noexcept { return isNoteMessage() && ! isNoteOn(); }
    bool isController() const noexcept { return (firstBytes[0] & 0xF0) == 0xB0; }
    int getNoteNumber() const noexcept { return firstBytes[1]; }
    int getControllerNumber() const noexcept { return firstBytes[1]; }
    int getControllerValue() const noexcept { return firstBytes[2]; }
    /** The third byte of a note message, 0 for any other. */
    int getVelocity() const noexcept { return isNoteMessage() ? firstBytes[2] : 0; }

private:
    void classify() noexcept;

    juce::MidiMessage message;
    bool velocitySensitive = false;
    juce::String deviceName;

    std::uint8_t firstBytes[3] {};
    std::uint32_t typeTests = 0; // one bit per framework message-type test
};
} // namespace orva
