// The playlist view over the real playlist adapter: its rows painted offscreen (colours,
// the automatic playlist's state text, the drop indicator), the drops it takes, the tab
// synchronisation and a closed session; then, on the session's decks running on JACK's
// dummy driver, the played row after moves and drops, a cancelled drop included.

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/ui/media/orva_AutoPlaylistComponent.h"
#include "orva/ui/media/orva_PlaylistComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/player_DeckFixtures.h"
#include "support/ProgressWindowTestSupport.h"

// Being a namespace-scope object, it is constructed before the settings environment below it and
// before any test body runs.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;

namespace
{
// GoogleTest takes ownership of the environment, sets it up before the first test and tears it
// down after the last, so it must not be deleted here.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using playertest::pump;
using playertest::pumpUntil;

// Ranges are half open, so row 5 is added as 5 to 6. The set sorts and merges them, which makes
// the order of the arguments irrelevant.
juce::SparseSet<int> rowSet (std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (auto r : rows)
        set.addRange ({ r, r + 1 });
    return set;
}

// The click's position is left at the origin because the handlers called with it receive the row
// as a separate argument; only the modifiers and the click count matter.
juce::MouseEvent clickOn (juce::Component& component, juce::ModifierKeys mods, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, clicks, false);
}

/** An automatic playlist whose state, activity and played row a test sets. */
struct ScriptedAutoPlaylist : public AutoPlaylist
{
    using AutoPlaylist::AutoPlaylist;
    int getState() const override { return state; }
    bool isOn() const override { return on; }
    int getCurrentTrack() const override { return track; }
    int getCurrentPlayedPlaylist() const override { return playlist; }

    // The numbers follow the state texts tested below: 0 plays in A, 1 plays in B, 2 is stopped
    // and 3 is mixing. The defaults therefore describe a stopped, inactive playlist.
    int state = 2, track = 0, playlist = 0;
    bool on = false;
};

/** The adapter and its view, as the playlist pane pairs them (the adapter goes first). */
class PlaylistViewTest : public test::MediaLibraryTest
{
protected:
    static constexpr int width = 500, height = 300;

    // Builds the pair in dependency order: the adapter, its scripted playlist, the view made from
    // the adapter, and last the adapter's link back to the view. The dialogs are replaced by
    // callbacks that answer at once, so that the add and delete buttons work without a user.
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        adapter = std::make_unique<MediaPlaylistAdapter>();
        auto owned = std::make_unique<ScriptedAutoPlaylist> (adapter.get());
        // The plain pointer is taken before ownership moves to the adapter, and is valid only as
        // long as the adapter keeps that playlist.
        scripted = owned.get();
        adapter->setAutoPlaylist (std::move (owned));
        view = std::make_unique<PlaylistComponent> (adapter.get());
        adapter->setPlaylistComponent (view.get());
        view->setBounds (0, 0, width, height);
        view->getTabBar()->setDialogs (
            [this] (const juce::String&, const juce::String&, juce::String& name) { name = nextTabName; return true; },
            [] (const juce::String&, const juce::String&) { return true; });
    }

    // The adapter lets go of the view before either is destroyed. The base class comes last, since
    // the objects here were built on what it set up.
    void TearDown() override
    {
        adapter->setPlaylistComponent (nullptr);
        adapter.reset();
        view.reset();
        MediaLibraryTest::TearDown();
    }

    /** Rows of the shown playlist, "Song i" each; files exist unless missing. */
    std::vector<int> addRows (int n, std::initializer_list<int> missing = {})
    {
        // The counter next runs on through the whole test, so repeated calls never reuse a file
        // name, while missing refers to positions within this call. With next at 4, addRows (2, {
        // 1 }) makes Song 4 with a file and Song 5 without.
        std::vector<int> made;
        for (int i = 0; i < n; ++i)
        {
            const auto file = folder.getChildFile ("song" + juce::String (next) + ".wav");
            // Only the file's existence matters for the row colours, so one character of text is
            // enough.
            if (std::find (missing.begin(), missing.end(), i) == missing.end())
                file.replaceWithText ("x");
            juce::StringPairArray values;
            values.set (PropertyNames::name, "Song " + juce::String (next));
            const int id = insert (file.getFullPathName(), 700 + next, values);
            ++next;
            // An index of -1 appends, which keeps the returned ids in row order.
            adapter->insertItem (id, -1);
            made.push_back (id);
        }
        // Runs the view's pending update at once, so the list knows the new rows without a turn of
        // the message loop.
        view->handleAsyncUpdate();
        return made;
    }

    juce::ListBox& list() const { return *view->getListBox(); }

    /** A row's place in the view, as the list shows it. */
    juce::Rectangle<int> rowArea (int row) const
    {
        // The list gives row positions relative to itself; adding its own position turns them into
        // the view's coordinates, which are those of the snapshot. The width leaves out a scroll
        // bar, if one is showing.
        return list().getRowPosition (row, true).withWidth (list().getVisibleRowWidth()) + list().getPosition();
    }

    // At scale 1 one image pixel is one view pixel, so component bounds can be used to address the
    // image.
    juce::Image snapshot() const { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }

    // Counts exact matches with alpha ignored. Blended pixels at the edges of glyphs do not count,
    // which is why text is expected to give more than a few matches and not a fixed number.
    static int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).withAlpha (1.0f) == colour.withAlpha (1.0f) ? 1 : 0;
        return n;
    }

    /** Tab names in order. */
    juce::StringArray tabNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < view->getTabBar()->getNumTabs(); ++i)
            names.add (view->getTabBar()->getTabName (i));
        return names;
    }

    // The name has to be set before the click, because the dialog callback installed in SetUp
    // reads it during the click.
    void addTabByButton (const juce::String& name)
    {
        nextTabName = name;
        view->getTabBar()->buttonClicked (&view->getTabBar()->getAddButton());
    }

    fixtures::TemporaryFolder folder { "playlist-view" };
    std::unique_ptr<MediaPlaylistAdapter> adapter;
    // Belongs to the adapter and must not be used after TearDown has reset it.
    ScriptedAutoPlaylist* scripted = nullptr;
    std::unique_ptr<PlaylistComponent> view;
    juce::String nextTabName;
    int next = 0;
};
} // namespace

