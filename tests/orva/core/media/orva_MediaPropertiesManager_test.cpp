/*
 * Pins the property tables of the two managers, one for the collection and one for iTunes. Each
 * manager is a singleton with a standard and an extended list, and an entry has a name used as key
 * and a friendly name used for display. The order of the lists matters as much as their content,
 * since names are fetched by index. Which names a manager knows decides what a MediaProperties set
 * keeps, so a changed spelling here also changes what is stored there.
 */
#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesMediaPropertiesManager.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"

using namespace orva;

TEST (OrvaMediaPropertiesManager, IsOneObjectWithTheCollectionTables)
{
    auto* manager = OrvaMediaPropertiesManager::getInstance();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager, OrvaMediaPropertiesManager::getInstance());

    // Compared as whole arrays, so an entry inserted in the middle fails here even if nothing is
    // lost: it would shift the index of all names after it.
    const juce::StringArray standard { "State", "Name", "Artist", "Album", "Total Time", "Genre", "Comments",
                                       "Year", "Rating", "Counter", "Last Played", "BPM", "Track Number",
                                       "Remixed By", "Producer", "Label", "Key", "Grouping", "File Type",
                                       "Bitrate", "Location", "Add Time", "Creation Time", "File Name" };
    const juce::StringArray extended { "Track ID", "Friendly Name", "PersistentID", "Size", "Sample Rate",
                                       "Channel Mode", "Extension", "Modification Time", "ID3 Version" };

    EXPECT_EQ (manager->getNumProperties(), 24);
    EXPECT_EQ (manager->getNumExtendedProperties(), 9);
    EXPECT_EQ (manager->getStandardPropertiesArray(), standard);
    EXPECT_EQ (manager->getExtendedPropertiesArray(), extended);
}

struct FriendlyNameCase
{
    int index;
    const char* name;
    const char* friendlyName;
};

TEST (OrvaMediaPropertiesManager, DisplayNamesDifferFromNamesWhereTheTableSays)
{
    auto* manager = OrvaMediaPropertiesManager::getInstance();

    // Index 0 has a name but an empty friendly name, so an empty display name does not mean that
    // the index is out of range. Index 23 is the last valid one of the 24.
    const FriendlyNameCase cases[] = {
        { 0, "State", "" }, { 4, "Total Time", "Duration" }, { 12, "Track Number", "Track" },
        { 13, "Remixed By", "Remixed by" }, { 19, "Bitrate", "Bitrate" }, { 21, "Add Time", "Date added" },
        { 22, "Creation Time", "Date created" }, { 23, "File Name", "File Name" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (manager->getPropertyName (c.index), c.name) << c.index;
        EXPECT_EQ (manager->getPropertyFriendlyName (c.index), c.friendlyName) << c.index;
    }

    EXPECT_EQ (manager->getExtendedPropertyName (2), "PersistentID");
    EXPECT_EQ (manager->getExtendedPropertyFriendlyName (8), "ID3 Version");
    // One past the end and a negative index both give an empty string, so callers can probe an
    // index without checking the range first.
    EXPECT_TRUE (manager->getPropertyName (24).isEmpty());
    EXPECT_TRUE (manager->getExtendedPropertyName (-1).isEmpty());
}

TEST (OrvaMediaPropertiesManager, KnowsNamesOnlyWithTheirExactSpelling)
{
    auto* manager = OrvaMediaPropertiesManager::getInstance();
    EXPECT_TRUE (manager->knowsPropertyName ("BPM"));
    EXPECT_TRUE (manager->knowsPropertyName ("ID3 Version"));
    EXPECT_FALSE (manager->knowsPropertyName ("bpm"));
    // "Remixed by" is the friendly name of "Remixed By"; display names are not accepted as keys.
    EXPECT_FALSE (manager->knowsPropertyName ("Remixed by"));
    EXPECT_FALSE (manager->knowsPropertyName ("Date Added"));
    EXPECT_FALSE (manager->knowsPropertyName ("Start Time"));
}

// Indexes can't be carried over from one manager to the other: 11 is "Bitrate" here but "BPM" in
// the collection, where "Bitrate" sits at 19.
TEST (ITunesMediaPropertiesManager, HasTheITunesTables)
{
    auto* manager = ITunesMediaPropertiesManager::getInstance();
    ASSERT_NE (manager, nullptr);

    EXPECT_EQ (manager->getNumProperties(), 19);
    EXPECT_EQ (manager->getNumExtendedProperties(), 4);
    EXPECT_EQ (manager->getStandardPropertiesArray().size(), 19);
    EXPECT_EQ (manager->getStandardPropertiesArray()[18], "Date Added");
    EXPECT_EQ (manager->getPropertyFriendlyName (18), "Date added");
    EXPECT_EQ (manager->getPropertyName (11), "Bitrate");
    EXPECT_EQ (manager->getPropertyFriendlyName (4), "Duration");
    // "Location" is an extended property here, while the collection has it among the standard
    // ones.
    EXPECT_EQ (manager->getExtendedPropertiesArray(), juce::StringArray ({ "Track ID", "Friendly Name", "PersistentID", "Location" }));
    // Both names exist in the collection tables, which shows that the two managers do not share
    // one list.
    EXPECT_FALSE (manager->knowsPropertyName ("Counter"));
    EXPECT_FALSE (manager->knowsPropertyName ("Add Time"));
}
