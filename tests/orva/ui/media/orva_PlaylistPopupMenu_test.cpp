#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/ui/media/orva_PlaylistPopupMenu.h"
#include "support/CollectionTableTestSupport.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_PopupMenuFixtures.h"
#include "support/shell_DialogAnswerer.h"

namespace orva
{
namespace
{
    const orvatest::StandaloneForDisplay standalone;

    namespace pn = PropertyNames;
    using browsertest::MenuAnswer;
    using browsertest::waitUntil;
    using Item = PlaylistPopupMenu::ItemId;

    /** The automatic playlist as the model sees it: on, playing one row of playlist 0. */
    struct PlayingRow : AutoPlaylistControl
    {
        int getCurrentTrack() const override { return row; }
        int getCurrentPlayedPlaylist() const override { return 0; }
        bool isOn() const override { return on; }
        int getState() const override { return on ? 0 : 2; }
        void setOnOffMode (bool shouldBeOn) override { on = shouldBeOn; }
        // Told by the model when rows move, which is how a deletion above the played row shows up
        // in row.
        void mediaPlayedChangedPosition (int newRow) override { row = newRow; }
        void setCurrentTrack (int newRow) override { row = newRow; }
        void setCurrentPlayedPlaylist (int) override {}

        // Starts on the second row, so deleting row 0 shifts the played medium without removing
        // it.
        int row = 1;
        bool on = true;
    };

    /** The playlist model's first playlist holding songs 1 to 5 (4 and 5 missing), and two
        more playlists. */
    class PlaylistMenuTest : public browsertest::BrowserTest
    {
    protected:
        void SetUp() override
        {
            browsertest::BrowserTest::SetUp();
            adapter = std::make_unique<MediaPlaylistAdapter>();
            auto control = std::make_unique<PlayingRow>();
            playing = control.get();
            // The adapter takes ownership, so this plain pointer is valid only until TearDown
            // resets the adapter.
            adapter->setAutoPlaylist (std::move (control));

            for (int i = 1; i <= 5; ++i)
            {
                const auto file = browsertest::songFile (folder.get(), i);
                ids.add (collection->importMediaFile (file.getFullPathName()));
                ASSERT_NE (ids.getLast(), 0);
                // Songs 4 and 5 are renamed after their import, so the collection still knows them
                // while nothing is left at the path it holds.
                if (i > 3)
                    ASSERT_TRUE (file.moveFileTo (file.withFileExtension ("gone")));
            }
            // The imported media reach the model through the message loop, so the rows are waited
            // for before the playlist is filled.
            ASSERT_TRUE (waitUntil ([this] { return model->getNumRows() == 5; }));
            shown()->setPlaylistName ("Main");
            // Position -1 appends, so row i holds ids[i].
            for (auto id : ids)
                shown()->insertMedia (id, -1);
            browsertest::addPlaylists ({ "Warm Up", "Peak" });
        }

        void TearDown() override
        {
            adapter.reset();
            browsertest::BrowserTest::TearDown();
        }

        MediaPlaylist* shown() const { return collection->getPlaylistsManager()->getMediaPlaylist (0); }

        // A SparseSet keeps its values sorted and merged, so the order written in a test is lost:
        // { 2, 0, 1 } becomes the range 0 to 2.
        static juce::SparseSet<int> rowSet (std::initializer_list<int> rows)
        {
            juce::SparseSet<int> set;
            for (int r : rows)
                set.addRange ({ r, r + 1 });
            return set;
        }

        // Constructing the menu shows it and collects its lines, which are copied out before the
        // menu is destroyed. A choice of 0 picks no item and leaves the playlist as it was; a null
        // playlist means the first one.
        juce::StringArray open (std::initializer_list<int> rows, int choice = 0, MediaPlaylist* playlist = nullptr)
        {
            MenuAnswer answer (choice);
            PlaylistPopupMenu menu (adapter.get(), playlist != nullptr ? playlist : shown(), rowSet (rows), answer.chooser());
            return answer.lines;
        }

