#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace orva
{
/** A playlist file of another player: extended M3U, plain M3U or PLS, read into one
    entry per track ("Location", "Name", "Total Time"). Writers exist for those formats
    and for a list of the program's own, though nothing in the program calls them.

    The reader takes lines ending with LF, CR or CR LF and skips a leading byte-order
    mark; each line is read as UTF-8, or as Latin-1 when it is not valid UTF-8, so the
    file names that other players wrote are found. A relative path is resolved against
    the playlist's folder. A line holding a NUL byte names no file: its entry is skipped.
*/
class PlaylistFile
{
public:
    enum PlaylistType
    {
        plainList = 0,
        extendedList = 1,
        extendedListAlternative = 2,
        plainListAlternative = 3,
        plsList = 4,
        ownList = 5
    };

    explicit PlaylistFile (const juce::String& path);

    /** Fills the entries; false only when the file cannot be read or has no non-empty
        line. Malformed entries are skipped (extended M3U) or end the reading (PLS). */
    bool readPlaylistFile();

    int getNumberOfSongs() const noexcept { return entries.size(); }

    /** The entry at an index, or null. */
    const juce::StringPairArray* getEntry (int index) const noexcept { return entries[index]; }

    /** Sum of "End Time" minus "Start Time" over the entries (absent values are 0). */
    int getTotalTime() const;

    /** Set "Start Time" / "End Time" of the first entry with exactly this "Location". */
    bool changeStartTime (const juce::String& location, int value);
    bool changeEndTime (const juce::String& location, int value);

    /** Replaces any file at path with the entries in the given format; false for an
        unknown type. */
    bool savePlaylist (const juce::String& path, PlaylistType type);

    // The writers append to an existing file; savePlaylist deletes it first.
    bool savePlaylistM3UorPLS (const juce::String& path);
    bool savePlaylistExtM3U (const juce::String& path, bool flag);
    bool savePlaylistExtPLS (const juce::String& path);
    bool savePlaylistKS (const juce::String& path);

    /** Adds an entry (for the writers). */
    void addEntry (const juce::StringPairArray& entry) { entries.add (new juce::StringPairArray (entry)); }

private:
    struct Line;
    class LineReader;

    void addEntryFor (const Line& pathLine, const juce::String& name, const std::optional<juce::String>& totalTime);
    juce::String resolve (const juce::String& entryPath) const;
    bool changeTime (const juce::String& location, const juce::String& key, int value);
    bool appendToFile (const juce::String& path, const juce::String& text) const;

    juce::OwnedArray<juce::StringPairArray> entries;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE (PlaylistFile)
};
} // namespace orva
