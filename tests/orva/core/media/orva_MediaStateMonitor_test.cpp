/*
 * Checks how a MediaStateMonitor works out a medium's state from the disk, stores it in the State
 * property and announces changes. Outside an analysis the state follows from whether the track and
 * its peak file exist; during one it is set through setAnalysingState, and the disk is not
 * consulted until the end. The tests change the disk between calls and then compare the monitor's
 * state, the stored property and the recorded events.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

TEST (MediaStateMonitor, ComputesTheFileStateFromTheTrackAndItsPeakFile)
{
    test::TemporaryFolder temp;
    const auto peaks = temp.get().getChildFile ("peaks");
    peaks.createDirectory();
    const auto track = temp.createFile ("music/track.mp3");
    const auto analysed = temp.createFile ("music/analysed.mp3");
    // The peak file must lie where PeakFileLocation puts it for the track's full path. Its four
    // letters are no real peak data, yet the track counts as analysed.
    PeakFileLocation::fileFor (analysed.getFullPathName(), peaks).replaceWithText ("peak");
    const auto folder = temp.get().getChildFile ("folder.mp3");
    folder.createDirectory();

    EXPECT_EQ (MediaStateMonitor::computeFileState (track.getFullPathName(), peaks), MediaStateMonitor::filePresent);
    EXPECT_EQ (MediaStateMonitor::computeFileState (analysed.getFullPathName(), peaks), MediaStateMonitor::fileAnalysed);
    EXPECT_EQ (MediaStateMonitor::computeFileState (folder.getFullPathName(), peaks), MediaStateMonitor::fileMissing);
    EXPECT_EQ (MediaStateMonitor::computeFileState (temp.get().getChildFile ("gone.mp3").getFullPathName(), peaks),
               MediaStateMonitor::fileMissing);
    // The text -1 in place of a path gives the same answer as a file that is gone.
    EXPECT_EQ (MediaStateMonitor::computeFileState ("-1", peaks), MediaStateMonitor::fileMissing);
}

TEST_F (MediaLibraryTest, StateChangesAreStoredAndNotifiedOnce)
{
    test::TemporaryFolder temp;
    const auto track = temp.createFile ("track.mp3");

    juce::StringPairArray values;
    // Starts at 0 although the file exists, so the first update has a change to store and
    // announce: 0 becomes 1. The second update finds the same state and stays silent.
    values.set ("State", "0");
    const auto id = insert (track.getFullPathName(), 8, values);
    MediaReference reference (id, false);
    recorder.reset();

    EXPECT_EQ (reference.updateState(), MediaStateMonitor::filePresent);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "State"), "1");
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged" }));

    recorder.reset();
    EXPECT_EQ (reference.updateState(), MediaStateMonitor::filePresent);
    EXPECT_TRUE (recorder.events().isEmpty());

    track.deleteFile();
    EXPECT_EQ (reference.updateState(), MediaStateMonitor::fileMissing);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "State"), "0");
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged" }));
}

TEST_F (MediaLibraryTest, AMediumWithoutLocationCountsAsMissing)
{
    // The id comes from Track ID, and the values name no location. State starts at 1, so the 0
    // read at the end shows that the update stored its result.
    juce::StringPairArray values;
    values.set ("Track ID", "9");
    values.set ("State", "1");
    collection->insertMediaFromAudioFile ("/x.mp3", values, false);

    MediaReference reference (9, false);
    EXPECT_EQ (reference.updateState(), MediaStateMonitor::fileMissing);
    EXPECT_EQ (reference.getState(), 0);
}

TEST_F (MediaLibraryTest, WhileAnalysingTheStateIsFourAndStateIsLeftAlone)
{
    test::TemporaryFolder temp;
    const auto track = temp.createFile ("track.mp3");
    const auto id = insert (track.getFullPathName(), 12);
    MediaReference reference (id, false);
    auto* monitor = reference.getMediaStateMonitor();
    recorder.reset();

    // The flag decides here, not the progress: true with 0.0 starts an analysis, whereas the
    // message form handled by a reference takes progress 0 as the end.
    monitor->setAnalysingState (reference.getMediaProps(), true, 0.0);
    EXPECT_EQ (monitor->getState(), MediaStateMonitor::beingAnalysed);
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged" }));

    track.deleteFile(); // not looked at while analysing
    // Further progress adds no event, so the count stays at one, and State keeps its 1 although
    // the track is gone.
    monitor->setAnalysingState (reference.getMediaProps(), true, 0.5);
    EXPECT_DOUBLE_EQ (monitor->getProgress(), 0.5);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "State"), "1");
    EXPECT_EQ (recorder.events().size(), 1);

    // Ending the analysis reads the disk again: the deleted track is noticed now, State goes from
    // 1 to 0 and a second event follows.
    monitor->setAnalysingState (reference.getMediaProps(), false, 0.0);
    EXPECT_EQ (monitor->getState(), MediaStateMonitor::fileMissing);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "State"), "0");
    EXPECT_EQ (recorder.events().size(), 2);
}

TEST_F (MediaLibraryTest, AnITunesMonitorNeverWritesState)
{
    test::TemporaryFolder temp;
    const auto id = insert (temp.get().getChildFile ("gone.mp3").getFullPathName(), 13);
    auto* properties = collection->getMediaProperties (id);

    // The last argument marks the monitor as one for iTunes. It still notices and announces the
    // missing file, but leaves the property at 1, so the monitor's state and State differ
    // afterwards.
    MediaStateMonitor monitor (id, 1, true);
    recorder.reset();
    EXPECT_EQ (monitor.updateState (properties, false), MediaStateMonitor::fileMissing);
    EXPECT_EQ (monitor.getState(), MediaStateMonitor::fileMissing);
    EXPECT_EQ (properties->getPropertyValue ("State"), "1");
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged" }));
}
