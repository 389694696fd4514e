/*
 * Exercises MediaProperties, the set of named values that describes one media item. The
 * constructor filters the given pairs through the tables of the manager chosen by its last
 * argument, then adds a "Friendly Name" entry built from name and duration. Later writes pass the
 * same exact-spelling filter, while reads ignore case. The searched text follows those writes, but
 * the stored friendly name does not. The last test runs writes and reads on two threads at once,
 * so the set has to guard its map itself.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"

using namespace orva;

namespace
{
// A default juce::StringPairArray compares keys without case, so listing both "BPM" and "bpm"
// would leave one entry holding the later value. Keep to one spelling per name in a test.
juce::StringPairArray valuesOf (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    juce::StringPairArray values;
    for (auto& [name, value] : pairs)
        values.set (name, value);
    return values;
}
} // namespace

TEST (MediaProperties, KeepsOnlyTheNamesItsManagerKnows)
{
    MediaProperties p (7, valuesOf ({ { "Name", "Intro" }, { "Date Added", "2008" }, { "Start Time", "1" },
                                      { "bpm", "120" }, { "Counter", "3" }, { "Track ID", "7" } }),
                       false);

    const auto map = p.getMediaPropertiesArray();
    EXPECT_EQ (p.getUid(), 7);
    EXPECT_EQ (p.getPropertyValue ("Name"), "Intro");
    EXPECT_EQ (p.getPropertyValue ("Counter"), "3");
    EXPECT_FALSE (map.containsKey ("Date Added"));
    EXPECT_FALSE (map.containsKey ("Start Time"));
    EXPECT_TRUE (p.getPropertyValue ("BPM").isEmpty()); // lower-case "bpm" was dropped
    EXPECT_EQ (map.size(), 4); // Name, Counter, Track ID and the friendly name
}

TEST (MediaProperties, ReadsWithoutCaseButStoresOnlyTheExactSpelling)
{
    MediaProperties p (1, valuesOf ({ { "BPM", "128.00" } }), false);

    EXPECT_EQ (p.getPropertyValue ("bpm"), "128.00");
    // A refused write returns false and leaves the old value alone, although the same spelling has
    // just worked for reading.
    EXPECT_FALSE (p.setPropertyValue ("bpm", "90"));
    EXPECT_FALSE (p.setPropertyValue ("Date Added", "x"));
    EXPECT_EQ (p.getPropertyValue ("BPM"), "128.00");
    EXPECT_TRUE (p.setPropertyValue ("BPM", "90.00"));
    EXPECT_EQ (p.getPropertyValue ("BPM"), "90.00");
    EXPECT_TRUE (p.getPropertyValue ("Genre").isEmpty());
}

TEST (MediaProperties, EverySpellingOfANameReadsWhatTheCaseInsensitiveMapHolds)
{
    MediaProperties p (3, valuesOf ({ { "Name", "Intro" }, { "Artist", "Koze" }, { "BPM", "124.00" }, { "Track ID", "3" },
                                      { "Comments", "" }, { "Year", "2007" } }),
                       false);
    const auto map = p.getMediaPropertiesArray();

    // Mixes exact spellings, other cases, a present but empty value ("Comments"), absent names
    // ("Genre", "Producer") and near misses ("Nam", "Names", "TrackID"). The copied map serves as
    // reference: it ignores case and returns an empty string for a missing key, so each lookup
    // must agree with it on hits and misses alike.
    for (const char* name : { "Name", "name", "NAME", "nAmE", "Artist", "artist", "BPM", "bpm", "Bpm", "Track ID", "track id",
                              "TRACK ID", "Track Id", "TrackID", "Comments", "Year", "YEAR", "Producer", "producer", "Genre",
                              "Nam", "Names", "", " ", "Friendly Name" })
    {
        const juce::String n (name);
        EXPECT_EQ (p.getPropertyValue (n), map[n]) << "\"" << name << "\"";
        EXPECT_EQ (p.getPropertyValue (n.toUpperCase()), map[n]) << "\"" << name << "\" upper-cased";
    }

    // Names held in other strings than the map's keys, spelled exactly so or not.
    EXPECT_EQ (p.getPropertyValue (juce::String ("Na") + "me"), "Intro");
    EXPECT_EQ (p.getPropertyValue (juce::String ("bp") + "m"), "124.00");
}

TEST (MediaProperties, SearchedValuesFollowEveryChangeOfTheMap)
{
    EXPECT_EQ (MediaProperties::getSearchedPropertyNames(),
               (juce::StringArray { "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer" }));

    MediaProperties p (4, valuesOf ({ { "Name", "Intro" }, { "BPM", "124.00" }, { "Comments", "not searched" } }), false);
    // The seven searched names are joined in their fixed order with a newline after each value,
    // empty or not. "Intro" is therefore followed by five newlines, its own and those of Artist,
    // Album, Genre and Year, before "124.00".
    EXPECT_EQ (p.getSearchedValues(), "Intro\n\n\n\n\n124.00\n\n");

    EXPECT_TRUE (p.setPropertyValue ("Artist", "Koze"));
    EXPECT_TRUE (p.setPropertyValue ("Producer", "Line\nBreak"));
    EXPECT_FALSE (p.setPropertyValue ("genre", "House")); // not stored, not searched
    EXPECT_TRUE (p.setPropertyValue ("Name", ""));
    // A newline inside a value is kept as it is, so the seven values give eight lines here. The
    // text is fit for searching but can't be split back into fields.
    EXPECT_EQ (p.getSearchedValues(), "\nKoze\n\n\n\n124.00\nLine\nBreak\n");
}

TEST (MediaProperties, ITunesSetsAreFilteredByTheITunesTables)
{
    // Both sets get the same input, so any difference below comes from the iTunes flag alone.
    const auto values = valuesOf ({ { "Name", "A" }, { "Counter", "3" }, { "Add Time", "5" }, { "Date Added", "2008-01-01" } });

    MediaProperties collectionSet (1, values, false);
    MediaProperties iTunesSet (1, values, true);

    EXPECT_EQ (collectionSet.getPropertyValue ("Counter"), "3");
    EXPECT_EQ (collectionSet.getPropertyValue ("Add Time"), "5");
    EXPECT_TRUE (collectionSet.getPropertyValue ("Date Added").isEmpty());

    EXPECT_TRUE (iTunesSet.getPropertyValue ("Counter").isEmpty());
    EXPECT_TRUE (iTunesSet.getPropertyValue ("Add Time").isEmpty());
    EXPECT_EQ (iTunesSet.getPropertyValue ("Date Added"), "2008-01-01");
    EXPECT_FALSE (iTunesSet.setPropertyValue ("Last Played", "1"));
    EXPECT_TRUE (iTunesSet.belongsToITunes());
}

struct FriendlyNameCase
{
    const char* name;
    // Null leaves the key out altogether, which is not the same input as the "0" of the "Zero"
    // row, though both give 00:00.
    const char* totalTime;
    const char* expected;
};

TEST (MediaProperties, FriendlyNameIsTheNameAndTheTruncatedDuration)
{
    // Total Time is in milliseconds: 185000 is 185 s, thus 03:05, and 3725000 is 3600 + 125 s,
    // thus 1:02:05. Hours appear when there are some, without a leading zero. Fractions are cut,
    // so 59600 gives 00:59 and not 01:00. Without a name the space before the bracket remains.
    const FriendlyNameCase cases[] = {
        { "Intro", "185000", "Intro (03:05)" },
        { "Long", "3725000", "Long (1:02:05)" },
        { "Almost", "59600", "Almost (00:59)" },
        { "Zero", "0", "Zero (00:00)" },
        { "Day", "86399000", "Day (23:59:59)" },
        { "Untimed", nullptr, "Untimed (00:00)" },
        { nullptr, nullptr, " (00:00)" },
    };

    for (auto& c : cases)
    {
        juce::StringPairArray values;
        if (c.name != nullptr)
            values.set ("Name", c.name);
        if (c.totalTime != nullptr)
            values.set ("Total Time", c.totalTime);

        MediaProperties p (1, values, false);
        EXPECT_EQ (p.getPropertyValue ("Friendly Name"), c.expected);
        EXPECT_EQ (p.getFriendlyName(), c.expected);
    }
}

TEST (MediaProperties, StoredFriendlyNameDoesNotFollowLaterChanges)
{
    MediaProperties p (1, valuesOf ({ { "Name", "Old" }, { "Total Time", "1000" } }), false);
    p.setPropertyValue ("Name", "New");

    // The stored entry is a snapshot from construction, whereas getFriendlyName() works from the
    // current values. After a rename the two differ, so code that shows the title should call the
    // method.
    EXPECT_EQ (p.getPropertyValue ("Friendly Name"), "Old (00:01)");
    EXPECT_EQ (p.getFriendlyName(), "New (00:01)");
}

TEST (MediaProperties, LoadedFlagStartsClear)
{
    MediaProperties p (1, {}, false);
    EXPECT_FALSE (p.hasAlreadyBeenLoaded());
    // Despite its name this is no query: it sets the flag that hasAlreadyBeenLoaded() reads.
    p.hasBeenLoaded();
    EXPECT_TRUE (p.hasAlreadyBeenLoaded());
}

TEST (MediaProperties, SearchPredicatesCompareIdAndExactLocation)
{
    // Locations of a and b differ only in the case of one letter, while c repeats the path of a
    // under another id. That separates the two predicates: the path test must accept c whatever
    // its id and reject b.
    MediaProperties a (5, valuesOf ({ { "Location", "/Music/a.mp3" } }), false);
    MediaProperties b (6, valuesOf ({ { "Location", "/Music/A.mp3" } }), false);
    MediaProperties c (7, valuesOf ({ { "Location", "/Music/a.mp3" } }), false);

    EXPECT_TRUE (MediaProperties::HaveSameId (5) (&a));
    EXPECT_FALSE (MediaProperties::HaveSameId (5) (&b));
    // A null entry counts as no match, so the predicate can run over a list that contains null
    // pointers.
    EXPECT_FALSE (MediaProperties::HaveSameId (5) (nullptr));

    const MediaProperties::HaveSameFullPath sameAsA (a);
    EXPECT_TRUE (sameAsA (&c));
    EXPECT_FALSE (sameAsA (&b));
}

// A worker rewrites values while another thread reads them; under the sanitizers an
// unguarded map shows up as a crash or a heap error here.
TEST (MediaProperties, ConcurrentWritesAndReadsAreSafe)
{
    MediaProperties p (1, valuesOf ({ { "Name", "start" } }), false);
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            p.setPropertyValue ("Name", "name " + juce::String (i));
            // "Genre" is absent at first, so the first round adds an entry and later ones replace
            // its value. The reader thus meets a map that grows as well as one whose strings
            // change.
            p.setPropertyValue (juce::String ("Genre"), juce::String (i));
        }
        // The writer ends the reader's loop itself, which keeps the reads running for as long as
        // there are writes to collide with.
        stop = true;
    });

    int reads = 0;
    while (! stop)
    {
        const auto name = p.getPropertyValue ("Name");
        // A read may return the old or the new value, but never a mixture of both.
        EXPECT_TRUE (name.startsWith ("name") || name == "start");
        const auto snapshot = p.getMediaPropertiesArray();
        // Name and the friendly name exist from construction on; Genre makes it three once
        // written, so the size can't fall below two.
        EXPECT_GE (snapshot.size(), 2);
        ++reads;
    }

    writer.join();
    EXPECT_GT (reads, 0);
    // Checked after the join, when the last write (i = 19999) is certain to be done.
    EXPECT_EQ (p.getPropertyValue ("Name"), "name 19999");
}
