/*
 * Checks how a MidiEvent is built from numbers or from a received message, how two events are
 * compared, and how they are shown as text. A stored event keeps a MIDI message made from its
 * kind, channel and data, and matching compares that message with the received one. Device name
 * and velocity join the comparison under rules of their own. The tables pin single cases, and the
 * last test feeds random messages through the same comparison and text methods to check symmetry
 * and reading within bounds.
 */
#include <gtest/gtest.h>

#include "orva/midi/orva_MidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace
{
using orva::MidiEvent;

// The two pointers select the iterator range constructor, since pointers do not convert to int.
// Widening the bytes to int makes a failed comparison print numbers instead of characters.
std::vector<int> bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

TEST (MidiEvent, BuildsTheMessageOfItsKind)
{
    struct Row
    {
        int controller, channel, note;
        MidiEvent::MidiCommand kind;
        int velocity;
        std::vector<int> bytes;
    };
    // For a valid channel the status byte is the kind in the high four bits and the channel minus
    // one in the low four: controller on channel 3 gives 0xB2. Notes carry note and velocity, and
    // a controller its number with value 0. Aftertouch keeps the note but drops the velocity 99.
    // Program change, channel pressure and pitch bend leave their data at 0 although 5 was passed,
    // and the first two have just two bytes.
    const Row rows[] = {
        { -1, 1, 60, MidiEvent::noteOn, 127, { 0x90, 0x3C, 0x7F } },
        { 16, 3, -1, MidiEvent::continuousController, 0, { 0xB2, 0x10, 0x00 } },
        { -1, 2, 12, MidiEvent::noteOff, 9, { 0x81, 0x0C, 0x09 } },
        { -1, 4, 40, MidiEvent::aftertouch, 99, { 0xA3, 0x28, 0x00 } },
        { 5, 16, 5, MidiEvent::patchChange, 5, { 0xCF, 0x00 } },
        { 5, 1, 5, MidiEvent::channelPressure, 5, { 0xD0, 0x00 } },
        { 5, 1, 5, MidiEvent::pitchBend, 5, { 0xE0, 0x00, 0x00 } },
        { -1, 1, 60, MidiEvent::systemCommand, 1, { 0xF0, 0x00, 0x00 } },
        { -1, 0, 60, MidiEvent::noteOn, 127, { 0xFF, 0x3C, 0x7F } },      // no channel: status 255
        { -1, 3, 60, MidiEvent::unknownCommand, 127, { 0x0F, 0x00, 0x00 } }, // no valid status
    };

    for (const auto& row : rows)
    {
        const MidiEvent event (row.controller, row.channel, row.note, row.kind, {}, true, row.velocity);
        EXPECT_EQ (bytesOf (event.getMidiMessage()), row.bytes) << "kind " << (int) row.kind << " channel " << row.channel;
        EXPECT_EQ (event.getTimeStamp(), 0.0);
    }
}

TEST (MidiEvent, MatchingRule)
{
    // Leaving out the device gives a message without a source name, which matches an event bound
    // to any device.
    const auto incoming = [] (const juce::MidiMessage& m, const juce::String& device = {}) {
        return MidiEvent (m, false, device);
    };
    // The short form leaves velocity out of the comparison and binds the event to no device; the
    // next event turns velocity on with 127.
    const MidiEvent note60 (-1, 1, 60, MidiEvent::noteOn);
    const MidiEvent note60Sensitive (-1, 1, 60, MidiEvent::noteOn, {}, true, 127);
    const MidiEvent controller16 (16, 1, -1, MidiEvent::continuousController);
    const MidiEvent fromA (16, 1, -1, MidiEvent::continuousController, "A");
    const MidiEvent anyAftertouch (-1, 1, 40, MidiEvent::aftertouch);
    const MidiEvent anyProgram (-1, 1, -1, MidiEvent::patchChange);
    // Its status byte is 0x0F, whose low four bits read as channel 16. The messages tried against
    // it are therefore on channel 16, so that a mismatch cannot be put down to the channel.
    const MidiEvent invalid (-1, 1, 60, MidiEvent::unknownCommand);

    // The stored event is a reference to one of the constants above, which outlive the table. The
    // received one is held by value because the lambda returns a temporary.
    struct Row
    {
        const MidiEvent& stored;
        MidiEvent received;
        bool matches;
        const char* why;
    };
    // JUCE builds a note-off with velocity 0 unless told otherwise. That is why the release fails
    // against the velocity-sensitive event, 0 against 127, while the plain note-on accepts it.
    const Row rows[] = {
        { note60, incoming (juce::MidiMessage::noteOff (1, 60)), true, "a stored note-on matches its release" },
        { note60, incoming (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 3)), true, "any velocity" },
        { note60, incoming (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 3)), false, "another note" },
        { note60, incoming (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 3)), false, "another channel" },
        { note60, incoming (juce::MidiMessage::controllerEvent (1, 60, 3)), false, "a note never matches another type" },
        { note60Sensitive, incoming (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127)), true, "same velocity" },
        { note60Sensitive, incoming (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 126)), false, "velocity counts" },
        { note60Sensitive, incoming (juce::MidiMessage::noteOff (1, 60)), false, "velocity counts for the release" },
        { controller16, incoming (juce::MidiMessage::controllerEvent (1, 16, 99)), true, "every value" },
        { controller16, incoming (juce::MidiMessage::controllerEvent (1, 17, 99)), false, "another controller" },
        { fromA, incoming (juce::MidiMessage::controllerEvent (1, 16, 1), "B"), false, "device A is not device B" },
        { fromA, incoming (juce::MidiMessage::controllerEvent (1, 16, 1), "A"), true, "same device" },
        { fromA, incoming (juce::MidiMessage::controllerEvent (1, 16, 1)), true, "an unnamed message matches any device" },
        { controller16, incoming (juce::MidiMessage::controllerEvent (1, 16, 1), "B"), true, "an unnamed event matches any device" },
        { anyAftertouch, incoming (juce::MidiMessage::aftertouchChange (1, 99, 5)), true, "aftertouch of any key" },
        { anyProgram, incoming (juce::MidiMessage::programChange (1, 42)), true, "any program" },
        { anyProgram, incoming (juce::MidiMessage::programChange (2, 42)), false, "not on another channel" },
        { invalid, incoming (juce::MidiMessage::controllerEvent (16, 0, 0)), false, "kind 15 matches nothing" },
        { invalid, incoming (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1)), false, "kind 15 matches nothing" },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (row.stored == row.received, row.matches) << row.why;
        // Either side may be the stored one, so the rule must not depend on which operand carries
        // the velocity flag or the device name.
        EXPECT_EQ (row.received == row.stored, row.matches) << row.why << " (the other way round)";
    }
}

