/*
 * Reads playlist text into entries and writes entries back as text. The first non-empty line
 * decides how the rest is read: as extended M3U, as PLS, or as a plain list of paths. LineReader
 * cuts the loaded bytes into lines, the branch for the format groups them, and addEntryFor
 * resolves the path and stores the entry. Reading adds to the entries already held and does not
 * clear them. The writers build the whole text in memory and pass it to appendToFile; the lengths
 * they write come from the start and end times, not from the total time that reading stores.
 */
#include "orva/core/media/orva_PlaylistFile.h"

#include <cstring>

#include "orva/core/media/orva_PropertyNames.h"
#include "orva/utility/orva_StringTools.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    // Used by savePlaylistKS alone; the reader sets no id, so entries it made are written with id
    // 0.
    const juce::String idKey { "Id" };

    juce::String valueAfterEquals (const juce::String& line) { return line.fromFirstOccurrenceOf ("=", false, false); }

    // End minus start, so 30 and 90 give 60. Anything below 1, absent times included, becomes -1,
    // the usual M3U mark for an unknown length.
    int duration (const juce::StringPairArray& entry)
    {
        const auto d = entry.getValue (PropertyNames::endTime, "0").getIntValue()
                     - entry.getValue (PropertyNames::startTime, "0").getIntValue();
        return d < 1 ? -1 : d;
    }
} // namespace

// One line without its line ending. A default-made Line is the end marker that next() returns when
// the data is used up, so callers test atEnd before they use the text.
struct PlaylistFile::Line
{
    juce::String text;
    bool holdsZeroByte = false;
    bool atEnd = true; // no further non-empty line
};

/** The file's lines, empty lines passed over. */
class PlaylistFile::LineReader
{
public:
    // Keeps a bare pointer into the block, so the block must outlive the reader and must not be
    // resized or changed meanwhile.
    explicit LineReader (juce::MemoryBlock& block) : data (static_cast<const char*> (block.getData())), size (block.getSize()) {}

    void rewind() noexcept { position = 0; }

    // Returns the next non-empty line. For "a", CR LF, CR LF, "b" the first call returns "a" and
    // leaves position at 3; the second finds an empty line at 3, moves on to 5 and returns "b";
    // the third returns the end marker.
    Line next()
    {
        while (position < size)
        {
            const auto start = position;

            while (position < size && data[position] != '\n' && data[position] != '\r')
                ++position;

            const auto end = position;

            // Steps over the CR of a CR LF pair, so that the shared step below consumes the LF. A
            // lone CR or LF is consumed by that step alone.
            if (position < size && data[position] == '\r' && position + 1 < size && data[position + 1] == '\n')
                ++position;

            // A last line without a line ending has nothing to consume here.
            if (position < size)
                ++position;

            // Only a line of zero bytes counts as empty; one holding just spaces is returned.
            if (end == start)
                continue;

            Line line;
            line.atEnd = false;
            // Tested on the raw bytes, because a juce::String ends at its first NUL and the
            // decoded text could no longer show it.
            line.holdsZeroByte = std::memchr (data + start, 0, end - start) != nullptr;
            line.text = decodeUTF8OrLatin1 (data + start, end - start);
            return line;
        }

        return {};
    }

private:
    const char* data;
    size_t size;
    size_t position = 0;
};

PlaylistFile::PlaylistFile (const juce::String& pathToUse) : path (pathToUse) {}