TEST_F (PlaylistViewTest, PanelListAndTabsTakeTheirPlaces)
{
    EXPECT_EQ (view->getName(), "Playlist");
    EXPECT_EQ (view->getAutoPlaylistComponent()->getBounds(), juce::Rectangle<int> (0, 0, width, 54));
    // The 54 pixel panel and a 2 pixel gap put the list at y = 56. It is 300 - 82 = 218 high, so
    // the 26 pixel tab bar starts at 274 and ends exactly at 300.
    EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (0, 56, width, height - 82));
    EXPECT_EQ (view->getTabBar()->getBounds(), juce::Rectangle<int> (0, 56 + height - 82, width, 26));
    EXPECT_EQ (list().getName(), "Media PlayList");
    // This property is what globalFocusChanged looks for in a newly focused component; the focus
    // test at the end of this fixture's tests sets it on another one.
    EXPECT_TRUE ((bool) list().getProperties()["listBoxFocused"]);
    EXPECT_EQ (list().getRowHeight(), 18);
    EXPECT_EQ (list().getOutlineThickness(), 1);
    EXPECT_EQ (tabNames(), juce::StringArray ("Playlist"));
    EXPECT_EQ (view->getTabBar()->getTabBar().getOrientation(), juce::TabbedButtonBar::TabsAtBottom);
    EXPECT_NE (view->getCachedComponentImage(), nullptr) << "buffered to an image";
}

TEST_F (PlaylistViewTest, RowsAreColouredByFileStateLoadingAndSelection)
{
    // Each row gets one condition: 0 has a file and is untouched, 1 lacks its file, 2 has been
    // loaded and 3 is selected.
    const auto ids = addRows (4, { 1 });
    collection->getMediaProperties (ids[2])->hasBeenLoaded();
    list().selectRow (3);
    const auto image = snapshot();

    struct Case { int row; juce::Colour text, background; };
    const Case cases[] = {
        { 0, ksOrange(), ksBlack().brighter (0.03f) },
        { 1, getFailureColour(), list().findColour (juce::ListBox::backgroundColourId) },
        { 2, ksLightGrey(), ksBlack().brighter (0.03f) },
        { 3, juce::Colours::black, juce::Colours::dimgrey },
    };
    for (const auto& c : cases)
    {
        const auto area = rowArea (c.row);
        EXPECT_GT (countColour (image, area, c.text), 2) << "row " << c.row;
        // The sample is taken 2 pixels from the right edge, beyond the short song names, so it
        // shows background and not text.
        EXPECT_EQ (image.getPixelAt (area.getRight() - 2, area.getY() + 4).withAlpha (1.0f), c.background.withAlpha (1.0f))
            << "row " << c.row;
        // A row must use its own text colour and none of the others, so a row painted in two
        // states at once would fail here.
        for (auto other : { ksOrange(), getFailureColour(), ksLightGrey() })
            if (other != c.text)
                EXPECT_EQ (countColour (image, area, other), 0) << "row " << c.row;
    }
    const auto selected = rowArea (3);
    // The last pixel line of a selected row is a lighter grey than the rest of its background.
    EXPECT_EQ (image.getPixelAt (selected.getRight() - 2, selected.getBottom() - 1), juce::Colours::dimgrey.brighter (0.2f));
    // Descriptions count from 1, so row 0 reads "1 : " followed by the medium's friendly name.
    EXPECT_EQ (view->getModel()->getElementDescription (0), "1 : " + adapter->getMedia (0, 0).getFriendlyName());
}

