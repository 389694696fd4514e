// The Playlist pane over the real playlist adapter and view: its label, browsing the rows
// (no wrap: past either end the selection clears) and the playlists, and loads onto the
// session's decks under the shared 400 ms guard.

#include <gtest/gtest.h>

#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/media/orva_AutoPlaylistComponent.h"
#include "orva/ui/media/orva_PlaylistPane.h"
#include "support/EncodedAudioFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/shell_ShellEnvironment.h"

// Built during static initialisation, before main starts the tests.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;
using browsertest::BrowserTest;
using browsertest::waitUntil;

namespace
{
// GoogleTest takes ownership of the registered environment and deletes it, so the raw new has no
// matching delete here.
const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

class PlaylistPaneTest : public BrowserTest
{
protected:
    // The base fixture is set up before the pane and torn down after it, so the pane lives
    // entirely within what the base provides.
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The fixture keeps no pointer to the adapter. Tests reach it through
        // getPlaylistAdapter(), and only while the pane exists.
        pane = std::make_unique<PlaylistPane> (new MediaPlaylistAdapter());
        pane->setBounds (0, 0, 700, 400);
        // These callbacks stand in for the tab bar's dialogs, which would otherwise wait for a
        // user. The first answers with nextTabName as it is at that moment and returns true; the
        // second returns true at once. Both live no longer than the pane, so the captured this
        // stays valid.
        view().getTabBar()->setDialogs (
            [this] (const juce::String&, const juce::String&, juce::String& name) { name = nextTabName; return true; },
            [] (const juce::String&, const juce::String&) { return true; });
        view().changeTabName();
    }

    void TearDown() override
    {
        pane.reset();
        BrowserTest::TearDown();
    }

    PlaylistComponent& view() const { return *pane->getPlaylistComponent(); }
    juce::ListBox& list() const { return *view().getListBox(); }
    juce::String label() const { return pane->getInfosLabel()->getText(); }

    /** Media dropped on the shown playlist's tab, as the user appends them. */
    void dropOnTab (const std::vector<int>& ids)
    {
        // One drop per id, in the order given, so the rows end up in the order of the vector.
        for (int id : ids)
            view().mediaDroppedOnTabButton (mediaLocatorString + juce::String (id), view().getCurrentPlaylistIndex());
        // The update is run by hand, so the label and rows can be checked straight away without
        // turning the message loop.
        view().handleAsyncUpdate();
    }

    std::vector<int> media (int n, const juce::String& folderPath = "/music")
    {
        std::vector<int> ids;
        // made runs on across calls, so paths and numbers stay distinct within a test: media (3)
        // then media (1) gives pl0 to pl2 with 300 to 302, then pl3 with 303.
        for (int i = 0; i < n; ++i, ++made)
            ids.push_back (insert (folderPath + "/pl" + juce::String (made) + ".mp3", 300 + made));
        return ids;
    }

    void addTab (const juce::String& name)
    {
        // Set before the click, because the dialog callback reads it while the click is handled.
        nextTabName = name;
        view().getTabBar()->buttonClicked (&view().getTabBar()->getAddButton());
    }

    std::unique_ptr<PlaylistPane> pane;
    juce::String nextTabName;
    int made = 0;
};
} // namespace

TEST_F (PlaylistPaneTest, ThePaneShowsTheViewUnderItsName)
{
    EXPECT_EQ (pane->getContentComponent(), &view());
    EXPECT_EQ (view().getParentComponent(), pane.get());
    EXPECT_EQ (pane->getPaneName(), "Playlist");
    EXPECT_EQ (pane->getBrowsableName(), "Playlist");
    EXPECT_EQ (pane->getCommandId(), 0);
    EXPECT_EQ (pane->getPlaylistAdapter()->getPlaylistComponent(), &view());
}

// The label has three forms: the bare name for an empty playlist, "(1 media)" for one, and "(n
// medias)" above that.
TEST_F (PlaylistPaneTest, TheLabelNamesThePlaylistShownAndCountsItsMedia)
{
    EXPECT_EQ (label(), "Playlist");
    const auto ids = media (3);
    dropOnTab ({ ids[0] });
    EXPECT_EQ (label(), "Playlist (1 media)");
    dropOnTab ({ ids[1], ids[2] });
    EXPECT_EQ (label(), "Playlist (3 medias)");

    list().selectRow (0);
    view().deleteKeyPressed (0);
    EXPECT_EQ (label(), "Playlist (2 medias)");

    // Setting the name on the bar is followed by an explicit tabNameChanged(), which stands for
    // the notice the view gets of a rename.
    view().getTabBar()->setTabName (0, "Warm up");
    view().tabNameChanged();
    EXPECT_EQ (label(), "Warm up (2 medias)");

    // The added playlist becomes the one shown, and being empty it has no count. One step back
    // returns to playlist 0 with its two media.
    addTab ("Peak");
    EXPECT_EQ (label(), "Peak");
    pane->back();
    EXPECT_EQ (label(), "Warm up (2 medias)");
}

