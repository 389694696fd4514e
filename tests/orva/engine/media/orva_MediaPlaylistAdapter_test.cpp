/*
 * Drives a playlist model against a media collection set up by the base fixture, with small
 * recorders in place of the view and the listeners. Tests call the adapter much as a user
 * interface would, then compare the rows, the played position and what the recorders collected.
 * Some effects arrive later through the message loop, so tests pump it or force the pending update
 * before looking. Dropped text and files go through a job with a progress window, and the changes
 * recorded from it arrive on the message thread. A cancelled job must keep the rows made before
 * the cancel and add none after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/core/media/orva_FileImportThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_MessageWaits.h"
#include "support/ProgressWindowTestSupport.h"

static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;

namespace
{
/** Records what the model tells its view, one line per call. */
struct RecordingView : public PlaylistView
{
    void updatePlistContent() override {}
    void updateShuffleButton (bool) override {}
    void deselectAllRows() override {}
    void setLabelText (const juce::String& text) override { label = text; }
    void addPlaylist (const juce::String& name, const juce::Colour&, int index) override
    {
        calls.add ("addPlaylist " + name + " " + juce::String (index));
    }
    void removePlaylist (int index) override { calls.add ("removePlaylist " + juce::String (index)); }
    void changeTabName() override {}
    void setCurrentPlaylist (int index) override { calls.add ("setCurrentPlaylist " + juce::String (index)); }

    juce::StringArray calls;
    juce::String label;
};

/** Counts what the automatic playlist tells its view. */
struct StateCounter : public AutoPlaylistListener
{
    void autoPlaylistStateChanged() override { ++count; }
    int count = 0;
};

struct FocusRecorder : public FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<MediaReference*> references) override
    {
        juce::StringArray ids;
        for (auto* r : references)
            ids.add (juce::String (r->getID()));
        deliveries.add (ids.joinIntoString (","));
    }
    void focusingNothing() override { deliveries.add ("nothing"); }
    juce::StringArray deliveries;
};

/** What reaches a playlist or the collection from a job, with the thread it came on and
    whether the job's progress window was up; `pauseMs` makes each playlist change take
    a while. Read once the job has returned. */
struct JobChanges : public MediaPlaylistListener, public OrvaMediaLibraryListener
{
    bool canMediaBeDeleted (const MediaReference&) override { return true; }
    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
    void mediaPlaylistChanged() override
    {
        record ("changed");
        if (pauseMs > 0)
            juce::Thread::sleep (pauseMs);
    }
    void playlistAdded (const juce::String& name, const juce::Colour&, int index) override
    {
        record ("playlistAdded " + name + " " + juce::String (index));
    }

    void record (const juce::String& what)
    {
        // getCurrentThread returns null on a thread that no juce::Thread started, which is taken
        // here as the message thread. An entry then reads, for example, "changed@message, window
        // up".
        auto* thread = juce::Thread::getCurrentThread();
        events.add (what + "@" + (thread != nullptr ? thread->getThreadName() : juce::String ("message"))
                    + (orvatest::findProgressWindow() != nullptr ? ", window up" : ""));
    }

    juce::StringArray events;
    int pauseMs = 0;
};

/** Notes the title of the progress window that showed and whether it was on the desktop. */
struct WindowSeen
{
    void expectFileImportWindow() const
    {
        EXPECT_EQ (title, "File Import");
        // Under Xvfb (orva_ProgressWindowsOnScreen_test.sh) the window is on the desktop.
        if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
            EXPECT_TRUE (onDesktop);
    }

    juce::String title;
    bool onDesktop = false;
    // Declared after the fields its callback writes, so they exist before the watcher does and
    // outlive it. Returning true reports that the callback has acted.
    orvatest::WindowWatcher watcher { [this] (ProgressAlertWindow& window) {
        title = window.getName();
        onDesktop = window.isOnDesktop();
        return true;
    } };
};

juce::SparseSet<int> rowSet (std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    // Ranges exclude their end, so { r, r + 1 } is a single row. The set keeps rows sorted and
    // without duplicates: { 7, 2, 3 } is read back as 2, 3, 7.
    for (auto r : rows)
        set.addRange ({ r, r + 1 });
    return set;
}

class MediaPlaylistAdapterTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        for (int i = 0; i < 6; ++i)
            ids.push_back (insert ("/m/" + juce::String (i) + ".mp3", 200 + i));

        adapter = std::make_unique<MediaPlaylistAdapter>();
        adapter->setPlaylistComponent (&view);
        autoPlaylist = dynamic_cast<AutoPlaylist*> (adapter->getAutoPlaylist());
        ASSERT_NE (autoPlaylist, nullptr);
        autoPlaylist->addListener (&told);
    }

    void TearDown() override
    {
        // gtest runs TearDown even after a failed SetUp, so the pointer may be null. The listener
        // is removed before the adapter goes, because the automatic playlist was obtained from the
        // adapter.
        if (autoPlaylist != nullptr)
            autoPlaylist->removeListener (&told);
        adapter.reset();
        MediaLibraryTest::TearDown();
    }

    /** Fills the current playlist with the first `count` media. */
    void fill (int count)
    {
        // Row -1 appends, so the rows follow the order of ids. count may be at most 6, the number
        // of media that SetUp inserted.
        for (int i = 0; i < count; ++i)
            adapter->insertItem (ids[(size_t) i], -1);
    }

    /** The current playlist's rows as indices into `ids`. */
    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < adapter->getNumElements(); ++r)
        {
            const int id = adapter->getMedia (adapter->getCurrentPlaylist(), r).getID();
            rows.push_back ((int) (std::find (ids.begin(), ids.end(), id) - ids.begin()));
        }
        return rows;
    }

    std::vector<int> ids;
    RecordingView view;
    AutoPlaylist* autoPlaylist = nullptr;
    StateCounter told;
    std::unique_ptr<MediaPlaylistAdapter> adapter;
};
} // namespace

TEST_F (MediaPlaylistAdapterTest, PlaylistZeroExistsFromTheStartAndIsNeverRemoved)
{
    ASSERT_EQ (adapter->getNumPlaylists(), 1);
    EXPECT_EQ (adapter->getCurrentPlaylist(), 0);
    EXPECT_EQ (collection->getPlaylistsManager()->getCurrentMediaPlaylist(), 0);

    adapter->removeMediaPlaylist();
    EXPECT_EQ (adapter->getNumPlaylists(), 1);
    fill (1);
    EXPECT_EQ (adapter->getNumElements(), 1);
}

TEST_F (MediaPlaylistAdapterTest, DraggedRowsAreInsertedInTheirOrderBeforeTheTargetRow)
{
    // The target is a row number from before the move, and the dragged rows go in front of that
    // row. With rows 0 and 4 and target 2, rows 1, 2, 3 remain and 0, 4 go in before 2, giving 1,
    // 0, 4, 2, 3. Target 5, one past the last row, means the end.
    struct Case { std::initializer_list<int> rows; int target; std::vector<int> expected; };
    const Case cases[] = {
        { { 1, 2 }, 4, { 0, 3, 1, 2, 4 } },
        { { 3, 4 }, 0, { 3, 4, 0, 1, 2 } },
        { { 0, 4 }, 2, { 1, 0, 4, 2, 3 } },
        { { 1 }, 5, { 0, 2, 3, 4, 1 } },
    };

    for (const auto& c : cases)
    {
        // Empties the playlist between cases. The set may name rows that do not exist, as on the
        // first pass, when there are none.
        adapter->removeElements (rowSet ({ 0, 1, 2, 3, 4, 5 }));
        fill (5);
        adapter->changeMediasOrder (rowSet (c.rows), c.target);
        EXPECT_EQ (shownRows(), c.expected) << "target " << c.target;
    }
}

TEST_F (MediaPlaylistAdapterTest, DragDescriptionNamesEachRowOnItsOwnLine)
{
    EXPECT_EQ (adapter->getDragSourceDescription (rowSet ({ 7, 2, 3 })), "row://2\nrow://3\nrow://7");
    EXPECT_EQ (adapter->getDragSourceDescription ({}), "");
}

TEST_F (MediaPlaylistAdapterTest, RemovingRowsKeepsTheAutomaticPlaylistOnItsTrack)
{
    // row is where the played track must end up, and told is how often the listener hears of it.
    // Removing rows 0 and 1 above played row 3 gives 3 - 2 = 1 and one call, and removing the
    // played row gives -1. The last case removes rows from playlist 0 while playlist 1 counts as
    // played, so nothing shifts.
    struct Case { std::initializer_list<int> removed; int playedPlaylist, playedRow; bool on; int row, told; };
    const Case cases[] = {
        { { 2 }, 0, 2, false, -1, 1 }, // the played row itself switches automatic play off
        { { 0, 1 }, 0, 3, true, 1, 1 }, // two rows above it
        { { 4 }, 0, 3, true, 3, 0 },    // below it: nothing to tell
        { { 0, 1 }, 1, 3, true, 3, 0 }, // another playlist is played
    };

    for (const auto& c : cases)
    {
        adapter->removeElements (rowSet ({ 0, 1, 2, 3, 4, 5 }));
        fill (5);
        autoPlaylist->setOnOffMode (true);
        autoPlaylist->setCurrentPlayedPlaylist (c.playedPlaylist);
        autoPlaylist->setCurrentTrack (c.playedRow);
        // The setters above may have told the listener too, so counting starts here.
        told.count = 0;

        adapter->removeElements (rowSet (c.removed));

        EXPECT_EQ (autoPlaylist->isOn(), c.on);
        EXPECT_EQ (autoPlaylist->getCurrentTrack(), c.row);
        EXPECT_EQ (adapter->getCurrentlyPlayedTrack(), c.row);
        EXPECT_EQ (told.count, c.told);
        EXPECT_EQ (adapter->getNumElements(), 5 - (int) c.removed.size());
    }
}

