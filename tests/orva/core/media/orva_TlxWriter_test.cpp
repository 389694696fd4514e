/*
 * Writes track lists with TlxWriter and reads them back with a separate Python reader, so the
 * output is judged by a parser other than the writer's own code. The reader gives one line of text
 * for each track, its keys in file order, then a closing line for the playlists and groups. Whole
 * lines are compared, so a change in a key, its type, its order or its value fails the test.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_TlxWriter.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/tlx_PythonReader.h"

using namespace orva;

namespace
{
// Sets just the fields the rows vary; the others keep the defaults of s_track.
s_track track (const juce::String& title, juce::int64 durationMs, float bpm, const juce::String& location)
{
    s_track t;
    t.title = title;
    t.duration = durationMs;
    t.bpm = bpm;
    t.location = location;
    return t;
}

// The closing line both reading tests expect, as neither passes any playlist.
const juce::String emptyPlaylists =
    "playlists=[[('key', 'Name'), ('string', 'Playlists'), ('key', 'Playlist Items'), ('array', None)]] groups=0";
} // namespace

TEST (TlxWriter, WritesSeventeenPairsPerTrackInOrderAndTheEmptyPlaylist)
{
    fixtures::TemporaryFolder folder ("tlxwriter");
    // The bytes c3 a9 are one UTF-8 letter, which must come out percent-encoded as %C3%A9.
    auto first = track ("abc", 245000, 128.0f, juce::String::fromUTF8 ("/Music/\xc3\xa9t\xc3\xa9.mp3"));
    first.artist = "Artist";
    first.album = "Album";
    first.genre = "House";
    // Holds characters that XML must escape; the reader has to give them back unchanged.
    first.comments = "a & b <c>";
    first.year = "1999";
    first.rating = 204;
    first.trackNumber = 7;
    first.remixer = "Remixer";
    first.label = "Label";
    // Shares the first title but little else, and gets the same Track ID. Its backslashes become
    // slashes and its space %20. 6000000 ms is 6000 s, shown as 100:00, since minutes do not roll
    // over into hours.
    auto second = track ("abc", 6000000, 127.5f, "\\Music\\A B.mp3");
    // The empty case: year stays an empty integer, and the location is the bare host without a
    // path.
    auto third = track ("", 0, 0.0f, "");

    const auto file = folder.getChildFile ("out.tlx");
    ASSERT_TRUE (TlxWriter::writeToXml (file, { first, second, third }));

    const auto lines = tlxtest::readWithPython (file);
    // The ID follows from the title's characters: 97 * 31 * 31 + 98 * 31 + 99 = 96354 for "abc",
    // and 0 for an empty title.
    const juce::String abc ("96354|State=string:2|Track ID=integer:96354|Name=string:abc");
    EXPECT_EQ (lines, test::lines ({
        abc + "|Artist=string:Artist|Friendly Name=string:abc (04:05)|Album=string:Album|Genre=string:House"
              "|Comments=string:a & b <c>|Total Time=integer:245000|Rating=string:204|Counter=integer:0"
              "|Track Number=integer:7|Year=integer:1999|BPM=string:128|Remixed By=string:Remixer|Label=string:Label"
              "|Location=string:file://localhost/Music/%C3%A9t%C3%A9.mp3",
        abc + "|Artist=string:|Friendly Name=string:abc (100:00)|Album=string:|Genre=string:|Comments=string:"
              "|Total Time=integer:6000000|Rating=string:0|Counter=integer:0|Track Number=integer:0|Year=integer:"
              "|BPM=string:127.5|Remixed By=string:|Label=string:|Location=string:file://localhost/Music/A%20B.mp3",
        "0|State=string:2|Track ID=integer:0|Name=string:|Artist=string:|Friendly Name=string: (00:00)|Album=string:"
        "|Genre=string:|Comments=string:|Total Time=integer:0|Rating=string:0|Counter=integer:0|Track Number=integer:0"
        "|Year=integer:|BPM=string:0|Remixed By=string:|Label=string:|Location=string:file://localhost",
        emptyPlaylists }));
}

TEST (TlxWriter, AnEmptyListStillHasThePlaylistAndGroups)
{
    fixtures::TemporaryFolder folder ("tlxwriter");
    const auto file = folder.getChildFile ("empty.tlx");
    ASSERT_TRUE (TlxWriter::writeToXml (file, {}));
    EXPECT_EQ (tlxtest::readWithPython (file), juce::StringArray (emptyPlaylists));
}

TEST (TlxWriter, AFailedWriteLeavesNothing)
{
    fixtures::TemporaryFolder folder ("tlxwriter");
    const std::vector<s_track> tracks { track ("t", 1000, 1.0f, "/m/t.mp3") };

    // The parent folder does not exist, so the write must fail and must not create it.
    EXPECT_FALSE (TlxWriter::writeToXml (folder.getChildFile ("missing/out.tlx"), tracks));
    EXPECT_FALSE (folder.getChildFile ("missing").exists());

    // Nor may a temporary file stay behind in the folder that does exist.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