TEST (MidiEvent, KindNames)
{
    EXPECT_EQ (MidiEvent::getMidiCommandFromString ("AFTERTOUCH"), MidiEvent::aftertouch);
    EXPECT_EQ (MidiEvent::getMidiCommandFromString ("CONTINUOUS CONTROLLER"), MidiEvent::continuousController);
    EXPECT_EQ (MidiEvent::getMidiCommandFromString ("SYSTEM"), MidiEvent::systemCommand);
    EXPECT_EQ (MidiEvent::getMidiCommandFromString ("note on"), MidiEvent::unknownCommand) << "exact comparison";
    EXPECT_EQ (MidiEvent::getMidiCommandFromString (""), MidiEvent::unknownCommand);

    const auto nameOf = [] (const juce::MidiMessage& m) { return MidiEvent (m, false, {}).getMidiCommandName(); };
    EXPECT_EQ (nameOf (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1)), "NOTE ON");
    // In MIDI a note-on with velocity 0 means note-off. The name follows that meaning, although
    // the status byte is still 0x90.
    EXPECT_EQ (nameOf (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 0)), "NOTE OFF");
    EXPECT_EQ (nameOf (juce::MidiMessage::pitchWheel (1, 9)), "PITCH BEND");
    EXPECT_EQ (nameOf (juce::MidiMessage::channelPressureChange (1, 9)), "CHANNEL PRESSURE");
    EXPECT_EQ (nameOf (juce::MidiMessage::midiClock()), "SYSTEM");
}

TEST (MidiEvent, DisplayTexts)
{
    // The velocity 100 does not appear in the text; 0x3C is the note number 60.
    EXPECT_EQ (MidiEvent (-1, 1, 60, MidiEvent::noteOn, {}, false, 100).toString(), " [1] Note ON  0x3C (C 3)");
    EXPECT_EQ (MidiEvent (juce::MidiMessage::noteOff (4, 61), false, {}).toString(), " [4] Note OFF  0x3D (C# 3)");
    // The controller name is taken from JUCE, so the test pins the layout of the text and not
    // JUCE's wording. 0x64 is the value 100.
    EXPECT_EQ (MidiEvent (juce::MidiMessage::controllerEvent (2, 7, 100), false, {}).toString(),
               " [2] CONTROLLER (7) " + juce::String (juce::MidiMessage::getControllerName (7)) + " 0x64");
    // A program change shows its channel and nothing of its kind or number.
    EXPECT_EQ (MidiEvent (juce::MidiMessage::programChange (3, 1), false, {}).toString(), " [3] ");
    // The missing name leaves two spaces in a row, and the hexadecimal value is not padded with
    // zeros.
    EXPECT_EQ (MidiEvent (juce::MidiMessage::controllerEvent (2, 3, 1), false, {}).toString(), " [2] CONTROLLER (3)  0x1")
        << "a controller without a name";

    // The octave fits note / 12 - 2: 60 gives 5 - 2 = 3, and 127 gives 10 - 2 = 8 with remainder
    // 7, a G. For -5 the note name is empty but the octave remains, which still fits because -5 /
    // 12 is 0 in C++.
    EXPECT_EQ (MidiEvent::midiDataToNote (60), "C 3");
    EXPECT_EQ (MidiEvent::midiDataToNote (0), "C -2");
    EXPECT_EQ (MidiEvent::midiDataToNote (127), "G 8");
    EXPECT_EQ (MidiEvent::midiDataToNote (-5), " -2");

    EXPECT_EQ (MidiEvent (-1, 1, 1, MidiEvent::noteOn).getDeviceLabel(), "ANY MIDI DEVICE");
    EXPECT_EQ (MidiEvent (-1, 1, 1, MidiEvent::noteOn, "X").getDeviceLabel(), "X");
}