TEST_F (PlaylistViewTest, ThePlayedRowEndsInTheStateTextInRedItalic)
{
    addRows (3);
    // A null text means that the row must show no state at all.
    struct Case { bool on; int state; int playlist; const char* text; };
    // The text depends on all three values. Stopped is shown only while the playlist is on,
    // playing in A is shown even when it is off, and nothing is shown once the played playlist is
    // not the one in view.
    const Case cases[] = {
        { true, 0, 0, "...playing in A" }, { true, 1, 0, "...playing in B" }, { true, 2, 0, "...stopped" },
        { true, 3, 0, "...mixing" },       { false, 0, 0, "...playing in A" }, // still drawn when inactive
        { false, 2, 0, nullptr },          { true, 0, 1, nullptr },             // another playlist is played
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.on ? "on " : "off ") + juce::String (c.state) + " playlist " + juce::String (c.playlist));
        scripted->on = c.on;
        scripted->state = c.state;
        scripted->playlist = c.playlist;
        // Row 2 is the last of the three, so row 0 can serve as the row that must stay free of
        // red.
        scripted->track = 2;
        const auto image = snapshot();
        const auto row = rowArea (2);
        const auto stateArea = row.withLeft (row.getRight() - PlaylistComponent::stateTextWidth);

        EXPECT_EQ (countColour (image, rowArea (0).withLeft (stateArea.getX()), juce::Colours::red), 0);
        if (c.text == nullptr)
        {
            EXPECT_EQ (countColour (image, stateArea, juce::Colours::red), 0);
            continue;
        }

        // What the row's last 85 pixels must show, drawn alone over the row's background.
        juce::Image expected (juce::Image::RGB, stateArea.getWidth(), stateArea.getHeight(), true);
        {
            // The inner scope ends the Graphics object before the image is read, so all drawing
            // has reached the pixels.
            juce::Graphics g (expected);
            g.fillAll (ksBlack().brighter (0.03f));
            g.setColour (juce::Colours::red);
            // Font, justification and the ellipsis flag must equal those used by the row's
            // painting, because the comparison below allows no deviation at all.
            g.setFont (juce::Font (13.0f, juce::Font::italic));
            g.drawText (c.text, 0, 0, stateArea.getWidth(), stateArea.getHeight(), juce::Justification::centredLeft, true);
        }
        int differing = 0;
        for (int y = 0; y < stateArea.getHeight(); ++y)
            for (int x = 0; x < stateArea.getWidth(); ++x)
                differing += image.getPixelAt (stateArea.getX() + x, stateArea.getY() + y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
        // Guards against a match of two empty pictures: equality alone would also hold if neither
        // side had drawn any text.
        EXPECT_GT (countColour (image, stateArea, juce::Colours::red), 5);
        EXPECT_EQ (view->getAutoPlaylistState(), c.text);
    }
}

TEST_F (PlaylistViewTest, TheDropIndicatorFramesTheListAndMarksTheBoundaryAboveTheDropRow)
{
    // Six rows of 18 pixels take 108 of the list's 218, which leaves free space below the last row
    // for a drop at the end.
    addRows (6);
    const auto orange = juce::Colour (juce::Colours::orange);
    const auto listArea = list().getBounds();

    // Row 2 lies between existing rows. Row 6 equals the number of rows and stands for the end of
    // the list, reached by pointing 20 pixels below row 5.
    for (int dropRow : { 2, 6 })
    {
        SCOPED_TRACE ("drop row " + juce::String (dropRow));
        const int y = dropRow < 6 ? rowArea (dropRow).getCentreY() : rowArea (5).getBottom() + 20;
        // Entering the view already fixes the drop row from the position, with no move event
        // needed.
        view->itemDragEnter ({ "media://1", nullptr, { width / 2, y } });
        ASSERT_EQ (view->getDragRowIndex(), dropRow);
        const auto image = snapshot();

        // The frame is two pixels thick and lies partly outside the list: y = 55 and 56 at the
        // top, 275 and 276 at the bottom. The lower pair falls on the tab bar, which starts at
        // 274, so the frame has to be drawn over the child components.
        for (int frameY : { listArea.getY() - 1, listArea.getY(), listArea.getBottom() + 1, listArea.getBottom() + 2 })
            EXPECT_EQ (image.getPixelAt (width / 3, frameY), orange) << frameY;
        EXPECT_EQ (image.getPixelAt (0, listArea.getCentreY()), orange);
        EXPECT_EQ (image.getPixelAt (1, listArea.getCentreY()), orange);

        // The line sits on the top edge of the drop row, the boundary where the media will be
        // inserted, and is a single pixel high.
        const int lineY = rowArea (dropRow).getY();
        EXPECT_EQ (image.getPixelAt (width / 2, lineY), orange);
        EXPECT_NE (image.getPixelAt (width / 2, lineY - 1), orange);
        EXPECT_NE (image.getPixelAt (width / 2, lineY + 1), orange);
        // Taking 2 pixels off each side removes the frame. What is left is 500 - 4 = 496 pixels
        // wide, so exactly 496 orange pixels mean one unbroken line and nothing else.
        EXPECT_EQ (countColour (image, listArea.reduced (2), orange), listArea.reduced (2).getWidth()) << "one line";
        // Ends the drag, so the next round starts without an indicator.
        view->itemDragExit ({ "media://1", nullptr, {} });
    }

    view->updateShuffleButton (true);
    view->itemDragEnter ({ "media://1", nullptr, { width / 2, rowArea (2).getCentreY() } });
    // The drag is still tracked while shuffled; only the drawing is suppressed, since a drop then
    // ignores the row and appends.
    EXPECT_TRUE (view->isDraggingOverList());
    EXPECT_EQ (countColour (snapshot(), view->getLocalBounds(), orange), 0) << "no indicator while shuffled";
    view->itemDragExit ({ "media://1", nullptr, {} });
    EXPECT_EQ (countColour (snapshot(), view->getLocalBounds(), orange), 0);
}

