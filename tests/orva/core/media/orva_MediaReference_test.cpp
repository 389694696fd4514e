/*
 * Checks how a MediaReference, which stands for a medium by its id, reads and changes that medium
 * through the collection the fixture provides, and how it turns lengths, names and locator texts
 * into strings and ids. The tests fill the collection with insert, act through references, then
 * compare the stored property values, the state monitor and the events caught by the recorder.
 * Where events are compared, the recorder is reset right before the act, so notifications from the
 * setup don't count.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

struct LengthCase
{
    double ms;
    const char* expected;
};

TEST (MediaReferenceLength, IsRoundedToTheSecondBeforeItIsSplit)
{
    // Half a second rounds up: 500 gives 1 s, while 400 gives 0 s and still reads 00:00. 3599600
    // becomes 3600 s and so carries into a full hour. Zero and negative lengths give an empty
    // text, not 00:00, and the hours appear from 3600 s on.
    const LengthCase cases[] = {
        { 0, "" },
        { -5, "" },
        { 400, "00:00" },
        { 500, "00:01" },
        { 59600, "01:00" }, // split before rounding this read 00:00
        { 59499, "00:59" },
        { 185000, "03:05" },
        { 3599600, "01:00:00" },
        { 3725000, "01:02:05" },
        { 3725400, "01:02:05" },
        { 36000000, "10:00:00" },
    };

    for (auto& c : cases)
        EXPECT_EQ (MediaReference::makeFriendlyLength (c.ms), c.expected) << c.ms;
}

TEST_F (MediaLibraryTest, ReferenceReadsItsMediumThroughTheCollection)
{
    juce::StringPairArray values;
    values.set ("Name", "Name");
    values.set ("Artist", "Artist");
    // 3725000 ms are 3725 s: one hour takes 3600, two minutes take 120 and 5 s remain, hence
    // 01:02:05 below.
    values.set ("Total Time", "3725000");
    values.set ("State", "1");
    const auto id = insert ("/m/a.mp3", 21, values);

    MediaReference reference (id, false);
    EXPECT_TRUE (reference.exists());
    EXPECT_EQ (reference.getID(), 21);
    EXPECT_EQ (reference.getMediaProps(), collection->getMediaProperties (id));
    EXPECT_EQ (reference.getLocation(), "/m/a.mp3");
    EXPECT_EQ (reference.getState(), 1);
    EXPECT_EQ (reference.getPropertyValue ("Total Time"), "3725000");
    EXPECT_EQ (reference.getFriendlyLength(), "01:02:05");
    EXPECT_EQ (reference.getFriendlyName(), "Artist - Name : 01:02:05");
    EXPECT_EQ (reference.getResourceLocator(), "media://21");
    EXPECT_EQ (reference.mediaLibrary(), collection);
    EXPECT_FALSE (reference.belongsToITunes());
    ASSERT_NE (reference.getMediaStateMonitor(), nullptr);
    EXPECT_EQ (reference.getMediaStateMonitor()->getState(), 1);

    // Without an artist the name moves to the front and a dash, not a colon, stands before the
    // length. A length of 0 formats as an empty text, which leaves the dash at the end.
    EXPECT_TRUE (reference.setPropertyValue ("Artist", ""));
    EXPECT_EQ (reference.getFriendlyName(), "Name - 01:02:05");
    EXPECT_TRUE (reference.setPropertyValue ("Total Time", "0"));
    EXPECT_EQ (reference.getFriendlyName(), "Name - ");

    // A reference built from the property set takes its id from there and equals the one built
    // from the id.
    MediaReference fromSet (collection->getMediaProperties (id), false);
    EXPECT_EQ (fromSet.getID(), 21);
    EXPECT_TRUE (fromSet == reference);
}

TEST_F (MediaLibraryTest, ReferenceToAnUnknownIdExistsNot)
{
    // For an id the collection lacks, texts come back empty, the state is 0 and a write answers
    // false. The friendly name joins an empty name and an empty length, so just the dash and its
    // spaces remain. Id 0, which a default reference has, gives an error text instead.
    MediaReference unknown (777, false);
    EXPECT_FALSE (unknown.exists());
    EXPECT_EQ (unknown.getPropertyValue ("Name"), "");
    EXPECT_EQ (unknown.getState(), 0);
    EXPECT_FALSE (unknown.setPropertyValue ("Name", "x"));
    EXPECT_FALSE (unknown.hasValidFullPath());
    EXPECT_FALSE (unknown.hasAlreadyBeenLoaded());
    EXPECT_EQ (unknown.getFriendlyName(), " - ");

    MediaReference none;
    EXPECT_EQ (none.getID(), 0);
    EXPECT_EQ (none.getFriendlyName(), "error somewhere, mediaId = 0");
}

TEST_F (MediaLibraryTest, CopiesNeverShareTheStateMonitor)
{
    const auto id = insert ("/m/a.mp3", 5);
    MediaReference original (id, false);
    original.setIsInFilter (true);

    // Copy construction takes over the id and the property set, but starts without a monitor and
    // with the filter flag down. The copy gets a monitor of its own once updateState is called on
    // it.
    MediaReference copy (original);
    EXPECT_EQ (copy.getID(), id);
    EXPECT_EQ (copy.getMediaProps(), original.getMediaProps());
    EXPECT_EQ (copy.getMediaStateMonitor(), nullptr);
    EXPECT_FALSE (copy.isInFilter());

    copy.updateState();
    ASSERT_NE (copy.getMediaStateMonitor(), nullptr);
    EXPECT_NE (copy.getMediaStateMonitor(), original.getMediaStateMonitor());

    // The target has a monitor before the assignment, so the null afterwards shows that assigning
    // drops it; kept, it would still be the one made for id 6. The filter flag is up on both sides
    // beforehand and stays up.
    MediaReference assigned (insert ("/m/b.mp3", 6), false);
    assigned.setIsInFilter (true);
    ASSERT_NE (assigned.getMediaStateMonitor(), nullptr);
    assigned = original;
    EXPECT_EQ (assigned.getID(), id);
    EXPECT_EQ (assigned.getMediaStateMonitor(), nullptr);
    EXPECT_TRUE (assigned.isInFilter());
}

TEST_F (MediaLibraryTest, ITunesReferencesUseTheirOwnLocator)
{
    ITunesMediaReference reference (88);
    EXPECT_EQ (reference.getResourceLocator(), "iTunesMedia://88");
    EXPECT_TRUE (reference.belongsToITunes());
    EXPECT_FALSE (reference.exists());
}

TEST_F (MediaLibraryTest, LoadingOntoADeckCountsThePlayOnlyWhenTheFileExists)
{
    test::TemporaryFolder temp;
    const auto file = temp.createFile ("track.mp3");

    juce::StringPairArray values;
    values.set ("Counter", "4");
    const auto present = insert (file.getFullPathName(), 31, values);
    const auto missing = insert (temp.get().getChildFile ("gone.mp3").getFullPathName(), 32, values);
    recorder.reset();

    // A lower bound for Last Played, which holds the time of the load in milliseconds.
    const auto before = juce::Time::currentTimeMillis();
    MediaReference (present, false).hasBeenLoadedInPlayer();
    MediaReference (missing, false).hasBeenLoadedInPlayer();
    // The file's side is the writer's; done before the folder goes.
    EXPECT_TRUE (TagWriter::getInstance()->waitUntilIdle (30000));

    EXPECT_EQ (collection->getMediaPropertyValue (present, "Counter"), "5");
    EXPECT_GE (collection->getMediaPropertyValue (present, "Last Played").getLargeIntValue(), before);
    EXPECT_TRUE (collection->getMediaProperties (present)->hasAlreadyBeenLoaded());
    // One event for two loads: the medium without a file announces nothing, and its counter, date
    // and loaded flag stay as they were.
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaPropertiesChanged 31" }));

    EXPECT_EQ (collection->getMediaPropertyValue (missing, "Counter"), "4");
    EXPECT_EQ (collection->getMediaPropertyValue (missing, "Last Played"), "");
    EXPECT_FALSE (collection->getMediaProperties (missing)->hasAlreadyBeenLoaded());

    // Unlike counting, a reset needs no file: 4 becomes 0. The event list keeps its single entry
    // from the load above, so the reset adds no notification.
    MediaReference (missing, false).resetCounter();
    EXPECT_EQ (collection->getMediaPropertyValue (missing, "Counter"), "0");
    EXPECT_EQ (recorder.events().size(), 1);
}

TEST_F (MediaLibraryTest, ValidFullPathMeansAnExistingFile)
{
    test::TemporaryFolder temp;
    const auto file = temp.createFile ("a.mp3");
    // A folder with an audio file's name: it exists on disk, but it is no file, so its path must
    // not count as valid.
    const auto folder = temp.get().getChildFile ("folder.mp3");
    folder.createDirectory();

    EXPECT_TRUE (MediaReference (insert (file.getFullPathName(), 1), false).hasValidFullPath());
    EXPECT_FALSE (MediaReference (insert (folder.getFullPathName(), 2), false).hasValidFullPath());
    EXPECT_FALSE (MediaReference::hasValidFullPath (MediaReference (insert ("/no/such/file.mp3", 3), false)));
}

TEST_F (MediaLibraryTest, LocatorTextsGiveCollectionIds)
{
    EXPECT_EQ (test::asStd (MediaReference::getMediaReferences ("media://12\nmedia://34")), (std::vector<int> { 12, 34 }));
    EXPECT_EQ (test::asStd (MediaReference::getMediaReferences ("media://12\n56")), (std::vector<int> { 12, 56 }));
    EXPECT_EQ (test::asStd (MediaReference::getMediaReferences ("media://12\nabc")), (std::vector<int> { 12, 0 }));
    EXPECT_TRUE (MediaReference::getMediaReferences ("iTunesMedia://5").isEmpty());
    EXPECT_TRUE (MediaReference::getMediaReferences ("/m/notes.txt").isEmpty());

    // An audio path not yet in the collection is imported during the call, so asking for
    // references can change the collection. The new id is the hash of the path.
    const auto imported = MediaReference::getMediaReferences ("/m/new.mp3");
    ASSERT_EQ (imported.size(), 1);
    EXPECT_EQ (imported[0], OrvaMediaLibrary::hashPath ("/m/new.mp3"));
    EXPECT_TRUE (collection->mediaExists (imported[0]));
}

TEST_F (MediaLibraryTest, RowLocatorsUseTheCurrentPlaylistAtTheTimeOfTheCall)
{
    const auto a = insert ("/m/a.mp3", 1);
    const auto b = insert ("/m/b.mp3", 2);
    auto* playlists = collection->getPlaylistsManager();

    auto* first = new MediaPlaylist();
    auto* second = new MediaPlaylist();
    playlists->addPlaylistToMediaLibrary (first);
    playlists->addPlaylistToMediaLibrary (second);
    first->insertMedia (a, -1);
    first->insertMedia (b, -1);
    second->insertMedia (b, -1);

    // Rows count from 0 and the ids come in the order of the text, so row 1 gives b before row 0
    // gives a. Row 9 lies beyond the two entries and is left out. No playlist has been chosen yet,
    // and the first one answers.
    EXPECT_EQ (test::asStd (MediaReference::getMediaReferences ("row://1\nrow://0\nrow://9")), (std::vector<int> { b, a }));

    // Now the second playlist answers: its row 0 is b, and its missing row 1 is dropped.
    playlists->setCurrentMediaPlaylist (1);
    EXPECT_EQ (test::asStd (MediaReference::getMediaReferences ("row://0\nrow://1")), (std::vector<int> { b }));
}

TEST_F (MediaLibraryTest, AnalysisProgressMessagesDriveTheStateMonitor)
{
    const auto id = insert ("/no/such/file.mp3", 17);
    MediaReference reference (id, false);
    auto* monitor = reference.getMediaStateMonitor();
    ASSERT_NE (monitor, nullptr);

    // A message is the medium's id, the letter p and the progress. The id has to match the
    // reference's own or be 0.
    reference.actionListenerCallback ("18p0.5"); // another medium's message
    EXPECT_FALSE (monitor->isAnalysing());

    recorder.reset();
    reference.actionListenerCallback ("17p0.0107421875");
    EXPECT_TRUE (monitor->isAnalysing());
    EXPECT_EQ (monitor->getState(), MediaStateMonitor::beingAnalysed);
    EXPECT_DOUBLE_EQ (monitor->getProgress(), 0.0107421875);
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged" }));

    reference.actionListenerCallback ("0p0.75"); // id 0 speaks to every reference
    EXPECT_DOUBLE_EQ (monitor->getProgress(), 0.75);

    // Progress 0 ends the analysis, and the state is worked out from the disk again. No file lies
    // at this path, so State becomes 0.
    reference.actionListenerCallback ("17p0"); // the end of the analysis
    EXPECT_FALSE (monitor->isAnalysing());
    EXPECT_EQ (monitor->getState(), MediaStateMonitor::fileMissing);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "State"), "0");

    MediaReference copy (reference);
    copy.actionListenerCallback ("17p0.5"); // no monitor: ignored
    EXPECT_EQ (copy.getMediaStateMonitor(), nullptr);
}
