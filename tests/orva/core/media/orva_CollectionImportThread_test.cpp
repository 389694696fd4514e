/*
 * Drives the import of folders and path lists and the reloading of tags, with their progress
 * windows, and checks the media, their order, and the thread on which listeners are told. The
 * fixture copies one small MP3 under the names a test needs and adds a listener that notes the
 * thread of each event. Import events are expected on the job's thread, while the closing events
 * of a reload come on the message thread. The cancel tests act on the open window from a
 * WindowWatcher and then check that finished work was kept.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

#include "orva/core/media/orva_CollectionImportThread.h"
#include "orva/core/media/orva_ReloadTagsThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/ProgressWindowTestSupport.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the window on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;
using namespace orva::test;
using orvatest::CancelBy;

namespace
{
/** Records each notification with the thread it came on. */
class ThreadRecordingListener : public OrvaMediaLibraryListener
{
public:
    void mediaAdded (MediaProperties*) override { record ("mediaAdded"); }
    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
    void mediaLibraryChanged() override { record ("mediaLibraryChanged"); }
    void mediaPropertiesChanged (int id) override { record ("mediaPropertiesChanged " + juce::String (id)); }

    // Drops what was recorded so far, so that a test can ignore the events of its own preparation.
    void reset()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        recorded.clear();
    }

    /** "event@thread": "message" for the message thread, else the thread's name. */
    juce::StringArray events() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return recorded;
    }

private:
    // Works out the thread's name before taking the lock. A thread that JUCE did not start has no
    // Thread object and is recorded as "other".
    void record (const juce::String& event)
    {
        const auto where = juce::MessageManager::getInstance()->isThisTheMessageThread()
                               ? juce::String ("message")
                               : juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName()
                                                                              : juce::String ("other");
        const std::lock_guard<std::mutex> guard (mutex);
        recorded.add (event + "@" + where);
    }

    // Mutable so that the const events() can lock it; the worker may be adding an event at that
    // moment.
    mutable std::mutex mutex;
    juce::StringArray recorded;
};

/** A file import that only records what it would import, in order. */
class RecordingImport : public FileImportThread
{
public:
    using FileImportThread::FileImportThread;
    // The worker calls execute(), which belongs to this class, so it has to end before this part
    // of the object is destroyed. In the base destructor that would be too late. The -1 waits
    // without a limit.
    ~RecordingImport() override
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    void execute (const juce::String& path) override { executed.add (path); }
    juce::StringArray executed; // worker only until runThread returns
};

/** One small MP3 made by lame once per process, copied under any name. */
const juce::File& sampleMp3()
{
    // The folder is declared before the file because the file's initialiser uses it. It is also
    // destroyed later, at the end of the process.
    static fixtures::TemporaryFolder folder ("tarsk-import-sample");
    static const juce::File file = [] {
        auto f = folder.getChildFile ("sample.mp3");
        // The title tag "Sample" matters to the reload tests: it is the name that comes back in
        // place of "stale".
        fixtures::encodeTone (f, 1, 1.5, { "--tt", "Sample" }, 22050.0);
        return f;
    }();
    return file;
}

class CollectionImportThreadTest : public MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        ASSERT_TRUE (sampleMp3().existsAsFile()) << "lame could not make the sample MP3";
        // Added after the base class has set up the collection and removed before the base class
        // tears it down, so the listeners are hooked only while it is there.
        collection->addListener (&playlists);
        collection->addListener (&threads);
    }

    void TearDown() override
    {
        collection->removeListener (&threads);
        collection->removeListener (&playlists);
        MediaLibraryTest::TearDown();
    }

    // Creates the parent folders and copies the sample under the given name. The extension has no
    // effect on the content: a file called two.ogg holds MP3 data as well.
    juce::File mp3 (const juce::String& relativePath) const
    {
        auto target = folder.get().getChildFile (relativePath);
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE (sampleMp3().copyFileTo (target));
        return target;
    }

    // Cuts the folder's path off each location and sorts with case respected, so capitals come
    // first: "B.MP3" stands before "a.mp3". Tests need not know the order in which the walk found
    // the files.
    juce::StringArray locations() const
    {
        juce::StringArray result;
        for (int i = 0; i < collection->getMediaCount(); ++i)
            result.add (collection->getMediaPropertiesWithIndex (i)->getPropertyValue (PropertyNames::location)
                            .fromFirstOccurrenceOf (folder.get().getFullPathName() + "/", false, false));
        result.sort (false);
        return result;
    }

    TemporaryFolder folder;
    PlaylistMaker playlists;
    ThreadRecordingListener threads;
};
} // namespace