        juce::String value (int song, const juce::String& name) const
        {
            return collection->getMediaPropertyValue (ids[song - 1], name);
        }

        std::unique_ptr<MediaPlaylistAdapter> adapter;
        PlayingRow* playing = nullptr;
        test::TemporaryFolder folder;
        juce::Array<int> ids;
    };

    // A playlist's item id is 200 plus its index, so 201 is "Warm Up". The playlist the menu was
    // opened on is listed but disabled.
    const juce::String submenu = "> Add To Playlist [200 Main (disabled), 201 Warm Up, 202 Peak]";
} // namespace

TEST_F (PlaylistMenuTest, TheSelectedRowsChooseTheItems)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> rows;
        juce::StringArray items;
    };
    // Rows 0 to 2 are present and 3 and 4 missing. One missing row can be relocated, several only
    // through the manager, and a mixed selection keeps the items that work on present files.
    // Deleting has its own id for one row and for several.
    const Case cases[] = {
        { "single existing", { 0 },
          { "1 Update Info", "2 Duplicate", submenu, "7 Reset Counter", "3 Delete Media", "9 Show in File Manager" } },
        { "single missing", { 3 },
          { "header Media is missing", "-", "5 Relocate", "6 Launch Missing Medias Manager", "3 Delete Media" } },
        { "several existing", { 0, 2 }, { "1 Update Info", submenu, "7 Reset Counters", "4 Delete Medias" } },
        { "several missing", { 3, 4 },
          { "header Medias are missing", "-", "6 Launch Missing Medias Manager", "4 Delete Medias" } },
        { "mixed", { 1, 4 },
          { "header Some medias are missing", "-", "6 Launch Missing Medias Manager", "1 Update Info", submenu,
            "7 Reset Counters", "4 Delete Medias" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (open (c.rows), c.items);
    }

    // Shown in playlist 2, that one is the disabled item.
    auto* peak = collection->getPlaylistsManager()->getMediaPlaylist (2);
    peak->insertMedia (ids[0], -1);
    EXPECT_TRUE (open ({ 0 }, 0, peak).contains ("> Add To Playlist [200 Main, 201 Warm Up, 202 Peak (disabled)]"));
}

TEST_F (PlaylistMenuTest, NoSelectionShowsNoMenuAndIndexesPastItMapToRowZero)
{
    // The chooser is armed with a deletion, so a menu that did appear for the empty selection
    // would change the track count as well as answer.shown.
    MenuAnswer answer (Item::deleteMediasItem);
    {
        PlaylistPopupMenu menu (adapter.get(), shown(), {}, answer.chooser());
        EXPECT_EQ (menu.getMedia (0)->getID(), ids[0]);
    }
    EXPECT_EQ (answer.shown, 0);
    EXPECT_EQ (shown()->getTrackCount(), 5);

    PlaylistPopupMenu menu (adapter.get(), shown(), rowSet ({ 2, 4 }), MenuAnswer().chooser());
    EXPECT_EQ (menu.getNumRows(), 2);
    EXPECT_EQ (menu.getMedia (1)->getID(), ids[4]);
    // Index 2 is past the two selected rows and gives the medium of playlist row 0, not that of
    // the first selected row, which would be ids[2].
    EXPECT_EQ (menu.getMedia (2)->getID(), ids[0]);
}

TEST_F (PlaylistMenuTest, DeleteOnThePlayedRowSwitchesAutomaticPlayOff)
{
    // The played medium ids[1] moves from row 1 to row 0 and automatic play goes on.
    open ({ 0 }, Item::deleteMediaItem);
    EXPECT_TRUE (playing->on);
    EXPECT_EQ (playing->row, 0) << "the played row follows its medium";
    EXPECT_EQ (shown()->getMediaId (0), ids[1]);

    // The rows now hold ids[1] to ids[4], so this removes ids[1], which is being played, and
    // ids[3].
    open ({ 0, 2 }, Item::deleteMediasItem);
    EXPECT_FALSE (playing->on) << "the played row was among the deleted";
    EXPECT_EQ (shown()->getTrackCount(), 2);
    EXPECT_TRUE (collection->mediaExists (ids[0])) << "the media stay in the collection";
}

TEST_F (PlaylistMenuTest, DuplicateUpdateInfoCountersAndPlaylistItemsActOnTheRows)
{
    open ({ 2, 0, 1 }, Item::duplicateItem);
    ASSERT_EQ (shown()->getTrackCount(), 6);
    EXPECT_EQ (shown()->getMediaId (5), ids[0]) << "only the first selected row is appended";

    // The names are spoilt first, so the right ones can come back only from the update.
    for (int song : { 1, 2 })
        collection->setPropertyValue (ids[song - 1], pn::name, "stale");
    open ({ 0, 1 }, Item::updateInfoItem);
    EXPECT_EQ (value (1, pn::name), "Song 1");
    EXPECT_EQ (value (2, pn::name), "Song 2");

    for (int song : { 1, 2, 3 })
        collection->setPropertyValue (ids[song - 1], pn::counter, "4");
    // Clears the events caused by setting the counters above, which would otherwise hide whether
    // the reset reported ids[2].
    recorder.reset();
    // Rows 1 and 2 are songs 2 and 3; song 1 is not selected and keeps its "4".
    open ({ 1, 2 }, Item::resetCountersItem);
    EXPECT_EQ (value (2, pn::counter), "0");
    EXPECT_EQ (value (3, pn::counter), "0");
    EXPECT_EQ (value (1, pn::counter), "4");
    EXPECT_FALSE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (ids[2]))) << "only the first is reloaded";

    // The rows are added in row order, not in the order selected: ids[0] first, then ids[2].
    open ({ 2, 0 }, 201);
    auto* warmUp = collection->getPlaylistsManager()->getMediaPlaylist (1);
    ASSERT_EQ (warmUp->getTrackCount(), 2);
    EXPECT_EQ (warmUp->getMediaId (0), ids[0]);
    EXPECT_EQ (warmUp->getMediaId (1), ids[2]);
}

