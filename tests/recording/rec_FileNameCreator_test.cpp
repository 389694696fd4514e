/*
 * Checks how recording file names are built from a pattern whose % keys are filled from a time and
 * from metadata, with a prefix, suffix and extension around it. The table calls the static
 * makeFileName, while another test sets the same parts on an object and asks it for the name. The
 * property cache and the active language outlast a single call, so the tests that touch them
 * compare with a snapshot or put the setting back.
 */
#include "recording/rec_FileNameCreator.h"

#include <gtest/gtest.h>

namespace
{
using rec::FileNameCreator;

juce::Time localTime (int year, int month, int day, int hours, int minutes, int seconds)
{
    // juce::Time counts months from 0, so March goes in as 2; the final true reads the values as
    // local time.
    return juce::Time (year, month - 1, day, hours, minutes, seconds, 0, true);
}

// The fields after the year are single digits and all differ, so missing zero padding or two
// swapped keys would change the expected name.
const auto fifthOfMarch = localTime (2024, 3, 5, 9, 7, 2); // a Tuesday

struct NameRow
{
    const char* pattern;
    juce::Time time;
    const char* suffix;
    const char* extension;
    const char* expected;
};

class FileNameCreatorNames : public testing::TestWithParam<NameRow>
{
};

TEST_P (FileNameCreatorNames, FollowThePattern)
{
    const auto& row = GetParam();
    const juce::StringPairArray noMetadata (true);
    const auto file = FileNameCreator::makeFileName ("/recordings", "", row.pattern, row.time, noMetadata, row.suffix, row.extension);
    EXPECT_EQ (file.getFileName(), juce::String (row.expected));
    EXPECT_EQ (file.getParentDirectory().getFullPathName(), "/recordings");
}

// The first two rows show that an extension gets one dot whether or not it brings its own. A
// doubled percent shrinks to one, yet a key letter right after it is still filled in: %%Y gives
// %2024. Unknown keys stay as written, and so does %{YEAR}, because time keys are matched by case.
// In the 12-hour form half past midnight is 12 and 13:30 is 01. The last row loses its colon,
// slash and question mark.
INSTANTIATE_TEST_SUITE_P (
    Patterns, FileNameCreatorNames,
    testing::Values (
        NameRow { "%Y-%M-%D %H%i%s", fifthOfMarch, " Player A", ".wav", "2024-03-05 090702 Player A.wav" },
        NameRow { "%Y-%M-%D %H%i%s", fifthOfMarch, " Player A", "wav", "2024-03-05 090702 Player A.wav" },
        NameRow { "%Y-%M-%D %H%i%s", fifthOfMarch, "", ".flac", "2024-03-05 090702.flac" },
        NameRow { "%%Y", fifthOfMarch, "", ".wav", "%2024.wav" },
        NameRow { "100%% %Y", fifthOfMarch, "", ".wav", "100% 2024.wav" },
        NameRow { "%{YEAR}", fifthOfMarch, "", ".wav", "%{YEAR}.wav" },
        NameRow { "%{year}-%{monthnum}-%{daynum} %{hour24}.%{minute}.%{second}", fifthOfMarch, "", ".ogg", "2024-03-05 09.07.02.ogg" },
        NameRow { "%y %{shortyear}", fifthOfMarch, "", ".wav", "24 24.wav" },
        NameRow { "%d %m", fifthOfMarch, "", ".wav", "Tuesday March.wav" },
        NameRow { "%{day} %{month}", localTime (2023, 12, 31, 0, 0, 0), "", ".wav", "Sunday December.wav" },
        NameRow { "%h %H", localTime (2024, 1, 1, 0, 30, 0), "", ".wav", "12 00.wav" },
        NameRow { "%h %H", localTime (2024, 1, 1, 13, 30, 0), "", ".wav", "01 13.wav" },
        NameRow { "%{hour}", localTime (2024, 1, 1, 12, 5, 0), "", ".wav", "12.wav" },
        NameRow { "%{artist} set", fifthOfMarch, "", ".wav", "%{artist} set.wav" },
        NameRow { "%q %Z", fifthOfMarch, "", ".wav", "%q %Z.wav" },
        NameRow { "mix: A/B?", fifthOfMarch, " Player B", ".aiff", "mix AB Player B.aiff" }));

TEST (FileNameCreator, MetadataKeysGiveTheirValuesInBothCases)
{
    struct Row
    {
        const char* value;
        const char* expected;
    };

    // A key that is present but empty gives the fallback text, unlike a missing key, which the
    // table above leaves as %{artist}. The upper-case key turns the fallback to capitals too.
    for (const auto& row : { Row { "Moby", "Moby MOBY.wav" }, Row { "", "Unknown artist UNKNOWN ARTIST.wav" } })
    {
        juce::StringPairArray metadata (true);
        metadata.set ("artist", row.value);
        const auto file = FileNameCreator::makeFileName ("/r", "", "%{artist} %{ARTIST}", fifthOfMarch, metadata, "", ".wav");
        EXPECT_EQ (file.getFileName(), juce::String (row.expected));
    }
}

TEST (FileNameCreator, TheCreatorUsesItsOwnParts)
{
    FileNameCreator creator ("/base", FileNameCreator::defaultPattern);
    EXPECT_EQ (creator.getCurrentPattern(), "%Y-%M-%D %H%i%s");
    EXPECT_EQ (FileNameCreator::defaultExtension, ".tmp");

    const juce::StringPairArray noMetadata (true);
    EXPECT_EQ (creator.makeFileName (fifthOfMarch, noMetadata).getFullPathName(), "/base/2024-03-05 090702.tmp");

    // The prefix and suffix bring their own spaces; nothing is put between the parts.
    creator.setPrefix ("Set ");
    creator.setSuffix (" Master Mix");
    creator.setExtension (".wav");
    creator.setBaseDirectory (juce::File ("/elsewhere"));
    creator.setPattern ("%H%i");
    EXPECT_EQ (creator.makeFileName (fifthOfMarch, noMetadata).getFullPathName(), "/elsewhere/Set 0907 Master Mix.wav");
}

TEST (FileNameCreator, NamesFollowTheActiveLanguage)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: French\n\"March\" = \"mars\"\n\"Tuesday\" = \"mardi\"\n", false));
    const juce::StringPairArray noMetadata (true);
    const auto file = FileNameCreator::makeFileName ("/r", "", "%d %m", fifthOfMarch, noMetadata, "", ".wav");
    // The mappings are global to the process, so null brings back the untranslated names that the
    // other tests expect.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    EXPECT_EQ (file.getFileName(), "mardi mars.wav");
}

