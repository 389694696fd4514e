/*
 * Imports an iTunes library file through the two singletons, ITunesManager and ITunesMediaLibrary,
 * and checks what comes out: tracks in the library, playlists in the manager's queue, messages and
 * panels at the listeners. The fixture writes the XML file under a scoped home, import() runs the
 * load and then the message loop, and each test reads the recorder, the watcher and the queue
 * afterwards. Both singletons outlive a test, so SetUp and TearDown empty them and hook and unhook
 * the listeners. Some tests act while the import's window is open, to cancel it or to start a
 * second import.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesMissingComponent.h"
#include "support/ITunesLibraryFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"
#include "trace/trace_Trace.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the window on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;
// Registered during static initialisation, so that it is in place before the first test runs;
// googletest owns the environment and deletes it.
static const auto* const settingsEnvironment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

using namespace orva;
using itunestest::idsFrom;
using itunestest::playlist;
using itunestest::track;

namespace juce
{
// Stands in namespace juce because googletest finds PrintTo by argument-dependent lookup. A failed
// comparison of two StringArrays then shows their lines.
inline void PrintTo (const StringArray& lines, std::ostream* os) { *os << "[" << lines.joinIntoString (" | ") << "]"; }
} // namespace juce

namespace
{
/** Takes the panels the manager hands over and the messages it posts. */
class ManagerRecorder : public ITunesManagerListener, public juce::ActionListener
{
public:
    // The listener owns the panel it receives. The unique_ptr deletes it on return, so the kind is
    // kept as a word and not as a pointer.
    void iTunesNotLoaded (juce::Component* panel) override
    {
        std::unique_ptr<juce::Component> owned (panel);
        if (dynamic_cast<ITunesLoadingComponent*> (panel) != nullptr)
            panels.add ("loading");
        else if (dynamic_cast<ITunesMissingComponent*> (panel) != nullptr)
            panels.add ("missing");
        else
            panels.add ("other");
    }

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    juce::StringArray panels, messages;
};

/** Cancels the import at a chosen track, as its window does when it takes a click on
    "Cancel" (here at once, not through the click's own message), and notes whether
    every notification came on the message thread. */
class LibraryWatcher : public ITunesMediaLibraryListener
{
public:
    // Counts each added track and presses the window's button at the one numbered stopAt. The
    // comparison is for equality, so the press happens at most once: with stopAt = 40 the 40th
    // track triggers it and a 41st would not.
    void mediaAdded (MediaProperties*) override
    {
        note();
        if (++added == stopAt)
            if (auto* window = orvatest::findProgressWindow(); window != nullptr && window->onButtonExit != nullptr)
            {
                // The callback goes first and then the modal state ends, both with result 1. The
                // condition above lets the notification pass when no window is open or when it has
                // no callback.
                window->onButtonExit (1);
                window->exitModalState (1);
            }
    }
    void iTunesMediaLibraryChanged() override { note(); }
    void iTunesMediaLibraryCleared() override
    {
        note();
        ++cleared;
    }

    // Keeps two different counts. A worker that holds the message manager's lock passes the first
    // check but is counted by the second; a worker without the lock is counted by both.
    void note()
    {
        ++calls;
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
            ++callsWithoutMessageThread;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++callsFromWorker;
    }

    // Atomic because a notification may arrive on the job's thread while the test's own thread
    // reads the counts.
    std::atomic<int> added { 0 }, cleared { 0 }, calls { 0 }, callsWithoutMessageThread { 0 }, callsFromWorker { 0 };
    // The count of added tracks starts at 1, so -1 matches none and the import runs to its end.
    // Set it before import().
    int stopAt = -1;
};

/** Collects warnings. */
class WarningSink : public trace::Trace
{
public:
    // The lock is needed because a trace can be written from the import's thread. get() takes the
    // same lock and returns a copy, so the caller may read it without one.
    void append (const Event& event) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        if (event.level == trace::warningLevel)
            warnings.add (event.message);
    }
    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return warnings;
    }

private:
    mutable std::mutex mutex;
    juce::StringArray warnings;
};

