/*
 * Holds one MIDI message with a device name and a velocity flag, and lets events be matched and
 * shown as text. One constructor builds a message from a command, channel and data, the other
 * takes a received one; both finish in classify(), which derives the leading bytes and a set of
 * type bits from the message. Equality then works on channel, note or controller number, or those
 * type bits, with the device name as a last filter. The text functions turn the same data into
 * command names and readable labels.
 */
#include "orva/midi/orva_MidiEvent.h"

#include <array>

namespace orva
{
namespace
{
/** The byte at the index of raw data of the given size, 0 past its end. */
std::uint8_t byteOf (const std::uint8_t* data, int size, int index) noexcept
{
    // Only the upper end is checked, so callers must pass an index of 0 or more.
    return index < size ? data[index] : 0;
}

int messageLengthFor (std::uint8_t status) noexcept
{
    // The channel bits are masked off first: 0xC5 becomes 0xC0 and gives 2, while 0x95 becomes
    // 0x90 and gives 3.
    const int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
}

/** A message of exactly these bytes. The framework's constructors check that a status
    byte's length fits, which an invalid status (below 0x80) cannot: a system message of
    the right length is made and its bytes are then written over. */
juce::MidiMessage makeMessage (std::uint8_t status, std::uint8_t first, std::uint8_t second)
{
    const int length = messageLengthFor (status);
    juce::MidiMessage message = length == 2 ? juce::MidiMessage (0xF1, 0) : juce::MidiMessage (0xF2, 0, 0);
    auto* bytes = const_cast<juce::uint8*> (message.getRawData()); // the message's own, writable storage
    bytes[0] = status;
    bytes[1] = first;
    // A two-byte message has no room for a third byte, so second is dropped there.
    if (length == 3)
        bytes[2] = second;
    return message;
}

// The framework's message-type tests, worked out from bounds-checked bytes.
std::uint32_t typeTestsOf (const std::uint8_t* data, int size) noexcept
{
    // Missing bytes read as 0, so a test for a non-zero value simply fails on a short message.
    const auto b = [data, size] (int i) { return byteOf (data, size, i); };
    const int status = b (0);
    const int kind = status & 0xF0;
    // -1 keeps a lone 0xFF, whose type byte is absent, from passing as type 0, the track meta
    // event.
    const int metaType = (size < 2 || status != 0xFF) ? -1 : b (1);

    // An entry's position is its bit number, and several can hold at once: controller 123 sets
    // bits 2 and 5, giving 36. Both sides of a comparison get their bits here, so the order
    // matters only if the numbers are used elsewhere.
    const bool tests[] = {
        status == 0xFE,                                                    // active sense
        kind == 0xA0,                                                      // aftertouch
        kind == 0xB0 && b (1) == 123,                                      // all notes off
        kind == 0xB0 && b (1) == 120,                                      // all sound off
        kind == 0xD0,                                                      // channel pressure
        kind == 0xB0,                                                      // controller
        metaType == 47,                                                    // end of track
        status == 0xF0 && b (1) == 0x7F && size >= 10 && b (3) == 1 && b (4) == 1, // full frame
        metaType == 0x59,                                                  // key signature
        status == 0xFF,                                                    // meta event
        status == 0xFF && b (1) == 0x20 && b (2) == 1,                     // MIDI channel meta event
        status == 0xF8,                                                    // clock
        status == 0xFB,                                                    // continue
        status == 0xF0 && b (1) == 0x7F && b (3) == 0x06 && size > 5,      // machine control
        status == 0xFA,                                                    // start
        status == 0xFC,                                                    // stop
        kind == 0x80 || kind == 0x90,                                      // note on or off
        kind == 0xE0,                                                      // pitch wheel
        kind == 0xC0,                                                      // program change
        status == 0xF1,                                                    // quarter frame
        status == 0xF2,                                                    // song position pointer
        status == 0xF0,                                                    // system exclusive
        status == 0xFF && b (1) == 81,                                     // tempo
        metaType > 0 && metaType < 16,                                     // text meta event
        status == 0xFF && b (1) == 0x58,                                   // time signature
        metaType == 0,                                                     // track meta event
        status == 0xFF && b (1) == 3,                                      // track name
    };

    std::uint32_t bits = 0;
    // The 27 tests fit the 32-bit result; past 32 entries the shift would overflow, and a wider
    // type would be needed.
    for (size_t i = 0; i < std::size (tests); ++i)
        if (tests[i])
            bits |= 1u << i;
    return bits;
}

struct CommandName
{
    const char* name;
    MidiEvent::MidiCommand kind;
};

const std::array<CommandName, 8>& getCommandNames()
{
    // Read in both directions, text to command and command to text. The spelling is matched
    // exactly, so after a change here text with the old spelling yields unknownCommand.
    static const std::array<CommandName, 8> names { {
        { "NOTE ON", MidiEvent::noteOn },
        { "NOTE OFF", MidiEvent::noteOff },
        { "AFTERTOUCH", MidiEvent::aftertouch },
        { "CONTINUOUS CONTROLLER", MidiEvent::continuousController },
        { "PATCH CHANGE", MidiEvent::patchChange },
        { "CHANNEL PRESSURE", MidiEvent::channelPressure },
        { "PITCH BEND", MidiEvent::pitchBend },
        { "SYSTEM", MidiEvent::systemCommand },
    } };
    return names;
}

// No zero padding: 60 gives "3C" and 5 gives "5".
juce::String upperHex (int value)
{
    return juce::String::toHexString (value).toUpperCase();
}
} // namespace

MidiEvent::MidiEvent (int controller, int channel, int note, MidiCommand kind, const juce::String& name,
                      bool sensitive, int velocity)
    : velocitySensitive (sensitive), deviceName (name)
{
    // Channels count from 1 but are stored from 0, so channel 3 puts 2 in the low bits. The
    // channel must be 1 to 16: 0 would OR in -1 and turn the whole status into 0xFF, and 17 would
    // spill into the command bits.
    const auto status = (std::uint8_t) ((int) kind | (channel - 1));
    std::uint8_t first = 0, second = 0;

    // Arguments that a command has no use for are ignored, and data bytes not set here stay 0. A
    // controller's value is one of these, which does not affect matching, as operator== compares
    // controllers by number alone.
    switch (kind)
    {
        case noteOn:
        case noteOff:
            first = (std::uint8_t) note;
            second = (std::uint8_t) velocity;
            break;
        case aftertouch: first = (std::uint8_t) note; break;
        case continuousController: first = (std::uint8_t) controller; break;
        default: break;
    }

    message = makeMessage (status, first, second);
    classify();
}

MidiEvent::MidiEvent (const juce::MidiMessage& received, bool sensitive, const juce::String& name)
    : message (received), velocitySensitive (sensitive), deviceName (name)
{
    classify();
}

// Must run again whenever message changes, or the derived bytes and bits describe the old one.
// Messages shorter than three bytes are padded with 0.
void MidiEvent::classify() noexcept
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    for (int i = 0; i < 3; ++i)
        firstBytes[i] = byteOf (data, size, i);
    typeTests = typeTestsOf (data, size);
}