TEST_F (PlaylistViewTest, DropsAreTakenByTheirDescription)
{
    const auto existing = folder.getChildFile ("there.mp3");
    existing.replaceWithText ("x");
    struct Case { juce::String description; bool accepted; };
    // Playlist tabs and the dockable playlist itself are refused. Descriptions may hold several
    // lines, and one usable line is enough: an unknown first line does not spoil an existing file
    // after it, but a path that does not exist is refused despite its extension.
    const Case cases[] = {
        { "tabButton://2", false },
        { "DockablePlaylist", false },
        { "media://12\nmedia://13", true },
        { "row://3", true },
        { "iTunesMedia://77", true },
        { "no such thing\n" + existing.getFullPathName(), true },
        { folder.getFolder().getFullPathName(), true },
        { "no such thing\n/nowhere/at/all.mp3", false },
    };
    // No source component is given, so the decision has to come from the description alone.
    for (const auto& c : cases)
        EXPECT_EQ (view->isInterestedInDragSource ({ c.description, nullptr, {} }), c.accepted) << c.description;

    // The extension is matched without regard to case. In a group, one suitable file is enough, as
    // with the m3u beside notes.txt.
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "/music/a.MP3" }));
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "notes.txt", "/music/set.m3u" }));
    EXPECT_TRUE (view->isInterestedInFileDrag ({ folder.getFolder().getFullPathName() }));
    EXPECT_FALSE (view->isInterestedInFileDrag ({ "notes.txt" }));
}