class ITunesImportTest : public ::testing::Test
{
protected:
    // Clears the library and the queue before the listeners are added. Otherwise the clearing
    // itself could show up in the watcher's counts, and a test that expects exactly one clear
    // would depend on what ran before it.
    void SetUp() override
    {
        ASSERT_TRUE (itunestest::sampleMp3().existsAsFile()) << "lame could not make the sample MP3";
        library = ITunesMediaLibrary::getInstance();
        manager = ITunesManager::getInstance();
        ASSERT_NE (library, nullptr);
        ASSERT_NE (manager, nullptr);
        library->clear();
        dropQueue();
        manager->addListener (&recorder);
        manager->addActionListener (&recorder);
        library->addListener (&watcher);
    }

    // Unhooks the listeners first, since they are members of the fixture while the singletons live
    // on. The queue and library are emptied afterwards, unobserved.
    void TearDown() override
    {
        library->removeListener (&watcher);
        manager->removeActionListener (&recorder);
        manager->removeListener (&recorder);
        dropQueue();
        library->clear();
    }

    // Pumps first so that messages still waiting are delivered now and not in the next import.
    // Each record taken from the front belongs to the caller, hence the delete; null marks the
    // empty queue.
    void dropQueue()
    {
        pump();
        while (auto* p = manager->getFrontPlaylistToAdd())
            delete p;
    }

    // Messages posted during an import reach their listeners only while a dispatch loop runs, so
    // checks on the recorder need a pump before them.
    static void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Takes every queued record in order and wraps it at once, so the records are freed even when
    // a later assertion leaves the test early.
    std::vector<std::unique_ptr<ITunesPlaylist>> takeQueue()
    {
        std::vector<std::unique_ptr<ITunesPlaylist>> taken;
        while (auto* p = manager->getFrontPlaylistToAdd())
            taken.emplace_back (p);
        return taken;
    }

    bool write (const juce::Array<juce::var>& tracks, const juce::Array<juce::var>& playlists)
    {
        return itunestest::writeLibrary (home.libraryFile(), tracks, playlists);
    }

    /** n tracks with ids first.. on the sample file, and the master playlist of them. */
    bool writeTracks (int first, int n, juce::Array<juce::var> morePlaylists = {})
    {
        juce::Array<juce::var> tracks;
        for (int i = 0; i < n; ++i)
            tracks.add (track (first + i, itunestest::sampleMp3().getFullPathName()));
        // The master playlist goes to the front because the first playlist in the file is the one
        // the import marks as isLibrary. With one extra playlist the file yields playlist0 for
        // "Library" and playlist1 for the extra.
        morePlaylists.insert (0, playlist ("Library", idsFrom (first, n)));
        return write (tracks, morePlaylists);
    }

    // Empties the recorder so that a test sees the messages and panels of this run alone. The
    // watcher's counts are left as they are and add up over several imports, unless the test
    // resets them.
    void import()
    {
        recorder.messages.clear();
        recorder.panels.clear();
        manager->loadITunes();
        pump();
    }

    juce::String value (int id, const juce::String& name) const { return library->getMediaPropertyValue (id, name); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    itunestest::ScopedHome home;
    // Both pointers are fetched in SetUp and refer to singletons; the fixture does not delete
    // them.
    ITunesMediaLibrary* library = nullptr;
    ITunesManager* manager = nullptr;
    ManagerRecorder recorder;
    LibraryWatcher watcher;
};
} // namespace

//==============================================================================
struct AdaptCase
{
    // The tags as the file would give them; the three strings after it are the values expected
    // once the keys are adapted.
    juce::NamedValueSet in;
    const char* rating;
    const char* bitrate;
    const char* fileType;
};