TEST_F (CollectionImportThreadTest, AFolderYieldsItsAudioAndPlaylistFilesInAnyCaseButNoHiddenOnes)
{
    mp3 ("a.mp3");
    mp3 ("B.MP3");
    mp3 (".hidden.mp3");
    mp3 (".hiddenfolder/d.mp3");
    folder.createFile ("notes.txt", "text");
    // The folder must exist before the encoder writes into it; this file does not go through
    // mp3(), which would create it.
    folder.get().getChildFile ("sub").createDirectory();
    ASSERT_TRUE (fixtures::encodeTone (folder.get().getChildFile ("sub/c.flac"), 1, 0.2));
    folder.createFile ("list.m3u", "a.mp3\nsub/c.flac\n");

    collection->importDirectory (folder.get().getFullPathName());

    EXPECT_EQ (locations(), lines ({ "B.MP3", "a.mp3", "sub/c.flac" }));

    auto* manager = collection->getPlaylistsManager();
    // The imported list is expected as the last playlist in the manager.
    auto* list = manager->getMediaPlaylist (manager->getNumberOfPlaylists() - 1);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getPlaylistName(), "list");
    EXPECT_EQ (list->getTrackCount(), 2);

    // The collection tells its listeners on the job thread.
    const auto events = threads.events();
    EXPECT_EQ (events.indexOf ("mediaAdded@message"), -1);
    EXPECT_EQ (events.indexOf ("mediaLibraryChanged@message"), -1);
    // Index 0 also says that the first event of the whole import was an added medium, sent from
    // the thread of the progress window.
    EXPECT_EQ (events.indexOf ("mediaAdded@Orva Progress Window"), 0) << events.joinIntoString (" ");
}

TEST_F (CollectionImportThreadTest, APathListKeepsItsOrderFileFirstThenTheFolderWalk)
{
    const auto single = mp3 ("single.mp3");
    mp3 ("tree/one.mp3");
    mp3 ("tree/deeper/two.ogg");
    const auto text = folder.createFile ("skip.txt");

    // Of the four paths, the text file and the relative one are dropped. The single file and the
    // two in the tree remain, which makes three calls.
    RecordingImport job (juce::StringArray { single.getFullPathName(), text.getFullPathName(), "not/absolute.mp3",
                                             folder.get().getChildFile ("tree").getFullPathName() });
    EXPECT_TRUE (job.runThread (1));

    ASSERT_EQ (job.executed.size(), 3) << job.executed.joinIntoString (" ");
    EXPECT_EQ (job.executed[0], single.getFullPathName());
    // The order within a folder walk is left open, so these two are sorted before they are
    // compared.
    juce::StringArray walked { job.executed[1], job.executed[2] };
    walked.sort (false);
    EXPECT_EQ (walked, lines ({ folder.get().getChildFile ("tree/deeper/two.ogg").getFullPathName(),
                                folder.get().getChildFile ("tree/one.mp3").getFullPathName() }));
}

TEST_F (CollectionImportThreadTest, AFolderImportedTwiceAddsEachFileOnceAndNotifiesNothingTheSecondTime)
{
    mp3 ("song.mp3");
    mp3 ("SONG.mp3"); // differs in letter case only: a medium of its own
    mp3 ("x/other.mp3");

    collection->importDirectory (folder.get().getFullPathName());
    EXPECT_EQ (locations(), lines ({ "SONG.mp3", "song.mp3", "x/other.mp3" }));

    // Only the second import is to be judged, so the events of the first are dropped. A second run
    // that adds nothing must be silent, without even a mediaLibraryChanged.
    recorder.reset();
    collection->importDirectory (folder.get().getFullPathName());
    EXPECT_EQ (collection->getMediaCount(), 3);
    EXPECT_EQ (recorder.events(), juce::StringArray());
}

TEST_F (CollectionImportThreadTest, ASymbolicLinkLoopIsWalkedOnce)
{
    mp3 ("top.mp3");
    mp3 ("sub/inner.mp3");
    // The link inside "sub" points back to the top folder. A walk that followed it would find
    // sub/loop/top.mp3, then sub/loop/sub/inner.mp3, and so on.
    ASSERT_EQ (::symlink ("..", folder.get().getChildFile ("sub/loop").getFullPathName().toRawUTF8()), 0);

    collection->importDirectory (folder.get().getFullPathName());
    EXPECT_EQ (locations(), lines ({ "sub/inner.mp3", "top.mp3" }));
}