TEST_F (MediaPlaylistAdapterTest, MovingTabsKeepsTheAutomaticPlaylistOnItsPlaylist)
{
    for (int i = 1; i < 5; ++i)
        adapter->addNewPlaylist (i, true);
    ASSERT_EQ (adapter->getNumPlaylists(), 5);
    auto* manager = collection->getPlaylistsManager();

    // The listener is told when the played playlist lies between from and to, both included.
    // Moving 3 to 0 pushes played 1 up to 2, moving 0 to 3 pulls played 2 down to 1, and moving 1
    // to 3 takes played 1 along to 3. With 0 to 1, played 3 lies outside and nothing is told,
    // while 2 to 2 still tells although the number stays the same.
    struct Case { int from, to, played, playedAfter; bool told; };
    const Case cases[] = {
        { 3, 0, 1, 2, true },
        { 1, 3, 1, 3, true },
        { 0, 3, 2, 1, true },
        { 0, 1, 3, 3, false },
        { 2, 2, 2, 2, true },
    };

    autoPlaylist->setOnOffMode (true);
    for (const auto& c : cases)
    {
        // Taken before the move, so the check below can show that the same playlist object arrived
        // at the new position.
        auto* moved = manager->getMediaPlaylist (c.from);
        autoPlaylist->setCurrentPlayedPlaylist (c.played);
        told.count = 0;

        adapter->tabButtonOrderChanged (c.from, c.to);

        EXPECT_EQ (autoPlaylist->getCurrentPlayedPlaylist(), c.playedAfter) << c.from << " -> " << c.to;
        EXPECT_EQ (adapter->getCurrentlyPlayedPlaylist(), c.playedAfter);
        EXPECT_EQ (told.count, c.told ? 1 : 0);
        EXPECT_EQ (manager->getMediaPlaylist (c.to), moved);
        EXPECT_EQ (adapter->getCurrentPlaylist(), c.to);
    }
}

TEST_F (MediaPlaylistAdapterTest, MediumSelectedTwiceIsFocusedOnce)
{
    fill (3);
    adapter->insertItem (ids[1], -1); // row 3 holds the medium of row 1
    FocusRecorder focus;
    FocusedMedia::getInstance()->addListener (&focus);

    // Rows 1 and 3 hold the same medium and row 9 does not exist, so two ids are delivered, in row
    // order.
    adapter->selectedRowsHaveChanged (rowSet ({ 3, 1, 2, 9 }));
    // Focus arrives through the message loop. Waiting here before the selection is cleared keeps
    // the two deliveries apart.
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return focus.deliveries.size() >= 1; })) << "the selection focused";
    adapter->selectedRowsHaveChanged ({});
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return focus.deliveries.size() >= 2; })) << "the empty selection focused";
    FocusedMedia::getInstance()->removeListener (&focus);

    EXPECT_EQ (focus.deliveries, test::lines ({ juce::String (ids[1]) + "," + juce::String (ids[2]), "nothing" }));
}

TEST_F (MediaPlaylistAdapterTest, AddedPlaylistsBecomeTabsNamedAfterThemOrTheirIndex)
{
    // An empty name becomes "Playlist " and the index plus one: index 0 gives "Playlist 1" and
    // index 2 gives "Playlist 3".
    adapter->playlistAdded ("", juce::Colours::red, 0);
    adapter->playlistAdded ("Warm up", juce::Colours::red, 1);
    adapter->playlistAdded ("", juce::Colours::red, 2);
    EXPECT_EQ (adapter->getNumPlaylists(), 3);
    EXPECT_EQ (adapter->getCurrentPlaylist(), 2); // already on the new playlist...
    EXPECT_TRUE (view.calls.isEmpty());           // ...while the tabs wait for the update

    EXPECT_TRUE (orvatest::pumpUntil ([&] { return view.calls.size() >= 4; })) << "the tabs updated";

    EXPECT_EQ (view.calls, test::lines ({ "addPlaylist Playlist 1 0", "addPlaylist Warm up 1", "addPlaylist Playlist 3 2",
                                          "setCurrentPlaylist 0" }));
}

