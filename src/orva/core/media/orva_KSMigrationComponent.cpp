/*
 * Converts a binary collection file of another program into a session file. The source is loaded
 * whole into memory, and a single read position moves through it: past the header, then record by
 * record, each read checking the remaining size first. Records have no overall length, so a field
 * read with the wrong size would misplace all that follow. The tracks gathered this way are then
 * moved into the writer.
 */
#include "orva/core/media/orva_KSMigrationComponent.h"

#include <cstring>

#include "orva/core/media/orva_TlxWriter.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
constexpr size_t headerSize = 23;
constexpr size_t trailerSize = 39;

/** Leading decimal digits (after blanks and a sign), wrapping in 64 bits: the text
    comes from outside and may hold any number of digits. */
juce::int64 leadingInteger (const juce::String& text)
{
    // "12abc" gives 12, "-5" gives -5, and a text without leading digits gives 0. The sum is
    // unsigned because signed overflow would be undefined.
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::uint64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + (juce::uint64) (*p - '0');

    return (juce::int64) (negative ? 0u - value : value);
}
} // namespace

bool KSMigrationComponent::convert (const juce::File& source, juce::File& converted)
{
    KSMigrationComponent converter (source);

    if (! converter.parseFile())
        return false;

    const juce::File folder (getDefaultSessionPath());
    const auto base = source.getFileNameWithoutExtension();
    auto target = folder.getChildFile (base + ".tlx");

    // An existing session is not overwritten: for "Set" the names tried are "Set.tlx", "Set1.tlx",
    // "Set2.tlx" and so on.
    for (int n = 1; target.exists(); ++n)
        target = folder.getChildFile (base + juce::String (n) + ".tlx");

    if (! TlxWriter::writeToXml (target, std::move (converter.tracks)))
        return false;

    // Set only after a successful write, so on failure the caller's file keeps its value.
    converted = target;
    return true;
}

KSMigrationComponent::KSMigrationComponent (const juce::File& sourceFile) : source (sourceFile) {}

// Clears the list first because parseFile() appends to it; a second pass would otherwise double
// the tracks.
bool KSMigrationComponent::TraverseCollection()
{
    tracks.clear();
    return parseFile();
}

// Succeeds when at least one track was kept. A file that breaks off in the middle therefore still
// yields the complete records before the break.
bool KSMigrationComponent::parseFile()
{
    // loadFileAsData appends to the block, so old content has to go first.
    data.reset();
    position = 0;

    if (! source.existsAsFile() || ! source.loadFileAsData (data) || ! skipHeader())
        return false;

    // Every record read moves the position forward (findNextTrack refuses a record that
    // starts before the trailer's end), so this ends within the file's size.
    for (;;)
    {
        s_track track;
        const auto start = position;

        if (! getNextTrack (track))
            break;

        // A location cut at a 0 byte would name another file.
        if (! lastLocationHeldZeroByte)
            tracks.push_back (std::move (track));

        if (position <= start)
            break;
    }

    return ! tracks.empty();
}

bool KSMigrationComponent::skipHeader()
{
    // This check makes the two signature bytes readable and keeps the position within the data
    // after the jump below.
    if (data.getSize() < headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());

    if (bytes[0] != 0x05 || bytes[1] != 0x44)
        return false;

    position = headerSize;

    // The three fields vary in length, so the first record has no fixed offset; with three empty
    // fields it starts at 23 + 3 + 17 = 43.
    for (int i = 0; i < 3; ++i)
        if (! getNextField())
            return false;

    return skip (17);
}

// Reads one record, field by field in file order; the order of the calls is the format. Values
// that are not kept must still be read to move the position on. False means that the data ended
// early or a check failed, and the caller then drops the half-filled track.
bool KSMigrationComponent::getNextTrack (s_track& track)
{
    juce::int32 value = 0;
    juce::String text, ignored;
    lastLocationHeldZeroByte = false;

    if (! readGuardedInt32 (value) || ! readText (track.title))
        return false;

    auto location = getNextField (&lastLocationHeldZeroByte);

    if (! location)
        return false;

    track.location = *location;

    if (! readText (track.artist) || ! readText (track.genre) || ! readGuardedInt32 (track.firstValue)
        || ! readGuardedInt32 (track.secondValue) || ! readFloat (track.bpm) || track.bpm < 0.0f || ! skip (13)
        || ! readGuardedInt32 (value))
        return false;

    track.duration = value;

    if (! skip (20) || ! readText (track.year) || ! readText (track.text13) || ! readText (track.text14)
        || ! readText (text))
        return false;

    track.locations = MakeLocations (text);

    if (! readText (track.album) || ! readText (text))
        return false;

    track.texts.add (text);

    if (! readText (ignored) || ! readText (track.comments))
        return false;

    for (int i = 0; i < 11; ++i)
        if (! readGuardedInt32 (value))
            return false;

    if (! skip (20) || ! readText (ignored) || ! readGuardedInt32 (value) || ! readText (ignored) || ! readText (text))
        return false;

    track.rating = leadingInteger (text);
    // A positive value means that further data lies between this record and the next, so the next
    // one has to be searched for.
    juce::int32 followedByData = 0;

    if (! readText (track.remixer) || ! readGuardedInt32 (followedByData) || ! readGuardedInt32 (value) || ! skip (88)
        || ! readText (text))
        return false;

    track.trackNumber = leadingInteger (text);

    if (! readText (track.text31) || ! readText (track.text32) || ! readText (track.label))
        return false;

    for (int i = 0; i < 3; ++i)
        if (! readText (ignored))
            return false;

    if (! readText (track.text35))
        return false;

    // The record is complete; whether a next one is found only decides the next read.
    if (! findNextTrack (followedByData > 0))
        position = data.getSize();

    return true;
}

