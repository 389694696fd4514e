/*
 * Exercises KSMigrationComponent on collections that CollectionWriter builds in memory, from plain
 * conversion through refused input to random damage. The bytes go to a temporary folder and are
 * then either converted as a whole, which yields a .tlx session, or only traversed, which shows
 * which tracks survive the damage. Converted sessions are checked twice: as text dumped by a
 * Python reader, and by opening them through SessionManager into the media library. The conversion
 * writes into the session folder, so the fixture points the configuration folder at the temporary
 * one before SetUp asks for the session path.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_DataBase.h"
#include "orva/core/media/orva_KSMigrationComponent.h"
#include "orva/engine/media/orva_GroupsManager.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orv_CollectionWriter.h"
#include "support/settings_ScopedEnvironment.h"
#include "support/tlx_PythonReader.h"

using namespace orva;
using orvfixtures::CollectionWriter;
using orvfixtures::Record;

namespace
{
Record record (const std::string& title, const std::string& location, std::int32_t followedByData = 0,
               const std::string& afterTrailer = {})
{
    Record r;
    r.title = title;
    r.location = location;
    r.followedByData = followedByData;
    r.afterTrailer = afterTrailer;
    return r;
}

/** Four tracks: Latin-1 bytes and a 300-byte album in the first; a BPM of 0 and an item
    27 of 3 followed by other data in the second, so the third is found by the scan; the
    third and fourth share a title. */
std::string cleanCollection()
{
    // Title, artist and location hold single Latin-1 bytes, and the location uses backslashes, so
    // this track covers both the character conversion and the path conversion.
    auto first = record ("Caf\xe9", "\\Music\\\xe9t\xe9.mp3");
    first.artist = "Bj\xf6rk";
    first.album = std::string (300, 'x');
    first.bpm = 128.0f;
    first.duration = 245000;
    first.year = "1999";
    first.rating = "204";
    first.trackNumber = "7";
    first.remixer = "Remixer One";
    first.label = "Label";
    first.locationList = "1\tA\n2\tB\n";

    // The filler holds "file:/" and "file:", which are only beginnings of a location prefix. A
    // scan that accepted them would not arrive at the third track.
    auto second = record ("Second", "file://localhost/Music/b.mp3", 3, "other data: file:/ file: \x01\x02\x03");
    second.bpm = 0.0f;
    second.duration = 6000000;

    auto third = record ("Same", "file://localhost/Music/c.mp3");
    third.bpm = 127.5f;
    third.remixer = "Remixer Three";
    auto fourth = record ("Same", "file://localhost/Music/d.mp3");

    return CollectionWriter().header().record (first).record (second).record (third).record (fourth).get();
}

juce::StringArray titlesOf (const KSMigrationComponent& converter)
{
    juce::StringArray titles;
    for (auto& t : converter.tracks)
        titles.add (t.title);
    return titles;
}

/** The python dump's pairs of one track line, by name. */
juce::StringPairArray pairsOf (const juce::String& line)
{
    // Part 0 is the line's key and has no "=", so the loop starts at 1. Splitting at the first "="
    // keeps later ones in the value: "Name=string:Same" becomes Name and "string:Same". A value
    // that held a "|" would be cut there.
    juce::StringPairArray pairs;
    auto parts = juce::StringArray::fromTokens (line, "|", "");
    for (int i = 1; i < parts.size(); ++i)
        pairs.set (parts[i].upToFirstOccurrenceOf ("=", false, false), parts[i].fromFirstOccurrenceOf ("=", false, false));
    return pairs;
}