TEST (ITunesManagerAdaptKeys, RenamesTheTwoKeysAndScalesTheRating)
{
    const AdaptCase cases[] = {
        { { { "Rating", 20 } }, "51", "", "" },
        { { { "Rating", 40 } }, "102", "", "" },
        { { { "Rating", 60 } }, "153", "", "" },
        { { { "Rating", 80 } }, "204", "", "" },
        { { { "Rating", 100 } }, "255", "", "" },
        { { { "Rating", 1 } }, "3", "", "" },
        { { { "Rating", 50 } }, "127", "", "" }, // 50 x 2.55 is just below 127.5
        { {}, "0", "", "" },
        { { { "Rating", "high" } }, "0", "", "" },
        { { { "Kind", "MPEG audio file" }, { "Bit Rate", 320 } }, "0", "320", "MPEG audio file" },
        { { { "kind", "AAC audio file" } }, "0", "", "AAC audio file" },
    };

    for (const auto& c : cases)
    {
        // The true makes the array ignore the case of its keys, which is how the row with the
        // lower-case "kind" can match "Kind".
        juce::StringPairArray values (true);
        for (auto& v : c.in)
            values.set (v.name.toString(), v.value.toString());

        ITunesManager::adaptKeys (values);

        const auto shown = values.getDescription();
        EXPECT_EQ (values["Rating"], c.rating) << shown;
        // A lookup of an absent key also returns an empty string, so comparing with "" would not
        // show whether the key exists. Both new keys have to be there even when the input had
        // neither.
        EXPECT_TRUE (values.containsKey ("Bitrate")) << shown;
        EXPECT_TRUE (values.containsKey ("File Type")) << shown;
        EXPECT_EQ (values["Bitrate"], c.bitrate) << shown;
        EXPECT_EQ (values["File Type"], c.fileType) << shown;
        EXPECT_FALSE (values.containsKey ("Bit Rate")) << shown;
        EXPECT_FALSE (values.containsKey ("Kind")) << shown;
    }
}

// With a linked folder the answer is the link's target, so the path expected in the second half
// starts at "elsewhere" and not at the music folder.
TEST (ITunesManagerLibraryFile, IsInTheMusicFolderThroughALinkedITunesFolder)
{
    itunestest::ScopedHome home;
    EXPECT_EQ (ITunesManager::getITunesLibrary(), home.libraryFile());

    // iTunes kept elsewhere, linked into the music folder.
    const auto elsewhere = home.getHome().getChildFile ("elsewhere/iTunes");
    ASSERT_TRUE (elsewhere.createDirectory());
    // A link can be made only inside a folder that exists, so the music folder comes before it.
    ASSERT_TRUE (home.getHome().getChildFile ("Music").createDirectory());
    ASSERT_TRUE (elsewhere.createSymbolicLink (home.getHome().getChildFile ("Music/iTunes"), true));
    EXPECT_EQ (ITunesManager::getITunesLibrary(), elsewhere.getChildFile ("iTunes Music Library.xml"));
}

//==============================================================================
TEST_F (ITunesImportTest, ATrackKeepsOnlyTheITunesNamesAndThePlaylistsAreQueuedMasterFirst)
{
    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    juce::NamedValueSet full { { "Artist", "Someone" }, { "Kind", "MPEG audio file" }, { "Bit Rate", 320 },
                               { "Rating", 80 }, { "Play Count", 5 }, { "Total Time", 500 }, { "State", 0 },
                               { "Persistent ID", "0011223344556677" } };
    // The %00 decodes to a NUL character, which would cut a path short wherever it is handled as a
    // C string.
    juce::NamedValueSet nulLocation { { "Location", "file://localhost/tmp/cut%00here.mp3" } };
    // Of the five tracks, 11 and 15 can be imported. Id 12 still stands in the master playlist
    // although its track is skipped, and "abc" is an id that is no number.
    ASSERT_TRUE (write ({ track (11, mp3, full), track (12, {}), track (13, "/tmp/notes.txt"),
                          track (14, {}, nulLocation), track (15, mp3) },
                        { playlist ("Library", { 11, 12, 15 }), playlist ("Warm-up", { 15, "abc", 11 }),
                          playlist ("Empty", {}) }));

    juce::String title;
    // The title has to be read while the window is up, because the import has closed it by the
    // time loadITunes() returns.
    orvatest::WindowWatcher watch ([&] (ProgressAlertWindow& window) { title = window.getName(); return true; });
    import();

    EXPECT_EQ (title, "iTunes Import");
    EXPECT_EQ (library->getMediaCount(), 2); // no location, not audio, a NUL escape: skipped
    // The file says 0 for this track, so the 1 is set by the import and not copied.
    EXPECT_EQ (value (11, "State"), "1");
    EXPECT_EQ (value (11, "Location"), mp3);
    EXPECT_EQ (value (11, "Artist"), "Someone");
    EXPECT_EQ (value (11, "Bitrate"), "320");
    EXPECT_EQ (value (11, "File Type"), "MPEG audio file");
    EXPECT_EQ (value (11, "Rating"), "204");
    EXPECT_EQ (value (11, "Date Added"), "2020-05-17T08:30:00Z");
    // Track 15 has no bit rate and no kind in the file. Its value is empty, yet the key is
    // present, as adaptKeys() adds both.
    EXPECT_EQ (value (15, "Bitrate"), "");
    EXPECT_TRUE (library->getMediaPropertiesArray (15).containsKey ("File Type"));

    const auto kept = library->getMediaPropertiesArray (11).getAllKeys();
    // "Kind" and "Bit Rate" are gone as names, while their values live on under "File Type" and
    // "Bitrate".
    for (auto* dropped : { "Add Time", "Play Count", "Kind", "Bit Rate", "Persistent ID", "Counter", "Last Played" })
        EXPECT_FALSE (kept.contains (dropped)) << dropped;

    // One message for each playlist, numbered by its place in the file.
    EXPECT_EQ (recorder.messages, (juce::StringArray { "playlist0", "playlist1", "playlist2" }));
    EXPECT_EQ (recorder.panels, juce::StringArray());
    const auto queued = takeQueue();
    ASSERT_EQ (queued.size(), 3u);
    EXPECT_TRUE (queued[0]->isLibrary);
    EXPECT_EQ (queued[0]->name, "Library");
    // A playlist's ids are taken as they stand, without a look at the library: 12 stays although
    // no such track was imported.
    EXPECT_EQ (queued[0]->trackIds.getStorage(), (std::vector<int> { 11, 12, 15 }));
    EXPECT_FALSE (queued[1]->isLibrary);
    EXPECT_EQ (queued[1]->name, "Warm-up");
    // The id that is no number becomes 0 and keeps its place, so the entries after it do not move
    // up.
    EXPECT_EQ (queued[1]->trackIds.getStorage(), (std::vector<int> { 15, 0, 11 }));
    EXPECT_FALSE (queued[2]->isLibrary);
    EXPECT_TRUE (queued[2]->trackIds.isEmpty());
}