TEST_F (CollectionImportThreadTest, CancellingDuringTheScanImportsNothing)
{
    // Enough entries that the walk outlasts a few polls of the window.
    for (int d = 0; d < 150; ++d)
    {
        const auto dir = folder.get().getChildFile ("d" + juce::String (d));
        dir.createDirectory();
        for (int f = 0; f < 100; ++f)
            dir.getChildFile (juce::String (f) + ".txt").create();
    }
    // Two files that could be imported, so that a media count of 0 is due to the cancel and not to
    // an empty folder.
    mp3 ("d0/first.mp3");
    mp3 ("d149/last.mp3");

    orvatest::WindowWatcher watcher ([] (ProgressAlertWindow& window) {
        // Acts during the scan alone: the import that follows shows other messages. Returning
        // false leaves the watcher waiting for a later look at the window.
        if (window.getMessage() != "Scanning Directory")
            return false;
        orvatest::cancel (window, CancelBy::escape);
        return true;
    });

    CollectionImportThread job (folder.get().getFullPathName());
    EXPECT_FALSE (job.runThread (1));
    EXPECT_TRUE (watcher.hasActed());
    EXPECT_EQ (collection->getMediaCount(), 0);
}

class CollectionImportCancel : public CollectionImportThreadTest, public ::testing::WithParamInterface<CancelBy>
{
};

/** Holds the import (its worker announces each medium) after the second medium until the
    window has been cancelled, so the cancel lands during the import on any machine. */
class HoldAfterSecondMedium : public OrvaMediaLibraryListener
{
public:
    void mediaAdded (MediaProperties*) override
    {
        // Blocks the worker in its own notification, with two media already in. The limit of ten
        // seconds lets the test go on and fail if no cancel comes.
        if (++added == 2)
            cancelled.wait (10000);
    }
    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
    void mediaLibraryChanged() override {}
    void mediaPropertiesChanged (int) override {}

    // A manual-reset event: once signalled it stays so, and a wait that starts late returns at
    // once.
    juce::WaitableEvent cancelled { true };

private:
    std::atomic<int> added { 0 };
};

TEST_P (CollectionImportCancel, ACancelDuringTheImportKeepsWhatWasDoneWhole)
{
    constexpr int total = 150;
    for (int i = 0; i < total; ++i)
        mp3 ("many/track" + juce::String (i) + ".mp3");

    HoldAfterSecondMedium hold;
    collection->addListener (&hold);

    // Waits for a message that ends in a file name, which means the scan is over, and for two
    // media in the collection.
    orvatest::WindowWatcher watcher ([this, &hold] (ProgressAlertWindow& window) {
        if (! window.getMessage().endsWith (".mp3") || collection->getMediaCount() < 2)
            return false;
        // The cancel comes before the signal. In the other order the worker could wake and import
        // more files before it was told to stop.
        orvatest::cancel (window, GetParam());
        hold.cancelled.signal();
        return true;
    });

    collection->importDirectory (folder.get().getChildFile ("many").getFullPathName());
    // The listener is a local variable, so it must leave the collection before the test ends.
    collection->removeListener (&hold);

    EXPECT_TRUE (watcher.hasActed());
    const int count = collection->getMediaCount();
    EXPECT_GE (count, 2);
    EXPECT_LT (count, total);
    EXPECT_EQ (orvatest::findProgressWindow(), nullptr);

    // Each medium that made it in is whole, and was announced once.
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE (collection->getMediaPropertiesWithIndex (i)->getPropertyValue (PropertyNames::totalTime).isNotEmpty());
    // Counts the announcements and compares them with the media, so a medium announced twice or
    // not at all would show.
    int added = 0;
    for (auto& e : recorder.events())
        added += e.startsWith ("mediaAdded") ? 1 : 0;
    EXPECT_EQ (added, count);
}

// Runs the test once for each way to cancel and puts that way into the test's name.
INSTANTIATE_TEST_SUITE_P (Ways, CollectionImportCancel,
                          ::testing::Values (CancelBy::escape, CancelBy::returnKey, CancelBy::click),
                          [] (const auto& info) { return std::string (orvatest::toString (info.param)); });

//==============================================================================
class ReloadTagsTest : public CollectionImportThreadTest
{
protected:
    // Imports n copies, then marks every medium's name stale: a reload gives it back.
    void importStale (int n)
    {
        // Imports the files one at a time through importFile() instead of the folder import, so
        // media index i goes with track i.
        for (int i = 0; i < n; ++i)
            collection->importFile (mp3 ("r/track" + juce::String (i) + ".mp3").getFullPathName());
        ASSERT_EQ (collection->getMediaCount(), n);
        for (int i = 0; i < n; ++i)
            collection->getMediaPropertiesWithIndex (i)->setPropertyValue (PropertyNames::name, "stale");
        // Comes last, so the events of the imports and of the renaming do not count as those of
        // the reload.
        threads.reset();
    }