// Outside input: messages of every kind and length. A short message reads its missing
// bytes as 0, and no test reads past the message (AddressSanitizer watches the heap
// copies of long ones).
TEST (MidiEvent, MessagesOfAnyKindAndLengthAreReadWithinTheirBytes)
{
    // A clock message is a single byte, so both data bytes are missing. As a system message it has
    // no channel, which reads as 0.
    const MidiEvent clock (juce::MidiMessage::midiClock(), false, {});
    EXPECT_EQ (clock.byteAt (1), 0);
    EXPECT_EQ (clock.byteAt (2), 0);
    EXPECT_EQ (clock.getChannel(), 0);
    EXPECT_EQ (clock.getVelocity(), 0);

    const MidiEvent program (juce::MidiMessage::programChange (5, 77), false, {});
    EXPECT_EQ (program.byteAt (1), 77);
    EXPECT_EQ (program.byteAt (2), 0);

    const MidiEvent storedClock (juce::MidiMessage::midiClock(), false, {});
    EXPECT_TRUE (storedClock == clock);
    // Clock is 0xF8 and start is 0xFA: system messages differ by the whole status byte, as they
    // have no channel in its low bits.
    EXPECT_FALSE (storedClock == MidiEvent (juce::MidiMessage::midiStart(), false, {}));

    // The fixed seed gives the same messages in each run, so a failure can be repeated.
    std::mt19937 random (1234);
    std::vector<MidiEvent> stored;
    // Sixteen channels times nine kinds give 144 stored events. The notes go up to 16 * 7 = 112
    // and so stay valid data bytes, controllers are 0 to 4, and the even channels are velocity
    // sensitive.
    for (int channel = 1; channel <= 16; ++channel)
        for (auto kind : { MidiEvent::noteOn, MidiEvent::noteOff, MidiEvent::aftertouch, MidiEvent::continuousController,
                           MidiEvent::patchChange, MidiEvent::channelPressure, MidiEvent::pitchBend,
                           MidiEvent::systemCommand, MidiEvent::unknownCommand })
            stored.emplace_back (channel % 5, channel, channel * 7, kind, juce::String(), channel % 2 == 0, channel);

    int matches = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::vector<juce::uint8> bytes (40);
        for (auto& b : bytes)
            b = (juce::uint8) random(); // data bytes with the top bit set too: malformed input

        juce::MidiMessage message;
        if (random() % 4 == 0)
        {
            bytes[0] = random() % 2 == 0 ? 0xF0 : 0xFF; // a long sysex or meta event
            // The length is 4 to 39, which stays within the 40 bytes drawn.
            message = juce::MidiMessage (bytes.data(), 4 + (int) (random() % 36));
        }
        else
        {
            // The top bit makes the first byte a status byte, which the length lookup needs. 0xF0
            // and 0xF7 belong to sysex and have no fixed length, so they are turned into the
            // one-byte clock 0xF8.
            bytes[0] |= 0x80;
            if (bytes[0] == 0xF0 || bytes[0] == 0xF7)
                bytes[0] = 0xF8;
            message = juce::MidiMessage (bytes.data(), juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]));
        }

        const MidiEvent received (message, false, {});
        for (const auto& event : stored)
        {
            const bool match = event == received;
            matches += match ? 1 : 0;
            // An assert ends the test at the first asymmetry; otherwise a broken rule could report
            // up to 144 failures for each of the 20000 messages.
            ASSERT_EQ (match, received == event) << "symmetric for " << message.getDescription();
        }
        (void) received.toString();
        (void) received.getMidiCommandName();
    }
    // Symmetry alone would also hold for a comparison that is always false.
    EXPECT_GT (matches, 0) << "some fuzzed messages match";
}
} // namespace