bool PlaylistFile::readPlaylistFile()
{
    // A relative playlist path is taken from the working directory; getChildFile returns an
    // absolute one as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::MemoryBlock block;

    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        return false;

    // Must run before the reader is built, which copies the block's pointer and size.
    skipUTF8BOM (block);
    LineReader reader (block);
    const auto first = reader.next();

    if (first.atEnd)
        return false;

    if (first.text == "#EXTM3U")
    {
        for (auto line = reader.next(); ! line.atEnd; line = reader.next())
        {
            if (line.holdsZeroByte || ! line.text.startsWith ("#EXTINF:"))
                continue;

            // "#EXTINF:215,One, Two" gives the length "215" and the title "One, Two": only the
            // first comma separates. Without a comma the title stays empty and the length is all
            // that follows the colon.
            const auto afterColon = line.text.fromFirstOccurrenceOf (":", false, false);
            const auto length = afterColon.upToFirstOccurrenceOf (",", false, false);
            const auto title = line.text.containsChar (',') ? line.text.fromFirstOccurrenceOf (",", false, false) : juce::String();
            const auto pathLine = reader.next();

            if (pathLine.atEnd)
                break;

            addEntryFor (pathLine, title, length);
        }
    }
    else if (first.text == "[playlist]")
    {
        for (auto line = reader.next(); ! line.atEnd; line = reader.next())
        {
            // The count is not used, so these lines may stand before or after the entries.
            if (line.text.startsWith ("NumberOfEntries") || line.text.startsWith ("Version"))
                continue;

            if (! line.text.startsWith ("File"))
                break;

            // The three lines must follow each other as File, Title, Length. A break in that order
            // ends the loop, but the entries read so far stay and the result is still true.
            const auto title = reader.next();

            if (title.atEnd || ! title.text.startsWith ("Title"))
                break;

            const auto length = reader.next();

            if (length.atEnd || ! length.text.startsWith ("Length"))
                break;

            // Carries the NUL flags of all three lines, so a NUL in the title or length also drops
            // the entry.
            Line location = line;
            location.text = valueAfterEquals (line.text);
            location.holdsZeroByte = line.holdsZeroByte || title.holdsZeroByte || length.holdsZeroByte;
            addEntryFor (location, valueAfterEquals (title.text), valueAfterEquals (length.text));
        }
    }
    else
    {
        // A plain list has no header, so the first line may already be a path and has to be read
        // again.
        reader.rewind();

        for (auto line = reader.next(); ! line.atEnd; line = reader.next())
        {
            if (line.text.startsWithChar ('#'))
                continue;

            addEntryFor (line, line.text, std::nullopt);
        }
    }

    return true;
}

void PlaylistFile::addEntryFor (const Line& pathLine, const juce::String& name, const std::optional<juce::String>& totalTime)
{
    // A NUL would cut the path short when it reaches the file system and so name
    // another file.
    if (pathLine.holdsZeroByte)
    {
        trace::traceWarning ("An entry of the playlist " + path + " was skipped: it holds a NUL byte", TRACE_LOCATION);
        return;
    }

    // The argument true makes key lookups in this entry ignore case.
    auto entry = std::make_unique<juce::StringPairArray> (true);
    entry->set (PropertyNames::name, name);

    if (totalTime.has_value()) // plain lists have no lengths
        entry->set (PropertyNames::totalTime, *totalTime);

    entry->set (PropertyNames::location, resolve (pathLine.text));
    entries.add (entry.release());
}

// Makes an entry's path absolute. In /music/lists/a.m3u the entry "../x.mp3" becomes /music/x.mp3,
// and "~old/x.mp3" becomes /music/lists/~old/x.mp3.
juce::String PlaylistFile::resolve (const juce::String& entryPath) const
{
    if (entryPath.startsWithChar ('/') || entryPath.startsWithChar ('\\'))
        return entryPath;

    // The framework would take "~" for the home folder; here it is a folder's name.
    const auto relative = entryPath.startsWithChar ('~') ? "./" + entryPath : entryPath;
    return juce::File::getCurrentWorkingDirectory().getChildFile (path).getParentDirectory().getChildFile (relative).getFullPathName();
}

//==============================================================================
int PlaylistFile::getTotalTime() const
{
    int total = 0;

    for (auto* entry : entries)
        total += entry->getValue (PropertyNames::endTime, "0").getIntValue() - entry->getValue (PropertyNames::startTime, "0").getIntValue();

    return total;
}