// Three tracks are imported first, so that the count of 3 at the end shows the failed run left
// them alone. The queue is emptied in between, which makes its final 0 speak for the second run.
TEST_F (ITunesImportTest, AMissingFilePostsOnlyTheMissingMessageAndLeavesTheLibrary)
{
    ASSERT_TRUE (writeTracks (1, 3));
    import();
    ASSERT_TRUE (home.libraryFile().deleteFile());
    dropQueue();

    import();

    EXPECT_EQ (recorder.messages, (juce::StringArray { "iTunesXmlMissing" }));
    EXPECT_EQ (recorder.panels, (juce::StringArray { "missing" }));
    EXPECT_EQ (library->getMediaCount(), 3);
    EXPECT_EQ (manager->getNumQueuedPlaylists(), 0);
}

TEST_F (ITunesImportTest, ImportingAgainReplacesTheTracksWithTheMessageThreadHeld)
{
    ASSERT_TRUE (writeTracks (1, 3));
    import();
    ASSERT_EQ (library->getMediaCount(), 3);

    ASSERT_TRUE (writeTracks (70, 2));
    // Restarts the count for the second import, where at least three calls are due: one for the
    // clearing and one for each of the two tracks.
    watcher.calls = 0;
    import();

    EXPECT_EQ (library->getMediaCount(), 2);
    EXPECT_TRUE (library->mediaExists (70));
    EXPECT_TRUE (library->mediaExists (71));
    EXPECT_FALSE (library->mediaExists (1));
    // This count was not reset between the imports. A value of 1 therefore also says that the
    // first import, into an empty library, sent no such notification.
    EXPECT_EQ (watcher.cleared, 1);

    // Cleared and filled by the job, each change handed to the message thread.
    EXPECT_GE (watcher.calls, 3);
    // Together the two zeros say that each notification ran on the message thread itself, not on a
    // worker that held its lock.
    EXPECT_EQ (watcher.callsFromWorker, 0);
    EXPECT_EQ (watcher.callsWithoutMessageThread, 0);
}