// A match rather than strict equality, and not transitive: an event without a device name can
// equal events from two devices that differ from each other. Don't rely on it for sorting or
// hashing.
bool MidiEvent::operator== (const MidiEvent& other) const noexcept
{
    // The channel first, then the message bytes, the device name last: with several
    // controllers on one channel, most look-ups fail on a byte before any name compare.
    if (getChannel() != other.getChannel())
        return false;

    // Velocity counts if either side asks for it: note 60 at velocities 100 and 20 matches unless
    // one event is sensitive. Note on and note off are not told apart here. Messages that are
    // neither two notes nor two controllers compare by type bits alone, so two program changes on
    // one channel match whatever their program numbers.
    bool sameMessage = false;
    if (isNoteMessage() && other.isNoteMessage())
        sameMessage = getNoteNumber() == other.getNoteNumber()
                      && (! (velocitySensitive || other.velocitySensitive) || getVelocity() == other.getVelocity());
    else if (isController() && other.isController())
        sameMessage = getControllerNumber() == other.getControllerNumber();
    else
        sameMessage = typeTests == other.typeTests;

    // An empty name on either side acts as a wildcard for the device.
    return sameMessage && (deviceName.isEmpty() || other.deviceName.isEmpty() || deviceName == other.deviceName);
}

// The comparison is case-sensitive and takes the whole text, so "Note On" gives unknownCommand.
MidiEvent::MidiCommand MidiEvent::getMidiCommandFromString (const juce::String& text)
{
    for (const auto& entry : getCommandNames())
        if (text == entry.name)
            return entry.kind;
    return unknownCommand;
}

juce::String MidiEvent::getMidiCommandName() const
{
    const auto name = [] (MidiCommand kind) -> juce::String {
        for (const auto& entry : getCommandNames())
            if (entry.kind == kind)
                return entry.name;
        return {};
    };

    // Masking removes the channel, so one case serves all 16. Note and system statuses fall
    // through to the tests below, where whatever is not a note is named as a system command.
    switch (getStatus() & 0xF0)
    {
        case 0xA0: return name (aftertouch);
        case 0xB0: return name (continuousController);
        case 0xC0: return name (patchChange);
        case 0xD0: return name (channelPressure);
        case 0xE0: return name (pitchBend);
        default: break;
    }

    if (isNoteOff())
        return name (noteOff);
    if (isNoteOn())
        return name (noteOn);
    return name (systemCommand);
}

juce::String MidiEvent::getDeviceLabel() const
{
    return deviceName.isEmpty() ? juce::String ("ANY MIDI DEVICE") : deviceName;
}

// Messages that are neither notes nor controllers yield just the channel part, such as " [3] ".
juce::String MidiEvent::toString() const
{
    juce::String text = " [" + juce::String (getChannel()) + "] ";

    if (isNoteMessage())
    {
        text << (isNoteOn() ? "Note ON " : "Note OFF ") << " 0x" << upperHex (getNoteNumber()) << " ("
             << midiDataToNote (getNoteNumber()) << ")";
    }
    else if (isController())
    {
        // The framework returns a null pointer for controllers it has no name for, hence the check
        // before appending.
        const char* controllerName = juce::MidiMessage::getControllerName (getControllerNumber());
        text << "CONTROLLER (" << getControllerNumber() << ") " << (controllerName != nullptr ? controllerName : "")
             << " 0x" << upperHex (getControllerValue());
    }

    return text;
}

// Octaves start at -2: note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3, so "C 3", and 127 gives "G
// 8". A negative number gets an empty name, because its remainder could index before the table.
juce::String MidiEvent::midiDataToNote (int noteNumber)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const juce::String name = noteNumber >= 0 ? names[noteNumber % 12] : "";
    return name + " " + juce::String (noteNumber / 12 - 2);
}
} // namespace orva
