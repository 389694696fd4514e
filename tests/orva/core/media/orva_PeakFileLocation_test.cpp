/*
 * Checks how the path of a peak file is derived from a track's location: the last part of the
 * location, a hash of the whole location and a fixed ending form the name, and the folder comes
 * from the settings. The name depends on the location alone, so it can be worked out again at any
 * time.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "support/analysis_SettingsEnvironment.h"

namespace
{
using namespace orva;

// The variable exists so that its initialiser registers the environment before the tests run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

TEST (PeakFileLocation, NamesTheFileAfterTheLocationsLastPartAndItsWholePath)
{
    const auto name = PeakFileLocation::fileNameFor ("/Music/House/track.mp3");
    EXPECT_TRUE (name.startsWith ("track.mp3."));
    EXPECT_TRUE (name.endsWith (".opk"));
    // "track.mp3." has 10 characters, followed by 16 hex digits and the 4 of ".opk". The digits
    // therefore lie at positions 10 to 25.
    EXPECT_EQ (name.length(), juce::String ("track.mp3.").length() + 16 + 4);
    EXPECT_TRUE (name.substring (10, 26).containsOnly ("0123456789abcdef"));

    EXPECT_EQ (PeakFileLocation::fileNameFor ("/Music/House/track.mp3"), name) << "the same on every call";
    EXPECT_TRUE (PeakFileLocation::fileNameFor ("track.mp3").startsWith ("track.mp3."));
    EXPECT_TRUE (PeakFileLocation::fileNameFor ("-1").startsWith ("-1."));
}

TEST (PeakFileLocation, TracksWithTheSameFileNameInOtherFoldersGetTheirOwnFile)
{
    // The last parts are all equal, so just the hash can tell these names apart. A repeated name
    // would not be added, leaving fewer names than locations.
    const juce::StringArray locations { "/Music/A/track.mp3", "/Music/B/track.mp3", "/Music/a/track.mp3", "track.mp3" };
    juce::StringArray names;
    for (const auto& location : locations)
        names.addIfNotAlreadyThere (PeakFileLocation::fileNameFor (location));
    EXPECT_EQ (names.size(), locations.size());
}

TEST (PeakFileLocation, TheHashIsFixedAcrossRuns)
{
    // FNV-1a of the UTF-8 bytes: the empty text gives the offset basis.
    EXPECT_EQ (PeakFileLocation::locationHash (""), 14695981039346656037ull);
    // Fixed values guard files already on disk: with another hash they would no longer be found
    // under their names.
    EXPECT_EQ (PeakFileLocation::locationHash ("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ (PeakFileLocation::fileNameFor ("a"), "a.af63dc4c8601ec8c.opk");
    EXPECT_NE (PeakFileLocation::locationHash (juce::String (juce::CharPointer_UTF8 ("/M\xc3\xbcsik/t.mp3"))),
               PeakFileLocation::locationHash ("/Musik/t.mp3"));
}

TEST (PeakFileLocation, TheFileLiesInTheGivenFolder)
{
    const juce::File folder ("/peaks");
    const auto file = PeakFileLocation::fileFor ("/a/b/c.flac", folder);
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_EQ (file.getFileName(), PeakFileLocation::fileNameFor ("/a/b/c.flac"));
}

TEST (PeakFileLocation, TheFolderIsSettingSevenReadAtEveryCall)
{
    auto* manager = getSettingsManager();
    const auto id = KestruneSettingsProvider::peakFilesDirectory;

    EXPECT_EQ (PeakFileLocation::currentPeakFolder(), getDefaultPeakDirectory());

    manager->setValueOf (id, PropertyValue (juce::String ("/tmp/elsewhere/peaks")), true);
    EXPECT_EQ (PeakFileLocation::currentPeakFolder(), juce::File ("/tmp/elsewhere/peaks"));

    manager->setValueOf (id, PropertyValue (juce::String ("relative/peaks")), true);
    EXPECT_EQ (PeakFileLocation::currentPeakFolder(), getDefaultPeakDirectory()) << "no absolute path: the default";

    // The settings manager is shared with other tests, so the default is put back. The checks
    // above use EXPECT, which lets the test reach this line even after a failure.
    manager->setValueOf (id, manager->getDefaultValueOf (id), true);
}
} // namespace