// The old library is cleared only once there are tracks to replace it, so a file with playlists
// alone leaves it whole. The first playlist is marked as the library's by its position, even
// though its name here is "First".
TEST_F (ITunesImportTest, AFileWithoutTracksKeepsTheOldOnesAndQueuesItsPlaylists)
{
    ASSERT_TRUE (writeTracks (1, 2));
    import();
    dropQueue();

    ASSERT_TRUE (write ({}, { playlist ("First", { 1 }), playlist ("Second", { 2 }), playlist ("Third", {}) }));
    import();

    EXPECT_EQ (library->getMediaCount(), 2);
    EXPECT_TRUE (library->mediaExists (1));
    EXPECT_EQ (watcher.cleared, 0);
    EXPECT_EQ (recorder.messages, (juce::StringArray { "playlist0", "playlist1", "playlist2" }));
    const auto queued = takeQueue();
    ASSERT_EQ (queued.size(), 3u);
    EXPECT_TRUE (queued[0]->isLibrary);
    EXPECT_FALSE (queued[1]->isLibrary);
    EXPECT_FALSE (queued[2]->isLibrary);
}

// The stop is requested at the first track, and the worker adds tracks until it notices. The count
// is thus anywhere from 1 to 899 and cannot be pinned down; 900 tracks leave room for the delay.
TEST_F (ITunesImportTest, CancellingDuringTheTracksKeepsThemAndOffersTheLoadPanelWithoutPlaylists)
{
    ASSERT_TRUE (writeTracks (1, 900, { playlist ("Other", { 1, 2 }) }));
    watcher.stopAt = 1;
    import();

    EXPECT_EQ (recorder.messages, (juce::StringArray { "abortedImport" }));
    EXPECT_EQ (recorder.panels, (juce::StringArray { "loading" }));
    EXPECT_GT (library->getMediaCount(), 0);
    EXPECT_LT (library->getMediaCount(), 900);
    EXPECT_EQ (manager->getNumQueuedPlaylists(), 0);
}

// With the request at the last track there is no further track at which to notice it, so all 40
// stay. The first playlist is already begun and is queued without ids, "Other" is not reached, and
// no "abortedImport" is sent.
TEST_F (ITunesImportTest, CancellingDuringThePlaylistsQueuesTheCurrentOneWithItsIdsSoFar)
{
    ASSERT_TRUE (writeTracks (1, 40, { playlist ("Other", { 1, 2 }) }));
    watcher.stopAt = 40; // the last track: the stop is seen in the playlists
    import();

    EXPECT_EQ (library->getMediaCount(), 40);
    EXPECT_EQ (recorder.messages, (juce::StringArray { "playlist0" }));
    EXPECT_EQ (recorder.panels, juce::StringArray());
    const auto queued = takeQueue();
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_TRUE (queued[0]->isLibrary);
    EXPECT_TRUE (queued[0]->trackIds.isEmpty());
}

TEST_F (ITunesImportTest, AFileOfAnotherShapeChangesNothingAndWarnsNamingIt)
{
    ASSERT_TRUE (writeTracks (1, 2));
    import();
    dropQueue();

    // The sink lives on the stack, so it must be removed from the trace before the test returns.
    // The ASSERT stands after removeTrace() for that reason: a failed one leaves the function at
    // once.
    WarningSink sink;
    trace::addTrace (&sink);
    // Three ways to be the wrong file: no XML, a property list whose root is an array, and
    // well-formed XML with another root element. Each should add one warning and send no message.
    for (auto* content : { "not a property list at all", "<?xml version=\"1.0\"?><plist><array/></plist>",
                           "<?xml version=\"1.0\"?><Collection><Tracks/></Collection>" })
    {
        home.libraryFile().replaceWithText (content);
        import();
        EXPECT_EQ (library->getMediaCount(), 2) << content;
        EXPECT_EQ (recorder.messages, juce::StringArray()) << content;
    }
    trace::removeTrace (&sink);

    const auto warnings = sink.get();
    ASSERT_EQ (warnings.size(), 3) << warnings.joinIntoString ("\n");
    EXPECT_TRUE (warnings[0].contains (home.libraryFile().getFullPathName())) << warnings[0];
    EXPECT_EQ (manager->getNumQueuedPlaylists(), 0);
}