TEST_F (PlaylistViewTest, PlayedRowAfterAMoveFollowsItsMedium)
{
    // The played row's new index is where the model's move puts its medium.
    struct Case { int played; std::initializer_list<int> moved; int drop; int expected; };
    // The drop index refers to the order before the move. For played 2, moved 1 and 2, drop 8:
    // both moved rows lie above the drop, so the block lands at 8 - 2 = 6, and row 2, second in
    // the block, ends at 7. For played 5, moved 6, drop 2: one row comes in above, giving 6.
    const Case cases[] = {
        { 5, { 1, 2 }, 8, 3 }, { 5, { 5, 6 }, 1, 1 }, { 5, { 7, 8 }, 9, 5 }, { 5, { 0 }, 3, 5 },
        { 5, { 6 }, 2, 6 },    { 2, { 1, 2 }, 8, 7 }, { 6, { 5, 6 }, 1, 2 }, { 0, { 0, 9 }, 10, 8 },
    };
    for (const auto& c : cases)
    {
        const auto moved = rowSet (c.moved);
        EXPECT_EQ (PlaylistComponent::playedRowAfterMove (c.played, moved, c.drop), c.expected)
            << "played " << c.played << ", drop " << c.drop;

        // The model's own move agrees.
        adapter->removeElements (rowSet ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        // Each round works on ten new rows, so ids[c.played] is the medium that stood on the
        // played row before the move.
        const auto ids = addRows (10);
        adapter->changeMediasOrder (moved, c.drop);
        // Compares the static calculation with what the model really did, so the two cannot drift
        // apart unnoticed.
        EXPECT_EQ (adapter->getMedia (0, c.expected).getID(), ids[(size_t) c.played]) << "played " << c.played;
    }
}

TEST_F (PlaylistViewTest, TabsMirrorPlaylistsBothWays)
{
    view->addPlaylist ("Warm up", juce::Colours::red, 0);
    EXPECT_EQ (tabNames(), juce::StringArray ("Warm up")) << "index 0 renames";
    view->removePlaylist (0);
    EXPECT_EQ (tabNames(), juce::StringArray ("Playlist")) << "index 0 is renamed, never removed";
    // Neither adding nor removing at index 0 changes the number of playlists: the first one always
    // remains.
    EXPECT_EQ (adapter->getNumPlaylists(), 1);

    // P < T: a created tab makes a playlist and shows it.
    addTabByButton ("Peak");
    // P is the number of playlists and T the number of tabs. The new tab makes T larger, and the
    // view answers by adding a playlist under the tab's name and making it current.
    EXPECT_EQ (adapter->getNumPlaylists(), 2);
    EXPECT_EQ (adapter->getCurrentPlaylist(), 1);
    EXPECT_EQ (collection->getPlaylistsManager()->getPlaylistName (1), "Peak");
    addTabByButton ("Late");
    EXPECT_EQ (adapter->getNumPlaylists(), 3);

    // P = T: choosing a tab shows its playlist.
    view->getTabBar()->setCurrentTabIndex (1);
    EXPECT_EQ (adapter->getCurrentPlaylist(), 1);
    // The rows go to the current playlist, Peak, and are counted again once the tabs have changed.
    addRows (2);
    list().selectRow (1);

    // P > T: the tab shown is gone; its playlist leaves, the rows are deselected.
    auto* late = collection->getPlaylistsManager()->getMediaPlaylist (2);
    view->getTabBar()->setCurrentTabIndex (2);
    // The tab is taken from the inner bar directly, bypassing the delete button, so the view has
    // to react to the missing tab itself.
    view->getTabBar()->getTabBar().removeTab (2);
    EXPECT_EQ (adapter->getNumPlaylists(), 2);
    EXPECT_NE (collection->getPlaylistsManager()->getMediaPlaylist (1), late);
    EXPECT_EQ (list().getNumSelectedRows(), 0);
    view->getTabBar()->setCurrentTabIndex (1);
    EXPECT_EQ (adapter->getNumElements(), 2) << "Peak's rows";

    // Names and order go to the model.
    view->getTabBar()->setTabName (1, "Peak time");
    // The handler is called here explicitly; it carries the tab's new name over to the playlist.
    view->tabNameChanged();
    EXPECT_EQ (collection->getPlaylistsManager()->getPlaylistName (1), "Peak time");

    // Items dropped on a tab are appended to its playlist.
    const int id = insert ("/music/extra.mp3", 999);
    // The target is tab 0 while tab 1 is the one shown, so the item must go by the tab's index and
    // not to the current playlist. Playlist 0 was empty until now, hence the count of 1.
    view->mediaDroppedOnTabButton ("media://" + juce::String (id), 0);
    EXPECT_EQ (adapter->getNumElementsInCurrentlyPlayedPlaylist (0), 1);
}

TEST_F (PlaylistViewTest, TheDeleteButtonRemovesTheShownPlaylistAndNoOther)
{
    // Peak gets two rows and Late three, so the row count tells whose rows are in view.
    addTabByButton ("Peak");
    addRows (2);
    addTabByButton ("Late");
    addRows (3);
    auto* peak = collection->getPlaylistsManager()->getMediaPlaylist (1);
    ASSERT_EQ (adapter->getCurrentPlaylist(), 2);

    // Takes the same path as a user's click; the confirmation callback from SetUp answers yes.
    view->getTabBar()->buttonClicked (&view->getTabBar()->getDeleteButton());

    EXPECT_EQ (tabNames(), juce::StringArray ({ "Playlist", "Peak" }));
    EXPECT_EQ (adapter->getNumPlaylists(), 2);
    EXPECT_EQ (collection->getPlaylistsManager()->getMediaPlaylist (1), peak) << "Late went, Peak stayed";
    // With the last tab gone, the one before it becomes current, and the rows in view must change
    // along with it.
    EXPECT_EQ (adapter->getCurrentPlaylist(), 1);
    EXPECT_EQ (adapter->getNumElements(), 2) << "Peak's rows under Peak's tab";

    // Another tab chosen afterwards removes nothing.
    view->getTabBar()->setCurrentTabIndex (0);
    // The counts of tabs and playlists already agree after the deletion, so a mere change of tab
    // must not be taken for another removal.
    EXPECT_EQ (adapter->getNumPlaylists(), 2);
    view->getTabBar()->setCurrentTabIndex (1);
    EXPECT_EQ (adapter->getNumElements(), 2);
}

TEST_F (PlaylistViewTest, AClosedSessionLeavesOneEmptyPlaylistUnderOneTab)
{
    // Closing is tried with the last and with the first tab shown. The second round also starts
    // from the single playlist the first one left behind, so the count of three holds again.
    for (int shown : { 2, 0 })
    {
        SCOPED_TRACE ("showing tab " + juce::String (shown));
        addTabByButton ("Peak");
        addTabByButton ("Late");
        ASSERT_EQ (adapter->getNumPlaylists(), 3);
        for (int p = 0; p < 3; ++p)
        {
            view->getTabBar()->setCurrentTabIndex (p);
            addRows (2);
        }
        view->getTabBar()->setCurrentTabIndex (shown);
        // Discards the events from building the playlists, so the check at the end sees only what
        // closing the session caused.
        recorder.reset();

        SessionManager().closeKestruneSession();
        // The message loop has to run before the view catches up. The wait ends as soon as tabs,
        // rows and index all agree, or after 10 seconds.
        EXPECT_TRUE (pumpUntil ([&] { return tabNames() == juce::StringArray ("Playlist") && adapter->getNumElements() == 0
                                             && view->getCurrentPlaylistIndex() == 0; }, 10000))
            << "the view went back to its one empty playlist";

        // Repeats the awaited conditions one by one, so that after a timeout the report names the
        // one that failed.
        EXPECT_EQ (tabNames(), juce::StringArray ("Playlist"));
        EXPECT_EQ (collection->getPlaylistsManager()->getNumberOfPlaylists(), 1);
        EXPECT_EQ (adapter->getNumElements(), 0);
        EXPECT_EQ (view->getCurrentPlaylistIndex(), 0);
        EXPECT_FALSE (recorder.events().joinIntoString (",").contains ("playlistAdded")) << "none added";
    }
}

TEST_F (PlaylistViewTest, DeleteRemovesTheSelectedRowsAndFocusElsewhereClearsTheSelection)
{
    const auto ids = addRows (4);
    list().selectRangeOfRows (1, 2);
    // The selection holds rows 1 and 2, and both go although the argument names only row 2. The
    // former row 3 then moves up to row 1.
    view->deleteKeyPressed (2);
    EXPECT_EQ (adapter->getNumElements(), 2);
    EXPECT_EQ (adapter->getMedia (0, 1).getID(), ids[3]);
    EXPECT_EQ (list().getNumSelectedRows(), 0);

    juce::Component table, plain;
    // Marks this component as another list, which is the only difference between it and the plain
    // one.
    table.getProperties().set ("listBoxFocused", true);
    list().selectRow (0);
    view->globalFocusChanged (&list());
    view->globalFocusChanged (&plain);
    view->globalFocusChanged (nullptr);
    EXPECT_EQ (list().getNumSelectedRows(), 1) << "its own list, a plain component or none keep it";
    view->globalFocusChanged (&table);
    EXPECT_EQ (list().getNumSelectedRows(), 0);
}

//==============================================================================
/** The session's decks on JACK, the adapter with its own automatic playlist and the
    view over it; ten rows of tones, each its own file. */
class PlayedRowOnJack : public playertest::DeckTest
{
protected:
    // One server and one audio device serve the whole suite. The device is opened only if the
    // server runs, and its error text is kept for SetUp to report, as nothing is asserted here.
    static void SetUpTestSuite()
    {
        server = std::make_unique<orvatest::JackDummyServer> (44100.0, 512);
        if (server->isRunning())
            openError = orvatest::openJackDevice (AudioIO::getInstance()->getAudioDeviceManager(), 44100.0, 512);
    }

    static void TearDownTestSuite()
    {
        // Closes the device while its server still exists. Asking for the instance only if it was
        // made avoids creating one just to close it.
        if (auto* io = AudioIO::getInstanceIfMade())
            io->getAudioDeviceManager().closeAudioDevice();
        server.reset();
    }

    // The server is checked first, because openError is also empty when no attempt to open the
    // device was made. A failed assertion leaves SetUp early, so sessionMade is set only after
    // both checks.
    void SetUp() override
    {
        ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
        ASSERT_TRUE (openError.isEmpty()) << openError;
        sessionMade = true;
        DeckTest::SetUp();
        playertest::setSetting (playertest::Id::autoCue, false);

        adapter = std::make_unique<MediaPlaylistAdapter>();
        automatic = dynamic_cast<AutoPlaylist*> (adapter->getAutoPlaylist());
        ASSERT_NE (automatic, nullptr);
        view = std::make_unique<PlaylistComponent> (adapter.get());
        adapter->setPlaylistComponent (view.get());
        view->setBounds (0, 0, 500, 400);
        rows = makeRows (10);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp. Without this check the
        // null adapter would be used below.
        if (! sessionMade)
            return;
        if (automatic != nullptr)
            automatic->stop();
        adapter->setPlaylistComponent (nullptr);
        adapter.reset();
        view.reset();
        DeckTest::TearDown();
    }

    // The running number made gives each file a new name, also after startOver(), so rows of a
    // later round are never the media of an earlier one. Rows are appended to the playlist that is
    // current.
    std::vector<int> makeRows (int n)
    {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i)
        {
            // Long enough that no mix starts during a case; small at 8 kHz mono.
            const int id = collection->importMediaFile (writeTone ("row" + juce::String (made++) + ".wav", 60.0, 8000.0, 1).getFullPathName());
            EXPECT_NE (id, 0);
            adapter->insertItem (id, -1);
            ids.push_back (id);
        }
        view->handleAsyncUpdate();
        return ids;
    }

    // Playback is stopped before its rows are removed. The range up to 1000 is far more than any
    // case adds, so the playlist is empty when the ten new rows arrive.
    void startOver()
    {
        automatic->stop();
        adapter->removeElements ([] { juce::SparseSet<int> all; all.addRange ({ 0, 1000 }); return all; }());
        rows = makeRows (10);
    }

    /** A left double click on the row, as the user starts the automatic playlist there. */
    void playByDoubleClick (int row)
    {
        // Calls the list's handler directly. State 0 means playing in A, so player 0 must hold the
        // row's medium. A failed assertion here leaves only this helper, not the calling test.
        view->listBoxItemDoubleClicked (row, clickOn (*view->getListBox(), juce::ModifierKeys::leftButtonModifier, 2));
        ASSERT_EQ (automatic->getCurrentTrack(), row);
        ASSERT_EQ (automatic->getState(), 0);
        ASSERT_EQ (orva::getPlayer (0)->getMedia(), adapter->getMedia (0, row).getID());
    }

    // Gives the middle of a row in the view's coordinates, since drags are reported relative to
    // the view and not to its list.
    int dropY (int row) const
    {
        auto& list = *view->getListBox();
        return list.getY() + list.getRowPosition (row, true).getCentreY();
    }

    /** A drag over the view that ends in a drop at that row. */
    void dropAt (const juce::String& description, int row)
    {
        // Runs the enter, move and drop sequence of a real drag. The row is checked before the
        // drop, so a wrong position is reported as such and not as a wrong insertion.
        const juce::DragAndDropTarget::SourceDetails details { description, nullptr, { 250, dropY (row) } };
        view->itemDragEnter (details);
        view->itemDragMove (details);
        ASSERT_EQ (view->getDragRowIndex(), row);
        view->itemDropped (details);
    }

    /** The medium the automatic playlist now calls its played row is the one deck A plays. */
    void expectPlayedRowIsThePlayingOne (int expectedRow)
    {
        // Both checks are needed: the index must be the expected one, and the medium found there
        // must still be the one deck A plays.
        EXPECT_EQ (automatic->getCurrentTrack(), expectedRow);
        EXPECT_EQ (adapter->getMedia (0, expectedRow).getID(), orva::getPlayer (0)->getMedia());
    }

    // Joins the ids one per line, the same form in which several dragged media describe
    // themselves.
    static juce::String locators (const std::vector<int>& ids)
    {
        juce::StringArray lines;
        for (int id : ids)
            lines.add (mediaLocatorString + juce::String (id));
        return lines.joinIntoString ("\n");
    }

    static inline std::unique_ptr<orvatest::JackDummyServer> server;
    static inline juce::String openError;

    std::unique_ptr<MediaPlaylistAdapter> adapter;
    // Points to the playlist held by the adapter, so it is good only while the adapter exists.
    AutoPlaylist* automatic = nullptr;
    std::unique_ptr<PlaylistComponent> view;
    std::vector<int> rows;
    int made = 0;
    bool sessionMade = false;
};