bool PlaylistFile::changeTime (const juce::String& location, const juce::String& key, int value)
{
    for (auto* entry : entries)
    {
        if (entry->getValue (PropertyNames::location, {}) == location)
        {
            entry->set (key, juce::String (value));
            break;
        }
    }

    return true;
}

bool PlaylistFile::changeStartTime (const juce::String& location, int value) { return changeTime (location, PropertyNames::startTime, value); }
bool PlaylistFile::changeEndTime (const juce::String& location, int value) { return changeTime (location, PropertyNames::endTime, value); }

//==============================================================================
bool PlaylistFile::savePlaylist (const juce::String& pathToWrite, PlaylistType type)
{
    // Checked before the deletion, so an unknown type leaves the existing file in place.
    if (type < plainList || type > ownList)
        return false;

    juce::File (pathToWrite).deleteFile();

    // Each alternative type writes the same text as its counterpart, since savePlaylistExtM3U
    // ignores its flag.
    switch (type)
    {
        case plainList:
        case plainListAlternative:    return savePlaylistM3UorPLS (pathToWrite);
        case extendedList:
        case extendedListAlternative: return savePlaylistExtM3U (pathToWrite, type == extendedListAlternative);
        case plsList:                 return savePlaylistExtPLS (pathToWrite);
        case ownList:                 return savePlaylistKS (pathToWrite);
    }

    return false;
}

bool PlaylistFile::appendToFile (const juce::String& pathToWrite, const juce::String& text) const
{
    // FileOutputStream opens an existing file positioned at its end, which is why the text is
    // appended.
    juce::FileOutputStream out (juce::File::getCurrentWorkingDirectory().getChildFile (pathToWrite));

    if (out.openedOk())
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());

    return true;
}

bool PlaylistFile::savePlaylistM3UorPLS (const juce::String& pathToWrite)
{
    juce::String text;

    for (auto* entry : entries)
        if (entry != nullptr)
            text << entry->getValue (PropertyNames::location, "0") << "\n";

    return appendToFile (pathToWrite, text);
}

bool PlaylistFile::savePlaylistExtM3U (const juce::String& pathToWrite, bool)
{
    juce::String text ("#EXTM3U\n");

    // An entry "Song" with times 30 and 90 gives "#EXTINF:60,Song" and then its location on a line
    // of its own.
    for (auto* entry : entries)
        if (entry != nullptr)
            text << "#EXTINF:" << duration (*entry) << "," << entry->getValue (PropertyNames::name, {}) << "\n"
                 << entry->getValue (PropertyNames::location, "0") << "\n";

    return appendToFile (pathToWrite, text);
}

bool PlaylistFile::savePlaylistExtPLS (const juce::String& pathToWrite)
{
    juce::String text ("[playlist]\n");
    int n = 0;

    for (auto* entry : entries)
    {
        if (entry == nullptr)
            continue;

        // File, Title, Length is the order readPlaylistFile requires; it passes over the blank
        // line after each group.
        text << "File" << n << "=" << entry->getValue (PropertyNames::location, "0") << "\n"
             << "Title" << n << "=" << entry->getValue (PropertyNames::name, {}) << "\n"
             << "Length" << n << "=" << duration (*entry) << "\n\n";
        ++n;
    }

    text << "NumberOfEntries=" << n << "\n" << "Version=2\n";
    return appendToFile (pathToWrite, text);
}

bool PlaylistFile::savePlaylistKS (const juce::String& pathToWrite)
{
    juce::String text ("#KSINF\n");

    // The info line holds id, start and end, as in "#EXTINF:7,30,90". readPlaylistFile has no
    // branch for this header and reads such a list as a plain one, keeping only the locations.
    for (auto* entry : entries)
        if (entry != nullptr)
            text << "#EXTINF:" << entry->getValue (idKey, "0") << "," << entry->getValue (PropertyNames::startTime, "0")
                 << "," << entry->getValue (PropertyNames::endTime, "0") << "\n"
                 << entry->getValue (PropertyNames::location, "0") << "\n";

    return appendToFile (pathToWrite, text);
}
} // namespace orva