TEST_F (ITunesImportTest, TruncatedAndMutatedFilesNeverCrashOrLoseTheEarlierLibraryWithoutReplacingIt)
{
    // Writes the larger library just to keep its bytes as the text to damage, then a library of
    // two tracks that every round starts from.
    ASSERT_TRUE (writeTracks (500, 30, { playlist ("Other", { 500, 501 }) }));
    juce::MemoryBlock valid, earlier;
    ASSERT_TRUE (home.libraryFile().loadFileAsData (valid));
    ASSERT_TRUE (writeTracks (1, 2));
    ASSERT_TRUE (home.libraryFile().loadFileAsData (earlier));

    // The fixed seed makes a failing round come back on the next run.
    juce::Random random (35);
    for (int round = 0; round < 24; ++round)
    {
        ASSERT_TRUE (home.libraryFile().replaceWithData (earlier.getData(), earlier.getSize()));
        import();
        dropQueue();
        ASSERT_EQ (library->getMediaCount(), 2);

        juce::MemoryBlock broken (valid);
        // Even rounds cut the file at a random length, which may be 0. Odd rounds overwrite random
        // bytes, more of them as the rounds go on: one in round 1, two in round 3, twelve in round
        // 23.
        if (round % 2 == 0)
            broken.setSize ((size_t) random.nextInt ((int) valid.getSize()));
        else
            for (int flips = 0; flips < 1 + round / 2; ++flips)
                static_cast<char*> (broken.getData())[random.nextInt ((int) broken.getSize())] = (char) random.nextInt (256);
        ASSERT_TRUE (home.libraryFile().replaceWithData (broken.getData(), broken.getSize()));

        import();

        // Either the damaged file still held tracks (they replace the library) or the
        // library is as it was.
        const auto count = library->getMediaCount();
        EXPECT_LE (count, 30) << round;
        // Two tracks can mean the earlier library, with id 1, or a damaged file that still gave
        // two of its own, whose ids start at 500.
        if (count == 2)
            EXPECT_TRUE (library->mediaExists (1) || library->mediaExists (500)) << round;
        dropQueue();
    }
}

TEST_F (ITunesImportTest, OneImportRunsAtATime)
{
    ASSERT_TRUE (writeTracks (1, 300));
    bool wasImporting = false;
    // The callback runs while the first import has its window open, so the inner loadITunes()
    // meets an import in progress. A second run would show as another "playlist0" in the messages.
    orvatest::WindowWatcher watch ([&] (ProgressAlertWindow&)
    {
        wasImporting = manager->isImporting();
        manager->loadITunes(); // returns at once
        return true;
    });
    import();

    EXPECT_TRUE (watch.hasActed());
    EXPECT_TRUE (wasImporting);
    EXPECT_FALSE (manager->isImporting());
    EXPECT_EQ (recorder.messages, (juce::StringArray { "playlist0" }));
}

// Calls tryToLoadITunes() twice with the setting changed in between. With it off the user gets the
// panel and the library stays empty; with it on the same call imports the two tracks.
TEST_F (ITunesImportTest, WithoutAutoloadTheLoadPanelIsHandedOverElseTheLibraryLoads)
{
    ASSERT_TRUE (writeTracks (1, 2));
    auto* settings = getSettingsManager();
    const auto id = (int) KestruneSettingsProvider::autoloadITunes;

    settings->setValueOf (id, PropertyValue (false), true);
    manager->tryToLoadITunes();
    pump();
    EXPECT_EQ (recorder.panels, (juce::StringArray { "loading" }));
    EXPECT_EQ (library->getMediaCount(), 0);

    settings->setValueOf (id, PropertyValue (true), true);
    manager->tryToLoadITunes();
    pump();
    EXPECT_EQ (library->getMediaCount(), 2);
}

TEST_F (ITunesImportTest, RecordsNobodyTookAreTheManagersAndAPanelWithoutListenerIsDeleted)
{
    ASSERT_TRUE (writeTracks (1, 2, { playlist ("Other", { 1 }) }));
    import();
    EXPECT_EQ (manager->getNumQueuedPlaylists(), 2); // deleted with the manager if never taken

    // The recorder is added back below, so that the second panel has a taker. The single "missing"
    // at the end shows that the first panel did not reach it.
    manager->removeListener (&recorder);
    manager->sendListenerITunesNotLoaded (new ITunesMissingComponent()); // no owner: deleted (ASan checks)
    manager->addListener (&recorder);
    manager->sendListenerITunesNotLoaded (new ITunesMissingComponent());
    EXPECT_EQ (recorder.panels, (juce::StringArray { "missing" }));
}