TEST_F (PlaylistMenuTest, RelocateMakesTheRowPresentAgain)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    const auto found = folder.get().getChildFile ("found.mp3");
    // The file was renamed to song4.gone in SetUp, so a copy under a new name gives the chooser
    // something real to pick.
    ASSERT_TRUE (folder.get().getChildFile ("song4.gone").copyFileTo (found));
    ASSERT_FALSE (adapter->isAnExistingFile (3));

    shelltest::DialogAnswerer answers;
    // The answer is queued before the menu opens, because the file chooser comes up while open()
    // is still running.
    answers.then (shelltest::DialogAnswerer::choose (found));
    open ({ 3 }, Item::relocateItem);
    EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Choose a new fullpath for : Song 4" }));

    // The new path has to arrive in three places: the collection's properties, the adapter's file
    // check and the state of the playlist's own row.
    EXPECT_EQ (value (4, pn::location), found.getFullPathName());
    EXPECT_TRUE (adapter->isAnExistingFile (3));
    EXPECT_EQ (shown()->getMedia (3)->getState(), MediaStateMonitor::filePresent);
    EXPECT_EQ (value (4, pn::state), "1");
}

TEST_F (PlaylistMenuTest, TheManagerItemRunsTheManager)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    // Set up before open(), which does not return until the manager's modal window is closed.
    test::ModalWatcher<MissingMediaManagerWindow> watcher ([] (MissingMediaManagerWindow& window) {
        window.closeButtonPressed();
        return true;
    });
    open ({ 3, 4 }, Item::missingMediaManagerItem);
    EXPECT_TRUE (watcher.hasActed());
}
} // namespace orva