TEST (FileNameCreator, TimePatternsListEveryKeyOnce)
{
    const auto patterns = FileNameCreator::getTimePatterns();
    EXPECT_EQ (patterns.size(), 10);
    EXPECT_EQ (patterns["Y"], "year");
    EXPECT_EQ (patterns["y"], "shortyear");
    EXPECT_EQ (patterns["m"], "month");
    EXPECT_EQ (patterns["M"], "monthnum");
    EXPECT_EQ (patterns["h"], "hour");
    EXPECT_EQ (patterns["s"], "second");
}

TEST (FileNameCreator, ConflictingKeysAreFound)
{
    struct Row
    {
        juce::StringArray keys;
        bool fine;
    };

    // True means no conflict. YEAR and Minute clash with time keys despite their case, and artist
    // clashes with Artist.
    for (auto row : { Row { { "artist", "album" }, true }, Row { { "YEAR" }, false }, Row { { "Minute", "set" }, false },
                      Row { { "artist", "Artist" }, false }, Row { {}, true } })
    {
        SCOPED_TRACE (row.keys.joinIntoString (",").toStdString());
        EXPECT_EQ (FileNameCreator::checkForConflictingKeys (row.keys), row.fine);
    }
}

TEST (FileNameCreator, MetadataKeysMetAreRemembered)
{
    EXPECT_TRUE (FileNameCreator::getKnownProperties().contains ("artist"));
    EXPECT_TRUE (FileNameCreator::getKnownProperties().contains ("album"));
    EXPECT_TRUE (FileNameCreator::getKnownProperties().contains ("set"));

    juce::StringPairArray metadata (true);
    metadata.set ("Venue", "Club");
    // Called for its effect on the cache, so the returned file is dropped.
    FileNameCreator::makeFileName ("/r", "", "%{venue}", fifthOfMarch, metadata, "", ".wav");
    const auto known = FileNameCreator::getKnownProperties();
    EXPECT_TRUE (known.contains ("%{venue}"));

    // Differs from the key already stored in case alone, so the size must stay that of the copy in
    // known.
    FileNameCreator::updatePropertyCache ("%{VENUE}");
    EXPECT_EQ (FileNameCreator::getKnownProperties().size(), known.size());
}
} // namespace