TEST_F (MediaPlaylistAdapterTest, DroppedItemsLandFromTheDropRowInDropOrderThroughTheFileImportWindow)
{
    struct Case { int row; std::vector<int> expected; };
    const Case cases[] = { { 2, { 0, 1, 3, 4, 5, 2 } }, { -1, { 0, 1, 2, 3, 4, 5 } } };
    auto* playlist = collection->getPlaylistsManager()->getMediaPlaylist (0);

    for (const auto& c : cases)
    {
        adapter->removeElements (rowSet ({ 0, 1, 2, 3, 4, 5 }));
        fill (3);
        JobChanges changes;
        playlist->addListener (&changes);
        const WindowSeen window;

        // The trailing line break makes the fifth, empty line. The doubled prefix on the third
        // line still yields its medium, while the unknown line and the empty one are skipped
        // without ending the job.
        const auto text = "media://" + juce::String (ids[3]) + "\nmedia://" + juce::String (ids[4])
                          + "\nmedia://media://" + juce::String (ids[5]) + "\nno such line\n";
        EXPECT_EQ (adapter->insertItems (text, c.row), 3) << "the media inserted, not the five lines";
        playlist->removeListener (&changes);

        EXPECT_EQ (shownRows(), c.expected) << "row " << c.row;
        window.expectFileImportWindow();
        // The job hands each insert to the message thread, which makes it while the window shows.
        EXPECT_EQ (changes.events, test::lines ({ "changed@message, window up", "changed@message, window up",
                                                  "changed@message, window up" }));
    }
}

class MediaPlaylistAdapterCancel : public MediaPlaylistAdapterTest, public ::testing::WithParamInterface<orvatest::CancelBy>
{
};

TEST_P (MediaPlaylistAdapterCancel, ACancelWhileTheItemsJobWaitsForTheLockKeepsWhatCameBeforeAndNothingAfter)
{
    // Each insert takes a millisecond, so a loaded machine still cancels long before the last.
    constexpr int total = 1000;
    juce::StringArray items;
    for (int i = 0; i < total; ++i)
        items.add ("media://" + juce::String (ids[(size_t) (i % 6)]));

    JobChanges changes;
    changes.pauseMs = 1;
    auto* playlist = collection->getPlaylistsManager()->getMediaPlaylist (0);
    playlist->addListener (&changes);

    // Called before the window's own listener (JUCE calls the last added first): holding
    // the message thread here leaves the job waiting for the lock as the window cancels.
    struct AtCancel : public juce::Button::Listener
    {
        explicit AtCancel (MediaPlaylistAdapter& a) : adapter (a) {}
        void buttonClicked (juce::Button*) override
        {
            // Inserts are made on the message thread, so none can happen during this sleep, and
            // rows becomes the exact count that the cancel has to preserve.
            juce::Thread::sleep (50);
            rows = adapter.getNumElements();
        }
        MediaPlaylistAdapter& adapter;
        int rows = -1;
    } atCancel (*adapter);

    orvatest::WindowWatcher watcher ([&] (ProgressAlertWindow& window) {
        auto* button = orvatest::findCancelButton (window);
        // Returning false keeps the watcher looking until the cancel button exists and at least
        // two rows are in, so there is something to keep.
        if (button == nullptr || adapter->getNumElements() < 2)
            return false;
        button->addListener (&atCancel);
        orvatest::cancel (window, GetParam());
        return true;
    });

    adapter->insertItems (items.joinIntoString ("\n"), 0);
    playlist->removeListener (&changes);

    EXPECT_TRUE (watcher.hasActed());
    EXPECT_EQ (orvatest::findProgressWindow(), nullptr);
    // A count from 2 to 999 shows that the cancel came in the middle of the job. The initial -1
    // fails here if the button was not clicked.
    ASSERT_GE (atCancel.rows, 2);
    ASSERT_LT (atCancel.rows, total);

    // The items repeat the six media and go in from row 0 of an empty playlist, so row r must hold
    // medium r % 6.
    std::vector<int> kept;
    for (int r = 0; r < atCancel.rows; ++r)
        kept.push_back (r % 6);
    EXPECT_EQ (shownRows(), kept);
    // One event for each kept row: nothing was inserted after the count was taken, and nothing was
    // inserted and then removed again.
    EXPECT_EQ (changes.events.size(), atCancel.rows);
}

