#pragma once

#include <map>
#include <vector>

#include <juce_core/juce_core.h>

/** One track of a collection of the maker's earlier software, as its parser reads it.
    Plain data: copies share nothing. Fields marked "not converted" are read so that the
    record is read past exactly; the converted session does not hold them. */
struct s_track
{
    juce::String title, location, artist, genre, album, comments, year, remixer, label;
    juce::int32 firstValue = 0, secondValue = 0;   // not converted
    juce::int64 duration = 0;                      // milliseconds
    float bpm = 0.0f;                              // never negative
    juce::int64 rating = 0, trackNumber = 0;
    std::map<int, juce::String> locations;         // not converted
    juce::StringArray texts;                       // not converted
    juce::String text13, text14, text31, text32, text35;   // not converted
    juce::int64 id = 0;                            // not set by the parser
};

/** What a parser of an earlier collection gives: the tracks in file order. Playlists
    of the earlier file are not converted, so that list stays empty. */
class ImportCollection
{
public:
    virtual ~ImportCollection() = default;

    std::vector<s_track> tracks;
    std::vector<juce::StringArray> playlists;
};