TEST_F (PlaylistPaneTest, BrowsingMovesTheSelectionAndClearsItPastEitherEnd)
{
    dropOnTab (media (4));
    ASSERT_EQ (pane->getPlaylistAdapter()->getNumElements(), 4);

    struct Case { int selected; bool forward; int step; int expected; };
    // With rows 0 to 3, no selection counts as -1 going forward and as 4 going back: -1 + 1 gives
    // row 0, 4 - 1 gives row 3, and 4 - 5 gives -1, which clears. From row 3, one step on gives 4,
    // past the end, so that clears too.
    const Case cases[] = {
        { -1, true, 1, 0 }, { -1, false, 1, 3 }, { 3, true, 1, -1 }, { 1, false, 1, 0 },
        { 0, false, 1, -1 }, { 1, true, 2, 3 },  { 2, false, 2, 0 }, { -1, false, 5, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.selected) + (c.forward ? " next " : " previous ") + juce::String (c.step));
        if (c.selected < 0)
            list().deselectAllRows();
        else
            list().selectRow (c.selected);
        c.forward ? pane->next (c.step) : pane->previous (c.step);
        EXPECT_EQ (list().getSelectedRow (0), c.expected);
        EXPECT_EQ (list().getNumSelectedRows(), c.expected < 0 ? 0 : 1);
        // Checked for the two cases that lose an existing selection, from row 3 forward and row 0
        // back. The automatic playlist then falls back to row 0, not to -1.
        if (c.expected < 0 && c.selected >= 0)
            EXPECT_EQ (view().getAutoPlaylistComponent()->getSelectedRow(), 0) << "no row: play starts at 0";
    }
}

TEST_F (PlaylistPaneTest, BackAndForthStepThroughThePlaylistsAndStopAtTheEnds)
{
    addTab ("Peak");
    addTab ("Late");
    // Adding a tab leaves the new one shown, so the walk over indexes 0 to 2 has to be put back at
    // its start.
    view().setCurrentPlaylist (0);

    const struct { bool forth; int expected; } steps[] = {
        { false, 0 }, { true, 1 }, { true, 2 }, { true, 2 }, { false, 1 }, { false, 0 }, { false, 0 },
    };
    for (const auto& s : steps)
    {
        s.forth ? pane->forth() : pane->back();
        EXPECT_EQ (view().getCurrentPlaylistIndex(), s.expected);
        EXPECT_EQ (pane->getPlaylistAdapter()->getCurrentPlaylist(), s.expected) << "the model shows it too";
    }
}

//==============================================================================
class PlaylistPaneLoads : public PlaylistPaneTest
{
protected:
    void SetUp() override
    {
        PlaylistPaneTest::SetUp();
        session = std::make_unique<SessionComponent>();
        for (int i = 0; i < 3; ++i)
        {
            const auto file = folder.getChildFile ("tone" + juce::String (i) + ".wav");
            // The rows point at real WAV files, so a deck has something to open.
            ASSERT_TRUE (fixtures::writeWav (file, fixtures::makeTone (2, 44100, 44100.0), 44100.0));
            ids.push_back (insert (file.getFullPathName(), 900 + i));
        }
        dropOnTab (ids);
        // The guard is asked through static calls and its state is not the fixture's own, so a
        // block may be left from an earlier load.
        ASSERT_TRUE (clearGuard());
    }

    void TearDown() override
    {
        // Waits out a block from this test's last load; the result is ignored. The session then
        // goes before the pane, the reverse of SetUp.
        clearGuard();
        session.reset();
        PlaylistPaneTest::TearDown();
    }

    // Waiting on the focused deck is enough, since it stays blocked while either deck is.
    static bool clearGuard()
    {
        return waitUntil ([] { return ! MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::focusedDeck); });
    }

    static int onDeck (unsigned deck) { return getPlayer (deck)->getMedia(); }

    fixtures::TemporaryFolder folder { "tarsk-playlist-pane" };
    std::unique_ptr<SessionComponent> session;
    std::vector<int> ids;
};

TEST_F (PlaylistPaneLoads, ALoadBlocksItsDeckAndTheFocusedDeckFor400Ms)
{
    pane->selectA();
    EXPECT_EQ (onDeck (0), 0) << "nothing selected: nothing loads";
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));

    list().selectRow (0);
    pane->selectA();
    EXPECT_EQ (onDeck (0), ids[0]);
    // Another row is selected before the second load, so a load that slipped through would show as
    // ids[1].
    list().selectRow (1);
    pane->selectA();
    EXPECT_EQ (onDeck (0), ids[0]) << "twice within 400 ms loads once";
    pane->selectB();
    EXPECT_EQ (onDeck (1), ids[1]) << "deck B has its own timer";
    // Deck 0 has the focus here, so a blocked load leaves ids[0] on it.
    pane->selectFocus();
    EXPECT_EQ (getFocusedPlayer()->getMedia(), ids[0]) << "the focused deck waits for either";

    ASSERT_TRUE (clearGuard());
    list().selectRow (2);
    pane->selectFocus();
    EXPECT_EQ (getFocusedPlayer()->getMedia(), ids[2]);

    ASSERT_TRUE (clearGuard());
    list().selectRow (1);
    pane->select();
    EXPECT_EQ (onDeck (0), ids[2]) << "select loads nothing";
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));
}

// Row 0 exists in both playlists, holding ids[0] in the first and ids[2] in "Other", so the medium
// on deck B tells which playlist was read.
TEST_F (PlaylistPaneLoads, TheRowLoadedIsThatOfThePlaylistShown)
{
    addTab ("Other");
    dropOnTab ({ ids[2] });
    list().selectRow (0);
    pane->selectB();
    EXPECT_EQ (onDeck (1), ids[2]);
}