// Runs the test once for each way to cancel. The strings become part of the test names, so gtest
// needs them to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Ways, MediaPlaylistAdapterCancel,
                          ::testing::Values (orvatest::CancelBy::escape, orvatest::CancelBy::returnKey,
                                             orvatest::CancelBy::click),
                          [] (const auto& info) { return std::string (orvatest::toString (info.param)); });

TEST_F (MediaPlaylistAdapterTest, ADroppedPlaylistFileBecomesAPlaylistOfItsTracksInOrder)
{
    fixtures::TemporaryFolder folder ("tarsk-playlist-m3u");
    // The files are made in the order c, a, b and the list says b, c, a, so neither creation order
    // nor alphabetical order would give the expected tracks.
    for (auto name : { "c.mp3", "a.flac", "b.mp3" })
        ASSERT_TRUE (fixtures::encodeTone (folder.getChildFile (name), 1, 0.5, {}, 22050.0)) << name;
    const auto list = folder.getChildFile ("warm up.m3u");
    ASSERT_TRUE (list.replaceWithText ("b.mp3\nc.mp3\na.flac\n"));

    JobChanges changes;
    collection->addListener (&changes);
    const WindowSeen window;

    adapter->importFiles ({ list.getFullPathName() });
    collection->removeListener (&changes);
    // The tabs are updated asynchronously. This runs the waiting update now, so view.calls can be
    // checked without pumping the message loop.
    adapter->handleUpdateNowIfNeeded();

    window.expectFileImportWindow();
    EXPECT_EQ (changes.events, test::lines ({ "playlistAdded warm up 1@message, window up" }));
    EXPECT_TRUE (view.calls.contains ("addPlaylist warm up 1")) << view.calls.joinIntoString (" | ");
    ASSERT_EQ (adapter->getNumPlaylists(), 2);
    EXPECT_EQ (collection->getPlaylistsManager()->getMediaPlaylist (0)->getTrackCount(), 0); // the dropped-on playlist

    juce::StringArray tracks;
    for (int r = 0; r < collection->getPlaylistsManager()->getMediaPlaylist (1)->getTrackCount(); ++r)
        tracks.add (juce::File (adapter->getMedia (1, r).getLocation()).getFileName());
    EXPECT_EQ (tracks, test::lines ({ "b.mp3", "c.mp3", "a.flac" }));
}

TEST_F (MediaPlaylistAdapterTest, ADroppedFolderAppendsItsAudioFilesInImportOrder)
{
    fixtures::TemporaryFolder folder ("tarsk-playlist-drop"), source ("tarsk-playlist-sample");
    const auto root = folder.getFolder();
    const juce::File sample = source.getChildFile ("sample.mp3");
    fixtures::encodeTone (sample, 1, 1.5, {}, 22050.0);
    ASSERT_TRUE (sample.existsAsFile()) << "lame could not make the sample MP3";
    for (auto name : { "b/2.mp3", "b/1.mp3", "a.mp3", "c/d/3.mp3" })
    {
        auto target = root.getChildFile (name);
        target.getParentDirectory().createDirectory();
        ASSERT_TRUE (sample.copyFileTo (target));
    }
    root.getChildFile ("notes.txt").create();

    // The order the collection's own file import walks the folder in.
    struct Walk : public FileImportThread
    {
        using FileImportThread::FileImportThread;
        // Stops the thread while walked still exists, since a running walk writes to it through
        // execute. The -1 waits without a time limit.
        ~Walk() override { signalThreadShouldExit(); waitForThreadToExit (-1); }
        void execute (const juce::String& path) override { walked.add (path); }
        juce::StringArray walked;
    } walk (root.getFullPathName());
    ASSERT_TRUE (walk.runThread (1));
    // Four audio files: notes.txt was passed over and the nested folder c/d was entered.
    ASSERT_EQ (walk.walked.size(), 4);

    fill (1);
    adapter->importFiles ({ root.getFullPathName() });

    juce::StringArray shown;
    for (int r = 1; r < adapter->getNumElements(); ++r)
        shown.add (adapter->getMedia (0, r).getLocation());
    EXPECT_EQ (adapter->getNumElements(), 5);
    // Compared with the recorded walk and not with a fixed list, as the order in which a file
    // system lists a folder can vary.
    EXPECT_EQ (shown, walk.walked);
}