// Gives tests a media library, a listening playlist maker and a session folder inside a temporary
// configuration folder. Tests either call convert on a file made by source, or use parse when only
// the tracks found matter.
class KSMigrationTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        collection->addListener (&playlistMaker);
        sessionFolder = juce::File (getDefaultSessionPath());
        const auto config = folder.getChildFile ("config");
        // Stops before anything is created if the session path lies outside the temporary folder.
        // Without this check a wrong environment would let the tests write into the user's own
        // session folder. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE (sessionFolder == config || sessionFolder.isAChildOf (config));
        sessionFolder.createDirectory();
    }

    void TearDown() override
    {
        // The listener goes before the base class tears down, the reverse of SetUp. The playlist
        // maker is a member of the fixture, so it is still alive at this point.
        collection->removeListener (&playlistMaker);
        MediaLibraryTest::TearDown();
    }

    // Writing under the same name again replaces the earlier bytes. The write is checked with
    // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    juce::File source (const std::string& bytes, const juce::String& name = "Set.orv") const
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    std::vector<juce::String> parse (const std::string& bytes) const
    {
        // Traversing directly, without convert, shows the partial track list of a damaged
        // collection, and no session is written.
        KSMigrationComponent converter (source (bytes, "parse.orv"));
        converter.TraverseCollection();
        const auto titles = titlesOf (converter);
        return { titles.begin(), titles.end() };
    }

    // Must be declared before the environment, whose initialiser asks this folder for its path.
    // Destruction runs the other way round, so the environment goes before the folder does.
    fixtures::TemporaryFolder folder { "ksmigration" };
    settingstest::ScopedEnvironment environment { "XDG_CONFIG_HOME",
                                                  folder.getChildFile ("config").getFullPathName().toRawUTF8() };
    juce::File sessionFolder;
    test::PlaylistMaker playlistMaker;
};
} // namespace

TEST_F (KSMigrationTest, TheConvertedFileHoldsEveryTrackWithItsSeventeenPairs)
{
    // A text of 300 bytes has the length 255, 0x2C, 0x01.
    const auto bytes = cleanCollection();
    // Checks the input itself, to be sure that the long form of a length is really in play: after
    // the 255, the low byte comes first, and 0x2C + 0x01 * 256 = 44 + 256 = 300.
    EXPECT_NE (bytes.find (std::string ("\xff\x2c\x01") + std::string (300, 'x')), std::string::npos);

    juce::File converted;
    ASSERT_TRUE (KSMigrationComponent::convert (source (bytes), converted));
    EXPECT_EQ (converted, sessionFolder.getChildFile ("Set.tlx"));

    const auto lines = tlxtest::readWithPython (converted);
    ASSERT_EQ (lines.size(), 5);
    // The number is the title's characters folded with a factor of 31: for 67, 97, 102, 233 that
    // is 67 * 29791 + 97 * 961 + 102 * 31 + 233 = 2092609. The duration 245000 ms is 245 s, shown
    // as 04:05. Backslashes in the location become slashes, and each Latin-1 0xE9 becomes the
    // UTF-8 pair %C3%A9.
    EXPECT_EQ (lines[0],
               "2092609|State=string:2|Track ID=integer:2092609|Name=string:Caf\\xe9|Artist=string:Bj\\xf6rk"
               "|Friendly Name=string:Caf\\xe9 (04:05)|Album=string:" + juce::String::repeatedString ("x", 300)
                   + "|Genre=string:|Comments=string:|Total Time=integer:245000|Rating=string:204|Counter=integer:0"
                     "|Track Number=integer:7|Year=integer:1999|BPM=string:128|Remixed By=string:Remixer One"
                     "|Label=string:Label|Location=string:file://localhost/Music/%C3%A9t%C3%A9.mp3");

    const auto second = pairsOf (lines[1]);
    // 6000000 ms are 6000 s; the minutes run on to 100 instead of turning into hours.
    EXPECT_EQ (second["Friendly Name"], "string:Second (100:00)");
    EXPECT_EQ (second["BPM"], "string:0");
    // The prefix is put in front even when the location already has one. The next test shows that
    // such a doubled prefix still opens as the plain path.
    EXPECT_EQ (second["Location"], "string:file://localhostfile://localhost/Music/b.mp3");

    // The same title gives the same key and id.
    EXPECT_TRUE (lines[2].startsWith ("2569350|State=string:2|Track ID=integer:2569350|Name=string:Same|"));
    EXPECT_TRUE (lines[3].startsWith ("2569350|State=string:2|Track ID=integer:2569350|Name=string:Same|"));
    // A fraction is kept here, while the 128.0 of the first track is written as "128".
    EXPECT_EQ (pairsOf (lines[2])["BPM"], "string:127.5");
    EXPECT_EQ (pairsOf (lines[3])["Year"], "integer:");
    EXPECT_EQ (pairsOf (lines[3])["Location"], "string:file://localhostfile://localhost/Music/d.mp3");
}