// Places the position on the next record. Without a scan that is right behind the trailer; with
// one it is worked out backwards from the next location text.
bool KSMigrationComponent::findNextTrack (bool scan)
{
    if (! skip (trailerSize))
        return false;

    if (! scan)
        return true;

    static constexpr char marker[] = "file://";
    constexpr size_t markerSize = sizeof (marker) - 1;
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    const auto start = position;

    for (auto at = start; at + markerSize <= size; ++at)
    {
        // Before the marker lie, going backwards, the location's length byte, the title, the
        // title's length byte and a four-byte number. With the marker at 100 and a title of 5
        // bytes, the title's length is at 100 - 2 - 5 = 93 and the record starts at 89.
        if (std::memcmp (bytes + at, marker, markerSize) != 0)
            continue;

        // The walk back looks for the title's one-byte length, equal to the steps taken;
        // the record (its marker four bytes before) must begin at or after `start`, or a
        // crafted file would make the same record be read for ever.
        for (size_t steps = 0; steps <= 127 && at >= start + 2 + 4 + steps; ++steps)
        {
            const auto lengthAt = at - 2 - steps;

            if ((juce::int8) bytes[lengthAt] == (juce::int8) steps)
            {
                position = lengthAt - 4;
                return true;
            }
        }

        return false;
    }

    return false;
}

// Reads a length and that many bytes. Zero bytes are left out of the text but reported through the
// flag, and the position still moves by the full stored length. Nothing is returned when the data
// ends too soon.
std::optional<juce::String> KSMigrationComponent::getNextField (bool* heldZeroByte)
{
    if (heldZeroByte != nullptr)
        *heldZeroByte = false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (position >= size)
        return std::nullopt;

    size_t length = bytes[position++];

    // 255 announces a two-byte length, low byte first: FF 2C 01 means 0x012C, or 300 bytes.
    if (length == 255)
    {
        if (size - position < 2)
            return std::nullopt;

        length = (size_t) bytes[position] | ((size_t) bytes[position + 1] << 8);
        position += 2;
    }

    if (size - position < length)
        return std::nullopt;

    // One character per byte, codes 0 to 255 (Latin-1), written out as UTF-8.
    std::string utf8;
    utf8.reserve (length * 2);

    for (size_t i = 0; i < length; ++i)
    {
        const auto byte = bytes[position + i];

        if (byte == 0)
        {
            if (heldZeroByte != nullptr)
                *heldZeroByte = true;
        }
        else if (byte < 0x80)
            utf8 += (char) byte;
        else
        {
            // Codes from 128 up take two bytes in UTF-8: E9 becomes C3 A9. This is why twice the
            // length is reserved.
            utf8 += (char) (0xC0 | (byte >> 6));
            utf8 += (char) (0x80 | (byte & 0x3F));
        }
    }

    position += length;
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

// Splits lines of the form number, tab, text, line feed into a map. A last line without its line
// feed is left out, and of two lines with the same number the later one wins.
std::map<int, juce::String> KSMigrationComponent::MakeLocations (const juce::String& text)
{
    std::map<int, juce::String> locations;
    int from = 0;

    for (;;)
    {
        const auto tab = text.indexOfChar (from, '\t');

        if (tab < 0)
            break;

        const auto lineFeed = text.indexOfChar (tab + 1, '\n');

        if (lineFeed < 0)
            break;

        const auto key = (int) leadingInteger (text.substring (from, tab));
        locations[key] = text.substring (tab + 1, lineFeed);
        from = lineFeed + 1;
    }

    return locations;
}

//==============================================================================
bool KSMigrationComponent::skip (size_t count)
{
    // The position never exceeds the size, so this subtraction cannot wrap, whereas adding a large
    // count to the position could. On failure the position stays where it was.
    if (data.getSize() - position < count)
        return false;

    position += count;
    return true;
}

bool KSMigrationComponent::readInt32 (juce::int32& value)
{
    if (data.getSize() - position < 4)
        return false;

    value = (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + position);
    position += 4;
    return true;
}

// Treats -1, stored as four FF bytes, as a failed read, which makes getNextTrack() give up the
// record. The position has moved past the number by then.
bool KSMigrationComponent::readGuardedInt32 (juce::int32& value)
{
    return readInt32 (value) && value != -1;
}

bool KSMigrationComponent::readFloat (float& value)
{
    juce::int32 bits = 0;

    if (! readInt32 (bits))
        return false;

    // The bits go through the integer read so that byte order is handled in one place; copying
    // them avoids an illegal pointer cast.
    std::memcpy (&value, &bits, sizeof (value));
    return true;
}

bool KSMigrationComponent::readText (juce::String& text)
{
    // On failure the caller's text is left unchanged.
    auto field = getNextField();

    if (! field)
        return false;

    text = std::move (*field);
    return true;
}
} // namespace orva