    // Gives one flag for each medium in collection order: true once its name is no longer "stale",
    // which means its tags were read again.
    std::vector<bool> reloaded() const
    {
        std::vector<bool> result;
        for (int i = 0; i < collection->getMediaCount(); ++i)
            result.push_back (collection->getMediaPropertiesWithIndex (i)->getPropertyValue (PropertyNames::name) != "stale");
        return result;
    }

    // The starter's notifications, on the message thread, after the job's own.
    juce::StringArray messageThreadEvents() const
    {
        juce::StringArray result;
        for (auto& e : threads.events())
            if (e.endsWith ("@message"))
                result.add (e);
        return result;
    }
};

TEST_F (ReloadTagsTest, ReloadingAllTagsOfAnEmptyCollectionStillTellsTheLibraryChanged)
{
    // Nothing to read: the window ends at its poll. The watchdog, fifty polls on, cancels
    // a window that never notices, so that such a fault fails here rather than hanging.
    orvatest::WindowWatcher watchdog (
        [] (ProgressAlertWindow& window) {
            window.exitModalState (1);
            return true;
        },
        5000);

    // Runs until its window closes, so the watchdog has to be in place before this call.
    collection->reloadAllTags();
    EXPECT_FALSE (watchdog.hasActed());
    EXPECT_EQ (threads.events(), lines ({ "mediaLibraryChanged@message" }));
}

TEST_F (ReloadTagsTest, ReloadingGivenReferencesTouchesOnlyThemThenNotifiesOnTheMessageThread)
{
    importStale (4);
    // Media 1 and 3 of the four are chosen, with gaps before and between them. The expected flags
    // are therefore false, true, false, true.
    const int first = collection->getMediaReferenceWithIndex (1);
    const int second = collection->getMediaReferenceWithIndex (3);
    // The vector holds pointers to these two locals, which live until after reloadTags() has
    // returned.
    MediaReference a (first), b (second);
    Vector<MediaReference*> references;
    references.add (&a);
    references.add (&b);

    collection->reloadTags (references);

    EXPECT_EQ (reloaded(), (std::vector<bool> { false, true, false, true }));
    // One notification with id 0 covers the whole set, instead of one for each reference, and the
    // library's own change follows it.
    EXPECT_EQ (messageThreadEvents(), lines ({ "mediaPropertiesChanged 0@message", "mediaLibraryChanged@message" }));
}

class ReloadTagsCancel : public ReloadTagsTest, public ::testing::WithParamInterface<CancelBy>
{
};

TEST_P (ReloadTagsCancel, ACancelledReloadKeepsTheMediaDoneSoFarAndStillNotifies)
{
    // Enough media that a loaded machine still cancels before the last.
    constexpr int total = 1000;
    importStale (total);

    // The lambda captures nothing, because googletest's GetParam() is a static function.
    orvatest::WindowWatcher watcher ([] (ProgressAlertWindow& window) {
        if (! window.getMessage().endsWith (".mp3"))
            return false;
        orvatest::cancel (window, GetParam());
        return true;
    });

    collection->reloadAllTags();
    EXPECT_TRUE (watcher.hasActed());

    // The media handled so far, in collection order, and none after them.
    const auto done = reloaded();
    // k is the index of the first medium not reloaded. Flags of true, true, false give k = 2, and
    // when the number of true flags is also k, none lies beyond that point. If every medium had
    // been reloaded, k would be 1000 and the check against total would fail.
    const auto k = (int) (std::find (done.begin(), done.end(), false) - done.begin());
    EXPECT_GT (k, 0);
    EXPECT_LT (k, total);
    EXPECT_EQ (std::count (done.begin(), done.end(), true), k);
    // A reload of everything sends this one event on the message thread, without a
    // mediaPropertiesChanged, and a cancel does not hold it back.
    EXPECT_EQ (messageThreadEvents(), lines ({ "mediaLibraryChanged@message" }));
}

INSTANTIATE_TEST_SUITE_P (Ways, ReloadTagsCancel,
                          ::testing::Values (CancelBy::escape, CancelBy::returnKey, CancelBy::click),
                          [] (const auto& info) { return std::string (orvatest::toString (info.param)); });

// The text after the last slash is what the progress window shows, and the cancel test above
// relies on its ".mp3" ending. A location without a slash is shown whole.
TEST (ReloadTagsThread, StatusIsTheLocationAfterItsLastSlash)
{
    EXPECT_EQ (ReloadTagsThread::statusForLocation ("/music/My Song 1.mp3"), "My Song 1.mp3");
    EXPECT_EQ (ReloadTagsThread::statusForLocation ("noslash.mp3"), "noslash.mp3");
}
