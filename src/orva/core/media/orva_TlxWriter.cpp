/*
 * Builds the whole property list as an XML tree in memory, then writes it out in one go. Each
 * track becomes a key and a dict of key and value elements side by side, so a value belongs to the
 * key just before it and the order of the calls is the order in the document. The file on disk is
 * touched only at the very end, when the temporary copy has been closed and its size checked.
 */
#include "orva/core/media/orva_TlxWriter.h"

#include <cstdio>

#include "orva/core/media/orva_ITunesHelper.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
namespace
{
juce::String twoDigits (juce::int64 value)
{
    return (value <= 9 ? "0" : "") + juce::String (value);
}

// Minutes are not split into hours and part seconds are dropped: 3725900 ms gives 3725 s, shown as
// "(62:05)".
juce::String friendlyName (const juce::String& title, juce::int64 durationMs)
{
    const auto seconds = durationMs / 1000;
    return title + " (" + twoDigits (seconds / 60) + ":" + twoDigits (seconds % 60) + ")";
}

juce::String bpmText (float bpm)
{
    char text[64];
    // Nine significant digits are enough to read the same float back, and trailing zeros are
    // dropped: 128 gives "128", while 127.95 gives "127.949997".
    std::snprintf (text, sizeof (text), "%.9g", (double) bpm);
    return text;
}

void addPair (juce::XmlElement& dict, const juce::String& key, const char* type, const juce::String& value)
{
    dict.createNewChildElement ("key")->addTextElement (key);
    auto* element = dict.createNewChildElement (type);

    // An empty value still leaves its element in place; without it the next key would follow this
    // one directly and the pairs would shift.
    if (value.isNotEmpty())
        element->addTextElement (value);
}

void addTrack (juce::XmlElement& tracks, const s_track& track)
{
    // Hashed from the title, not the location; the same text serves as the entry's key and as its
    // "Track ID".
    const juce::String id (OrvaMediaLibrary::hashPath (track.title));
    tracks.createNewChildElement ("key")->addTextElement (id);
    auto& dict = *tracks.createNewChildElement ("dict");

    addPair (dict, "State", "string", "2");
    addPair (dict, "Track ID", "integer", id);
    addPair (dict, "Name", "string", track.title);
    addPair (dict, "Artist", "string", track.artist);
    addPair (dict, "Friendly Name", "string", friendlyName (track.title, track.duration));
    addPair (dict, "Album", "string", track.album);
    addPair (dict, "Genre", "string", track.genre);
    addPair (dict, "Comments", "string", track.comments);
    addPair (dict, "Total Time", "integer", juce::String (track.duration));
    addPair (dict, "Rating", "string", juce::String (track.rating));
    addPair (dict, "Counter", "integer", "0");
    addPair (dict, "Track Number", "integer", juce::String (track.trackNumber));
    addPair (dict, "Year", "integer", track.year);
    addPair (dict, "BPM", "string", bpmText (track.bpm));
    addPair (dict, "Remixed By", "string", track.remixer);
    addPair (dict, "Label", "string", track.label);
    // Backslashes are turned before the escaping, so that it sees only forward slashes as
    // separators.
    addPair (dict, "Location", "string", ITunesHelper::addITunesEscapeChars (track.location.replaceCharacter ('\\', '/')));
}
} // namespace

bool TlxWriter::writeToXml (const juce::File& file, std::vector<s_track> tracks)
{
    juce::XmlElement root ("plist");
    root.setAttribute ("version", "1.0");
    auto& top = *root.createNewChildElement ("dict");

    top.createNewChildElement ("key")->addTextElement ("Tracks");
    auto& trackDict = *top.createNewChildElement ("dict");

    for (auto& track : tracks)
        addTrack (trackDict, track);

    top.createNewChildElement ("key")->addTextElement ("Playlists");
    auto& playlist = *top.createNewChildElement ("array")->createNewChildElement ("dict");
    addPair (playlist, "Name", "string", "Playlists");
    playlist.createNewChildElement ("key")->addTextElement ("Playlist Items");
    playlist.createNewChildElement ("array");

    top.createNewChildElement ("key")->addTextElement ("Groups");
    top.createNewChildElement ("array");

    // Written into a temporary sibling that replaces the file only when complete: a
    // failed write (a full disk included, caught by the size on disk) leaves no part.
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    juce::TemporaryFile temporary (file);
    juce::int64 written = 0;

    {
        // The inner block closes the stream before the size is read and the file is renamed.
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        root.writeTo (out, format);
        out.flush();
        written = out.getPosition();

        if (out.getStatus().failed())
            return false;
    }

    // Only a size equal to the bytes counted by the stream lets the replacement go ahead.
    return temporary.getFile().getSize() == written && temporary.overwriteTargetFileWithTemporary();
}
} // namespace orva