TEST_F (PlayedRowOnJack, MovedRowsCarryThePlayedRowWithItsMedium)
{
    struct Case { int played; std::initializer_list<int> moved; int drop; };
    const Case cases[] = {
        { 5, { 1, 2 }, 8 }, // order 0, 3, 4, 5, 6, 7, 1, 2, 8, 9: 3
        { 5, { 5, 6 }, 1 }, // the played row itself moves: 1
        { 5, { 7, 8 }, 2 }, // rows from below move above it: 7
        { 5, { 8 }, 9 },    // a move below it leaves it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("played " + juce::String (c.played) + ", drop " + juce::String (c.drop));
        // Every case needs the original order of ten rows, which the previous move has changed.
        startOver();
        playByDoubleClick (c.played);
        // Selected as a user would before dragging; the drop is expected to clear the selection
        // again.
        view->getListBox()->setSelectedRows (rowSet (c.moved));
        dropAt (adapter->getDragSourceDescription (rowSet (c.moved)), c.drop);
        // The expected row comes from the function that the view tests compare with the model's
        // own move.
        expectPlayedRowIsThePlayingOne (PlaylistComponent::playedRowAfterMove (c.played, rowSet (c.moved), c.drop));
        EXPECT_EQ (view->getListBox()->getNumSelectedRows(), 0);
    }
    // Fixed numbers for the first two cases, so that an error in the function cannot hide behind
    // its own result.
    EXPECT_EQ (PlaylistComponent::playedRowAfterMove (5, rowSet ({ 1, 2 }), 8), 3);
    EXPECT_EQ (PlaylistComponent::playedRowAfterMove (5, rowSet ({ 5, 6 }), 1), 1);
}