TEST_F (KSMigrationTest, TheConvertedSessionOpensWithBothSameTitleTracksAndTheRemixers)
{
    juce::File converted;
    ASSERT_TRUE (KSMigrationComponent::convert (source (cleanCollection()), converted));

    SessionManager sessions;
    ASSERT_TRUE (sessions.openKestruneSession (converted.getFullPathName()));
    // Has to be fatal, because the loop below fetches four media by index and dereferences each
    // pointer.
    ASSERT_EQ (collection->getMediaCount(), 4);

    std::map<juce::String, int> idByLocation;
    for (int i = 0; i < 4; ++i)
    {
        auto* medium = collection->getMediaPropertiesWithIndex (i);
        idByLocation[medium->getPropertyValue ("Location")] = medium->getUid();
    }

    // A location absent from the map would read as 0 through operator[], which the checks on the
    // ids then catch. The keys are plain UTF-8 paths: opening the session has removed the prefix
    // and the percent escapes.
    const auto cafe = idByLocation[juce::String::fromUTF8 ("/Music/\xc3\xa9t\xc3\xa9.mp3")];
    const auto c = idByLocation["/Music/c.mp3"];
    const auto d = idByLocation["/Music/d.mp3"];
    EXPECT_EQ (cafe, 2092609);
    // Both "Same" tracks carry 2569350 in the file. The one that comes first keeps it, and the
    // later one must get another id, with its "Track ID" property changed to match.
    EXPECT_EQ (c, 2569350);
    EXPECT_NE (d, 0);
    EXPECT_NE (d, c);
    EXPECT_EQ (collection->getMediaPropertyValue (d, "Track ID"), juce::String (d));
    EXPECT_NE (idByLocation["/Music/b.mp3"], 0);

    EXPECT_EQ (collection->getMediaPropertyValue (cafe, "Remixed By"), "Remixer One");
    EXPECT_EQ (collection->getMediaPropertyValue (c, "Remixed By"), "Remixer Three");
    EXPECT_EQ (collection->getMediaPropertyValue (cafe, "Name"), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (collection->getMediaPropertyValue (cafe, "Artist"), juce::String::fromUTF8 ("Bj\xc3\xb6rk"));

    auto* playlists = collection->getPlaylistsManager();
    ASSERT_EQ (playlists->getNumberOfPlaylists(), 1);
    EXPECT_EQ (playlists->getPlaylistName (0), "Playlists");
    EXPECT_EQ (playlists->getMediaPlaylist (0)->getTrackCount(), 0);
    EXPECT_EQ (collection->getGroupsManager()->getNumberOfGroups(), 0);
}

TEST_F (KSMigrationTest, ATakenNameGetsTheNextFreeNumberAndNothingIsOverwritten)
{
    sessionFolder.getChildFile ("Set.tlx").replaceWithText ("kept");
    sessionFolder.getChildFile ("Set1.tlx").replaceWithText ("kept too");
    const auto bytes = cleanCollection();
    const auto orv = source (bytes);

    // Set.tlx and Set1.tlx are taken, so the first pass yields Set2.tlx. That file then blocks its
    // own name, and converting the same source again yields Set3.tlx.
    for (auto* expected : { "Set2.tlx", "Set3.tlx" })
    {
        juce::File converted;
        ASSERT_TRUE (KSMigrationComponent::convert (orv, converted));
        EXPECT_EQ (converted, sessionFolder.getChildFile (expected));
        EXPECT_TRUE (converted.existsAsFile());
    }

    EXPECT_EQ (sessionFolder.getChildFile ("Set.tlx").loadFileAsString(), "kept");
    EXPECT_EQ (sessionFolder.getChildFile ("Set1.tlx").loadFileAsString(), "kept too");
    juce::MemoryBlock after;
    ASSERT_TRUE (orv.loadFileAsData (after));
    EXPECT_EQ (std::string ((const char*) after.getData(), after.getSize()), bytes);
}

TEST_F (KSMigrationTest, AFailedConversionWritesNothingAndLeavesTheSource)
{
    const auto good = record ("Good", "file://localhost/m/good.mp3");
    auto badMarker = good;
    badMarker.marker = -1;
    auto negativeBpm = good;
    negativeBpm.bpm = -1.0f;
    const auto valid = CollectionWriter().header().record (good).get();

    // The bad marker is followed by a good record, so the conversion must refuse the collection
    // even though a readable track comes later.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "first byte wrong", CollectionWriter().header (0x06, 0x44).record (good).get() },
        { "second byte wrong", CollectionWriter().header (0x05, 0x45).record (good).get() },
        { "header cut short", valid.substr (0, 20) },
        { "header only", CollectionWriter().header().get() },
        { "first marker is -1", CollectionWriter().header().record (badMarker).record (good).get() },
        { "first BPM is negative", CollectionWriter().header().record (negativeBpm).get() },
        { "empty file", "" },
    };

    for (auto& c : cases)
    {
        const auto orv = source (c.bytes);
        // Declared anew for each case, so that equality with an empty File shows that a refused
        // conversion did not set its output.
        juce::File converted;
        EXPECT_FALSE (KSMigrationComponent::convert (orv, converted)) << c.what;
        EXPECT_EQ (converted, juce::File()) << c.what;
        EXPECT_EQ (orv.getSize(), (juce::int64) c.bytes.size()) << c.what;
    }

    juce::File converted;
    EXPECT_FALSE (KSMigrationComponent::convert (folder.getChildFile ("missing.orv"), converted));

    // A session folder that cannot exist: a file stands where its parent should be.
    EXPECT_EQ (sessionFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Unlike a folder without write permission, a path below a plain file cannot be created by a
    // privileged user either. The bytes converted here are valid, which leaves the folder as the
    // only reason to fail.
    sessionFolder.deleteRecursively();
    sessionFolder.replaceWithText ("a file");
    {
        settingstest::ScopedEnvironment below ("XDG_CONFIG_HOME", sessionFolder.getChildFile ("sub").getFullPathName().toRawUTF8());
        EXPECT_FALSE (KSMigrationComponent::convert (source (valid), converted));
    }
    // The trailing "*" in the pattern also finds temporary files whose names continue after
    // ".tlx".
    EXPECT_TRUE (folder.getFolder().findChildFiles (juce::File::findFiles, true, "*.tlx*").isEmpty());
}

TEST_F (KSMigrationTest, DamageEndsTheParseWithTheTracksBeforeIt)
{
    const auto a = record ("A", "file://localhost/m/a.mp3");
    const auto b = record ("B", "file://localhost/m/b.mp3");
    const auto c = record ("C", "file://localhost/m/c.mp3");
    auto badMarker = b;
    badMarker.marker = -1;
    auto negativeBpm = b;
    negativeBpm.bpm = -0.5f;
    auto guardedDuration = b;
    guardedDuration.duration = -1;
    auto zeroInLocation = b;
    // The explicit length carries the 0 byte into the string: 20 characters up to "b", the 0, the
    // four of ".mp3" and the literal's own closing 0 make 26. Without a length the string would
    // end at "b".
    zeroInLocation.location = std::string ("file://localhost/m/b\0.mp3", 26);
    auto scanFindsNothing = a;
    scanFindsNothing.followedByData = 1;
    scanFindsNothing.afterTrailer = "no location follows";

    // The last bytes of A's trailer look like the start of a record whose location
    // follows the trailer: the walk back lands inside A, before the trailer's end.
    const auto inner = CollectionWriter().record (record ("abc", "file://localhost/m/inner.mp3")).get();
    // The trailer is 31 zero bytes plus the first 8 bytes of the inner record, 39 in all, and the
    // rest of that record follows as other data. The false record therefore straddles the
    // trailer's end.
    auto walksBack = a;
    walksBack.followedByData = 2;
    walksBack.trailer = std::string (31, '\0') + inner.substr (0, 8);
    walksBack.afterTrailer = inner.substr (8);

    // Cutting 20 bytes off the end reaches only into B's trailer. B's texts and location are
    // complete by then, so B still counts.
    const auto withCutTrailer = CollectionWriter().header().record (a).record (b).get();

    // Where C follows the damage, its absence from the titles shows that the parse stopped there.
    // The 0 byte in a location is the exception: only that record is dropped, and C is still
    // found.
    const struct
    {
        const char* what;
        std::string bytes;
        std::vector<juce::String> titles;
    } cases[] = {
        { "marker -1", CollectionWriter().header().record (a).record (badMarker).record (c).get(), { "A" } },
        { "negative BPM", CollectionWriter().header().record (a).record (negativeBpm).record (c).get(), { "A" } },
        { "guarded duration", CollectionWriter().header().record (a).record (guardedDuration).record (c).get(), { "A" } },
        { "0 byte in a location", CollectionWriter().header().record (a).record (zeroInLocation).record (c).get(), { "A", "C" } },
        { "scan finds no location", CollectionWriter().header().record (scanFindsNothing).get(), { "A" } },
        { "walk back onto the record before", CollectionWriter().header().record (walksBack).get(), { "A" } },
        { "trailer cut short", withCutTrailer.substr (0, withCutTrailer.size() - 20), { "A", "B" } },
    };

    for (auto& c : cases)
        EXPECT_EQ (parse (c.bytes), c.titles) << c.what;
}

TEST_F (KSMigrationTest, EveryTruncationEndsCleanlyWithFewerTracks)
{
    const auto bytes = CollectionWriter()
                           .header()
                           .record (record ("A", "file://localhost/m/a.mp3"))
                           .record (record ("B", "file://localhost/m/b.mp3", 5, "data after the trailer"))
                           .record (record ("C", "file://localhost/m/c.mp3"))
                           .get();
    size_t previous = 0;

    for (size_t size = 0; size <= bytes.size(); ++size)
    {
        const auto count = parse (bytes.substr (0, size)).size();
        // One more byte may complete a track but must not lose one, so the count cannot fall as
        // the prefix grows. B is followed by other data, so reaching C also takes the scan through
        // many cut positions.
        EXPECT_GE (count, previous) << size;
        EXPECT_LE (count, 3u) << size;
        previous = count;
    }

    EXPECT_EQ (previous, 3u);
}

TEST_F (KSMigrationTest, RandomDamageNeverCrashesHangsOrGrowsWithoutBound)
{
    const auto base = cleanCollection();
    // A fixed seed makes each run damage the same bytes, so a reported round can be repeated.
    juce::Random random (31);
    const auto file = folder.getChildFile ("fuzz.orv");
    // The fixed items and one length byte per text, the trailer possibly cut.
    constexpr size_t smallestRecord = 241;
    int converted = 0;

    for (int round = 0; round < 3000; ++round)
    {
        auto bytes = base;

        // The range excludes its end, which gives one to eight changes per round.
        for (int m = random.nextInt ({ 1, 9 }); --m >= 0;)
        {
            const auto at = (size_t) random.nextInt ((int) bytes.size());

            switch (random.nextInt (6))
            {
                case 0:  bytes[at] = (char) random.nextInt (256); break;
                // 0xFF announces a long length, so the two bytes after it may be taken as the size
                // of a text.
                case 1:  bytes[at] = (char) 0xff; break;
                // A stray location prefix can draw the scan to a place where no record is.
                case 2:  bytes.insert (at, "file://"); break;
                case 3:  bytes.insert (at, bytes.substr (at, (size_t) random.nextInt (400))); break;
                case 4:  bytes.erase (at, (size_t) random.nextInt (40)); break;
                default: bytes.resize (at); break;
            }

            // The next change needs at least one byte to pick a position from, and both erasing
            // and cutting can leave none.
            if (bytes.empty())
                bytes = base;
        }

        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        const auto started = juce::Time::getMillisecondCounterHiRes();
        KSMigrationComponent converter (file);
        converter.TraverseCollection();
        // A round takes about a millisecond: only a traversal that loops misses this.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "hung at round " << round;
        // A track has to use up at least 241 bytes of its own: 2410 bytes allow ten tracks at
        // most. More would mean that the same bytes were read as records repeatedly.
        EXPECT_LE (converter.tracks.size(), bytes.size() / smallestRecord) << round;

        // Now and then the whole conversion: what it writes opens again.
        if (round % 100 == 0)
        {
            juce::File written;
            if (KSMigrationComponent::convert (file, written))
            {
                ++converted;
                DataBase dataBase (written.getFullPathName());
                EXPECT_TRUE (dataBase.load()) << round;
                // Deleting the session frees its name, so later rounds do not pile up numbered
                // files.
                written.deleteFile();
            }
        }
    }

    // Damaged input may be refused, so this makes sure that the reload check above ran at least
    // once.
    EXPECT_GT (converted, 0);
}

TEST (KSMigrationComponent, TheLocationListMapsNumbersToTextsUntilAGroupIsIncomplete)
{
    using Map = std::map<int, juce::String>;
    // The second entry for 2 replaces B with C, and "12 disk" counts as 12 because only the
    // leading digits are read. The last group has no line feed and is dropped.
    EXPECT_EQ (KSMigrationComponent::MakeLocations ("2\tB\n1\tA\n2\tC\n12 disk\tD\n3\tno line feed"),
               (Map { { 1, "A" }, { 2, "C" }, { 12, "D" } }));
    EXPECT_EQ (KSMigrationComponent::MakeLocations ("1\tA"), Map {});
    EXPECT_EQ (KSMigrationComponent::MakeLocations ("no tab\n"), Map {});
    EXPECT_EQ (KSMigrationComponent::MakeLocations (""), Map {});
}
