#pragma once

#include <map>
#include <optional>

#include "orva/core/media/orva_ImportCollection.h"

namespace orva
{
/** The converter of a collection of the maker's earlier software (binary ".orv") into a
    session of this program.

    The file comes from outside, so every read is bounded by its end, a text holds at
    most 65535 bytes and each record found must start after the one before: a damaged
    file ends the parse cleanly with the tracks read so far. It is read into memory
    once, as the search for the next record walks back and forth in it.

    The earlier program's small dialog is never shown and is not built. Message thread.
*/
class KSMigrationComponent : public ImportCollection
{
public:
    /** Converts the source into a ".tlx" in the default session folder, named after the
        source, with 1, 2, ... appended before ".tlx" while that name is taken. True when
        written; `converted` is then the file written, the one to open. False when the
        source gives no track or the file cannot be written: nothing is written then. */
    static bool convert (const juce::File& source, juce::File& converted);

    explicit KSMigrationComponent (const juce::File& source);

    /** Empties the track list, then parseFile(). */
    bool TraverseCollection();

    /** Reads the header and every record; true when at least one track was read. */
    bool parseFile();

    bool skipHeader();

    /** Reads one record; false when it is cut short or invalid (a guarded value of -1 or
        a negative BPM), which ends the parse. */
    bool getNextTrack (s_track& track);

    /** Skips the trailer and, when `scan`, searches the next record. False when none is
        found that starts after the trailer: the parse then ends. */
    bool findNextTrack (bool scan);

    /** The next text field, each byte one character; nothing when the file ends inside
        it. `heldZeroByte` (when given) tells whether a 0 byte was dropped from it. */
    std::optional<juce::String> getNextField (bool* heldZeroByte = nullptr);

    /** Groups of a number, a tab, a text and a line feed, by the number's leading
        integer (a repeated number keeps its last text); stops at the first group that
        lacks the tab or the line feed. */
    static std::map<int, juce::String> MakeLocations (const juce::String& text);

private:
    bool skip (size_t count);
    bool readInt32 (juce::int32& value);
    bool readGuardedInt32 (juce::int32& value);
    bool readFloat (float& value);
    bool readText (juce::String& text);

    juce::File source;
    juce::MemoryBlock data;
    size_t position = 0;
    bool lastLocationHeldZeroByte = false;
};
} // namespace orva
