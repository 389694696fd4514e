/*
 * Holds the strings by which media properties are looked up and the titles under which they are
 * shown. The two namespaces run in parallel: the same identifier names the key in the first and
 * its title in the second. Nothing in the code enforces that pairing, so a property added to one
 * table needs its title added by hand. The constants are inline, so the whole program shares one
 * object for each.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** The vocabulary of media properties shared by the whole program. Names are compared
    exactly, case included: "Remixed By" is a name, "Remixed by" its display name. */
namespace PropertyNames
{
    // Lookups match on the text, not on the identifier: after a change to a string here, values
    // kept under the old text are no longer found.
    inline const juce::String state { "State" };
    inline const juce::String name { "Name" };
    inline const juce::String artist { "Artist" };
    inline const juce::String album { "Album" };
    // PlaylistFile stores a list's length field here as text, for example "215".
    inline const juce::String totalTime { "Total Time" };
    inline const juce::String genre { "Genre" };
    inline const juce::String comments { "Comments" };
    inline const juce::String year { "Year" };
    inline const juce::String rating { "Rating" };
    inline const juce::String counter { "Counter" };
    inline const juce::String lastPlayed { "Last Played" };
    inline const juce::String bpm { "BPM" };
    inline const juce::String trackNumber { "Track Number" };
    inline const juce::String remixedBy { "Remixed By" };
    inline const juce::String producer { "Producer" };
    inline const juce::String label { "Label" };
    inline const juce::String key { "Key" };
    inline const juce::String grouping { "Grouping" };
    inline const juce::String fileType { "File Type" };
    inline const juce::String bitrate { "Bitrate" };
    // PlaylistFile stores the resolved path under this key, and ReloadTagsThread reads it for its
    // status line.
    inline const juce::String location { "Location" };
    // Shown as "Date added", which differs only in case from the separate key "Date Added" below.
    inline const juce::String addTime { "Add Time" };
    inline const juce::String creationTime { "Creation Time" };
    inline const juce::String fileName { "File Name" };

    inline const juce::String trackID { "Track ID" };
    // A property key of its own, not a link to the display names further down.
    inline const juce::String friendlyName { "Friendly Name" };
    // Written without a space, unlike "Track ID"; a lookup for "Persistent ID" would not match.
    inline const juce::String persistentID { "PersistentID" };
    inline const juce::String size { "Size" };
    inline const juce::String sampleRate { "Sample Rate" };
    inline const juce::String channelMode { "Channel Mode" };
    inline const juce::String extension { "Extension" };
    inline const juce::String modificationTime { "Modification Time" };
    inline const juce::String id3Version { "ID3 Version" };

    // In the vocabulary but in neither of the collection's tables: "Date Added" is the
    // key iTunes and property-list files carry, the two times belong to playlist files.
    inline const juce::String dateAdded { "Date Added" };
    // Both times are kept as text; PlaylistFile reads an absent one as 0.
    inline const juce::String startTime { "Start Time" };
    inline const juce::String endTime { "End Time" };
} // namespace PropertyNames

/** Display names (column titles), one per property of the two tables. */
namespace PropertyFriendlyNames
{
    inline const juce::String state {};
    inline const juce::String name { "Name" };
    inline const juce::String artist { "Artist" };
    inline const juce::String album { "Album" };
    // Titles are for display only: the value is found under "Total Time", not under "Duration".
    inline const juce::String totalTime { "Duration" };
    inline const juce::String genre { "Genre" };
    inline const juce::String comments { "Comments" };
    inline const juce::String year { "Year" };
    inline const juce::String rating { "Rating" };
    inline const juce::String counter { "Counter" };
    inline const juce::String lastPlayed { "Last Played" };
    inline const juce::String bpm { "BPM" };
    // Shorter than its key, "Track Number".
    inline const juce::String trackNumber { "Track" };
    inline const juce::String remixedBy { "Remixed by" };
    inline const juce::String producer { "Producer" };
    inline const juce::String label { "Label" };
    inline const juce::String key { "Key" };
    inline const juce::String grouping { "Grouping" };
    inline const juce::String fileType { "File Type" };
    inline const juce::String bitrate { "Bitrate" };
    inline const juce::String location { "Location" };
    inline const juce::String addTime { "Date added" };
    inline const juce::String creationTime { "Date created" };
    inline const juce::String fileName { "File Name" };

    // From here to the end of the table the titles equal their keys.
    inline const juce::String trackID { "Track ID" };
    inline const juce::String friendlyName { "Friendly Name" };
    inline const juce::String persistentID { "PersistentID" };
    inline const juce::String size { "Size" };
    inline const juce::String sampleRate { "Sample Rate" };
    inline const juce::String channelMode { "Channel Mode" };
    inline const juce::String extension { "Extension" };
    inline const juce::String modificationTime { "Modification Time" };
    inline const juce::String id3Version { "ID3 Version" };
} // namespace PropertyFriendlyNames
} // namespace orva