TEST_F (PlayedRowOnJack, OnlyALeftDoubleClickPlays)
{
    // A right double click must leave everything as it was: stopped, inactive and no medium in
    // deck A. The left one that follows shows that the same row can be played.
    view->listBoxItemDoubleClicked (4, clickOn (*view->getListBox(), juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_EQ (automatic->getState(), 2);
    EXPECT_FALSE (automatic->isOn());
    EXPECT_EQ (orva::getPlayer (0)->getMedia(), 0);
    playByDoubleClick (4);
    EXPECT_TRUE (orva::getPlayer (0)->isPlaying());
}

TEST_F (PlayedRowOnJack, DroppedMediaAboveThePlayedRowPushItDown)
{
    std::vector<int> two;
    for (int i = 0; i < 2; ++i)
        two.push_back (collection->importMediaFile (writeTone ("extra" + juce::String (i) + ".wav", 1.0).getFullPathName()));

    playByDoubleClick (3);
    dropAt (locators (two), 0);
    // Two media inserted at row 0 push the played row from 3 to 3 + 2 = 5.
    expectPlayedRowIsThePlayingOne (5);
    EXPECT_EQ (adapter->getMedia (0, 0).getID(), two[0]);

    // The same two media are dropped a second time, so a medium may appear twice: 10 + 2 + 2 = 14
    // rows.
    dropAt (locators (two), 8); // below it: it stays
    expectPlayedRowIsThePlayingOne (5);
    EXPECT_EQ (adapter->getNumElements(), 14);
}

TEST_F (PlayedRowOnJack, ShuffledPlaylistsIgnoreMovesAndAppendDrops)
{
    playByDoubleClick (3);
    // What the panel's shuffle button does; the model then shows it on the button.
    automatic->setShuffleMode (true);
    ASSERT_TRUE (view->getAutoPlaylistComponent()->isShuffleActive());
    // Read after shuffling is switched on, because the played medium need not have kept row 3;
    // from here on this index must not change.
    const int played = automatic->getCurrentTrack();
    expectPlayedRowIsThePlayingOne (played);

    // The order is recorded after shuffling, as the reference for the attempted move below.
    std::vector<int> order;
    for (int r = 0; r < 10; ++r)
        order.push_back (adapter->getMedia (0, r).getID());

    const int id = collection->importMediaFile (writeTone ("shuffled.wav", 1.0).getFullPathName());
    // Dropped on row 2, yet expected at index 10, behind the ten rows: the drop position does not
    // count while shuffled.
    dropAt (locators ({ id }), 2);
    EXPECT_EQ (adapter->getMedia (0, 10).getID(), id) << "appended";
    expectPlayedRowIsThePlayingOne (played);
    EXPECT_TRUE (view->getAutoPlaylistComponent()->isShuffleActive());

    view->getListBox()->setSelectedRows (rowSet ({ 0, 1 }));
    // Without shuffling this would carry rows 0 and 1 down to just before row 6.
    dropAt ("row://0\nrow://1", 6);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ (adapter->getMedia (0, r).getID(), order[(size_t) r]) << "not moved: row " << r;
    expectPlayedRowIsThePlayingOne (played);
}

TEST_F (PlayedRowOnJack, AMoveInAnotherPlaylistLeavesThePlayedRow)
{
    playByDoubleClick (5);
    // This fixture installs no dialog callbacks of its own, so the test supplies them before
    // pressing the add button.
    view->getTabBar()->setDialogs ([] (const juce::String&, const juce::String&, juce::String& name) { name = "Other"; return true; },
                                   [] (const juce::String&, const juce::String&) { return true; });
    view->getTabBar()->buttonClicked (&view->getTabBar()->getAddButton());
    ASSERT_EQ (view->getCurrentPlaylistIndex(), 1);
    ASSERT_EQ (adapter->getCurrentPlaylist(), 1);
    // The new tab's playlist is current, so these four rows go there and leave the ten of playlist
    // 0 alone.
    const auto other = makeRows (4);
    view->getListBox()->setSelectedRows (rowSet ({ 0 }));
    dropAt ("row://0", 3);
    // Row 0 leaves its place before it is inserted in front of the former row 3, so it ends at
    // index 2.
    EXPECT_EQ (adapter->getMedia (1, 2).getID(), other[0]);
    EXPECT_EQ (automatic->getCurrentTrack(), 5);
    EXPECT_EQ (automatic->getCurrentPlayedPlaylist(), 0);
    // Playlist 0 still has the playing medium at row 5, although the view shows playlist 1.
    EXPECT_EQ (adapter->getMedia (0, 5).getID(), orva::getPlayer (0)->getMedia());
}

TEST_F (PlayedRowOnJack, FilesFromTheSystemAreAppended)
{
    playByDoubleClick (3);
    const auto file = writeTone ("from-desktop.wav", 1.0);
    // The position given is that of row 0. If it counted, the played row would move to 4; instead
    // the file is appended at index 10 and row 3 stays.
    view->filesDropped ({ file.getFullPathName() }, 250, dropY (0));
    EXPECT_EQ (adapter->getNumElements(), 11);
    EXPECT_EQ (adapter->getMedia (0, 10).getLocation(), file.getFullPathName());
    expectPlayedRowIsThePlayingOne (3);
}

TEST_F (PlayedRowOnJack, ACancelledDropMovesThePlayedRowByWhatItInserted)
{
    // 200 media dropped above the played row; the progress window is cancelled as the
    // 50th lands (on the message thread, inside that insert), so exactly 50 are kept.
    std::vector<int> many;
    // The media are entered in the library directly, and their paths need not exist, since they
    // are only inserted and never played.
    for (int i = 0; i < 200; ++i)
        many.push_back (insert ("/nowhere/many" + juce::String (i) + ".mp3", 5000 + i));

    // Cancels from inside the playlist's change notification, which fixes the exact number of
    // media inserted by then. A cancellation by timer could come at any count.
    struct CancelAt : public MediaPlaylistListener
    {
        bool canMediaBeDeleted (const MediaReference&) override { return true; }
        void mediaDeleted (int) override {}
        void mediaPlaylistChanged() override
        {
            // Does nothing until the wanted number of rows is reached, and cancels only once. If
            // no progress window is found yet, the next change tries again.
            if (cancelled || adapter->getNumElements() < rowsAtCancel)
                return;
            if (auto* window = orvatest::findProgressWindow())
            {
                orvatest::cancel (*window, orvatest::CancelBy::click);
                cancelled = true;
            }
        }
        MediaPlaylistAdapter* adapter = nullptr;
        int rowsAtCancel = 0;
        bool cancelled = false;
    } canceller;
    canceller.adapter = adapter.get();
    // The ten rows already there plus the 50 that are to be kept.
    canceller.rowsAtCancel = 10 + 50;

    playByDoubleClick (3);
    auto* playlist = collection->getPlaylistsManager()->getMediaPlaylist (0);
    // Registered only for the drop, so building the rows and starting playback cannot trigger it.
    playlist->addListener (&canceller);
    dropAt (locators (many), 1);
    // The listener is a local object, so it is removed before the assertions below, any of which
    // may leave the test early.
    playlist->removeListener (&canceller);

    ASSERT_TRUE (canceller.cancelled);
    ASSERT_EQ (adapter->getNumElements(), 60);
    // The played row moves by the 50 media actually inserted, 3 + 50 = 53, and not by the 200 that
    // were dropped, which would give 203.
    expectPlayedRowIsThePlayingOne (53);
    // The kept media fill rows 1 to 50 in the order they were dropped, so the last of them is
    // many[49].
    EXPECT_EQ (adapter->getMedia (0, 1).getID(), many[0]);
    EXPECT_EQ (adapter->getMedia (0, 50).getID(), many[49]);
}
