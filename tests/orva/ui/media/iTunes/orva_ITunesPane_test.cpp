// The iTunes pane on generated iTunes libraries: the tree filled by the import, a second
// import, each list's own search, the panels of a library not loaded or not found (no
// import window for a missing file), browsing through the table and the tree, and loads
// onto the session's decks under the shared guard.

#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/media/iTunes/orva_ITunesComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesMissingComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesPane.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewContainer.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewRootItem.h"
#include "orva/ui/media/orva_SearchFilter.h"
#include "orva/ui/utility/orva_TreeViewLayout.h"
#include "support/ITunesLibraryFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/orvatest_MessageWaits.h"
#include "support/shell_ShellEnvironment.h"

// Also runs under Xvfb (/tmp/factory/xrun.sh), where the import window maps on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;
// Registered before the tests start and owned by googletest from then on.
static const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

using namespace orva;
using browsertest::pump;
using browsertest::waitUntil;
using itunestest::idsFrom;
using itunestest::playlist;
using itunestest::track;

namespace
{
// Writes the shared setting that decides whether showing the pane imports by itself or offers the
// load panel. It has to be set before the pane is shown.
void setAutoload (bool on)
{
    getSettingsManager()->setValueOf (KestruneSettingsProvider::autoloadITunes, PropertyValue (on), true);
}

/** Notes every "iTunes Import" window that exists while the message loop runs. */
class ImportWindowWatcher : private juce::Timer
{
public:
    // The timer ticks on the message loop, so a window that comes and goes within one message, or
    // between two ticks, can escape the watcher.
    ImportWindowWatcher() { startTimer (2); }
    ~ImportWindowWatcher() override { stopTimer(); }

    int windowsSeen() const { return seen.size(); }
    bool anyMapped() const { return mapped; }

private:
    void timerCallback() override
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->getName() == "iTunes Import")
            {
                // Stored as bare addresses that are compared but never followed, since a window
                // may be deleted while its entry stays. A window that lives over several ticks
                // counts once.
                seen.addIfNotAlreadyThere (w);
                // Stays true once set, even after the window has closed. A modal window counts
                // too, including one that is not the foremost.
                mapped = mapped || (w->isOnDesktop() && w->isShowing()) || w->isCurrentlyModal (false);
            }
    }

    juce::Array<void*> seen;
    bool mapped = false;
};

/** Stands in for the main window's "Import iTunes Library" command. */
class ImportCommand : public juce::ApplicationCommandTarget
{
public:
    ImportCommand()
    {
        // Registration comes first, so that a button can find the command, then this object is
        // made the target that performs it.
        getCommandManager()->registerAllCommandsForTarget (this);
        getCommandManager()->setFirstCommandTarget (this);
    }
    ~ImportCommand() override
    {
        // The manager must not keep a pointer to a destroyed target. Withdrawing the command
        // leaves the next test free to register its own.
        getCommandManager()->setFirstCommandTarget (nullptr);
        getCommandManager()->removeCommand (ITunesTreeViewRootComponent::importITunesLibraryCommand);
    }
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (ITunesTreeViewRootComponent::importITunesLibraryCommand); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Import iTunes Library", "Import iTunes Library", "General", 0);
    }
    // Does not look at the command id, as the target offers a single command.
    bool perform (const InvocationInfo&) override
    {
        ITunesManager::getInstance()->loadITunes();
        return true;
    }
};

// Gives each test a pane of 900 by 400 with an empty media library, an empty import queue and
// autoload on. A test writes its library file first and calls show() afterwards, because showing
// is what starts the import. Tests that need autoload off change it between the two.
class ITunesPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, while TearDown still runs.
        ASSERT_TRUE (itunestest::sampleMp3().existsAsFile()) << "lame could not make the sample MP3";
        ITunesMediaLibrary::getInstance()->clear();
        // The media library and the queue belong to singletons, so remains of an earlier test
        // would otherwise turn up in this pane's tree.
        dropQueue();
        setAutoload (true);
        pane = std::make_unique<ITunesPane> (new ITunesComponent());
        pane->setBounds (0, 0, 900, 400);
        pane->setVisible (true);
    }

    void TearDown() override
    {
        // The pane goes first, while the lists and media it may show still exist. Then the shared
        // state is emptied and autoload put back.
        pane.reset();
        dropQueue();
        ITunesMediaLibrary::getInstance()->clear();
        setAutoload (true);
    }

    static void dropQueue()
    {
        // Pending messages are delivered first, so a list still on its way is not missed. The loop
        // below relies on a deleted playlist leaving the queue.
        pump();
        while (auto* p = ITunesManager::getInstance()->getFrontPlaylistToAdd())
            delete p;
    }

    /** Tracks on the sample file (or on the files given), then the lists. */
    bool write (juce::Array<juce::var> lists, int numTracks = 5, const juce::StringArray& files = {})
    {
        juce::Array<juce::var> tracks;
        // Track ids start at 1 and file indexes at 0, so track 1 takes files[0]. When files are
        // given there must be at least numTracks of them, since a StringArray returns an empty
        // string beyond its end.
        for (int i = 1; i <= numTracks; ++i)
            tracks.add (track (i, files.isEmpty() ? itunestest::sampleMp3().getFullPathName() : files[i - 1]));
        return itunestest::writeLibrary (home.libraryFile(), tracks, lists);
    }

    /** Delivers what was posted so far and what that posts, a few rounds deep (the
        import's lists reach the tree through chained messages). */
    static void settle()
    {
        // A fatal assertion returns from this function only. The calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE (orvatest::deliverPosted (4)) << "the message thread never reached the marker";
    }

    void show()
    {
        pane->setState (Pane::Active);
        // The import's lists reach the tree as messages.
        settle();
    }

    void showAgain()
    {
        // Leaving the active state first makes the next activation a real change, so the pane goes
        // through its showing again.
        pane->setState (Pane::Minimised);
        show();
    }

    ITunesComponent& component() const { return *pane->getITunesComponent(); }
    ITunesTreeViewContainer& container() const { return *component().getTreeViewContainer(); }
    juce::TreeView& tree() const { return container().getTreeView(); }
    SearchFilter& filter() const { return *component().getSearchFilter(); }
    // Null as long as no list is shown, so tests check it before use where that can happen.
    ITunesPlaylistComponent* table() const { return component().activeTable(); }

    // Lists the rows from top to bottom. The root is no OrvaTreeViewItem and has no name to read
    // here, so it appears as "(root)", and a row of an unexpected type as "?" makes the comparison
    // fail visibly.
    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < tree().getNumRowsInTree(); ++i)
        {
            auto* item = tree().getItemOnRow (i);
            if (auto* row = dynamic_cast<OrvaTreeViewItem*> (item))
                names.add (row->getName());
            else
                names.add (dynamic_cast<ITunesTreeViewRootItem*> (item) != nullptr ? "(root)" : "?");
        }
        return names;
    }

    /** The root row's component, which the tree view made. */
    ITunesTreeViewRootComponent* rootComponent() const
    {
        // A depth-first search that returns the first match. It is a std::function because the
        // lambda has to call itself by name.
        std::function<ITunesTreeViewRootComponent*(juce::Component&)> find = [&] (juce::Component& c) -> ITunesTreeViewRootComponent*
        {
            if (auto* root = dynamic_cast<ITunesTreeViewRootComponent*> (&c))
                return root;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        return find (tree());
    }

    // Looks at the first selected item and gives -1 when there is none, which no real row number
    // can equal.
    int selectedTreeRow() const
    {
        auto* item = tree().getSelectedItem (0);
        return item != nullptr ? item->getRowNumberInTree() : -1;
    }

    // The second argument deselects the other items first, so one row is left selected. The row
    // must exist, since the tree returns null beyond its last one.
    void selectTreeRow (int row) const { tree().getItemOnRow (row)->setSelected (true, true); }

    // The "(none)" answer keeps wait conditions and failure messages usable while no table is
    // shown.
    juce::String shownListName() const { return table() != nullptr ? table()->getTableModel()->getFriendlyName() : "(none)"; }

    // Declared before the pane and so destroyed after it, which keeps the temporary home in place
    // for as long as a pane can look for its library file.
    itunestest::ScopedHome home;
    std::unique_ptr<ITunesPane> pane;
};
} // namespace

TEST_F (ITunesPaneTest, AnImportFillsTheTreeAndShowsTheLibrarySelected)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }), playlist ("Empty", {}) }));
    EXPECT_EQ (component().getContentComponent(), nullptr) << "nothing before the pane is shown";
    show();

    EXPECT_EQ (rowNames(), (juce::StringArray { "(root)", "Library", "Warm-up", "Empty" }));
    EXPECT_EQ (selectedTreeRow(), 1);
    EXPECT_EQ (shownListName(), "Library");
    EXPECT_EQ (component().getContentComponent(), &container());
    EXPECT_EQ (container().getLayout().getContentComponent(), table());
    EXPECT_TRUE (filter().isVisible());
    EXPECT_EQ (pane->getSpecialComponent(), &filter());
    // The label is waited for rather than read once, since its count can arrive after the lists
    // themselves.
    EXPECT_TRUE (waitUntil ([&] { return pane->getInfosLabel()->getText() == "Library (5 medias)"; }))
        << pane->getInfosLabel()->getText();
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 5);
    // The pane's 900 by 400 less 2 at each side, 28 at the top and 2 at the bottom leaves 896 by
    // 370. Another 2 all round gives 892 by 366.
    EXPECT_EQ (component().getContentComponent()->getBounds(), juce::Rectangle<int> (2, 2, 892, 366));

    // Rows: the root 24 high with its own component, the lists at the framework's height.
    EXPECT_EQ (tree().getItemOnRow (0)->getItemHeight(), 24);
    EXPECT_EQ (tree().getItemOnRow (1)->getItemHeight(), 20);
    EXPECT_EQ (tree().getIndentSize(), 15);
    EXPECT_TRUE (tree().isRootItemVisible());

    // Showing again with a list shown does not import again.
    ITunesMediaLibrary::getInstance()->clear();
    showAgain();
    EXPECT_EQ (ITunesMediaLibrary::getInstance()->getMediaCount(), 0);
    EXPECT_EQ (shownListName(), "Library");
}

TEST_F (ITunesPaneTest, ASecondImportLeavesOnlyItsListsAndSelectsTheFirst)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }) }));
    show();
    // Moves away from the first list, so that the selection of row 1 after the second import
    // cannot be a leftover.
    selectTreeRow (2);
    ASSERT_EQ (shownListName(), "Warm-up");

    // The new file shares no list name with the old one, so any list that survived would show up
    // in the row names.
    ASSERT_TRUE (write ({ playlist ("All", idsFrom (1, 4)), playlist ("Late", { 2 }), playlist ("Later", { 4, 2 }) }, 4));
    // Has to exist before the click, as the reload button reaches the import through this command.
    ImportCommand command;
    auto* root = rootComponent();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getHeight(), 24);
    // The button starts 50 pixels from the right edge and is 45 wide, which leaves a margin of 5.
    EXPECT_EQ (root->getReloadButton().getBounds(), juce::Rectangle<int> (root->getWidth() - 50, 4, 45, 16));
    root->getReloadButton().triggerClick();
    // The click and the import run behind messages. Waiting for the first new list comes before
    // settling, which then delivers the lists that follow it.
    ASSERT_TRUE (waitUntil ([&] { return shownListName() == "All"; }));
    settle();

    EXPECT_EQ (rowNames(), (juce::StringArray { "(root)", "All", "Late", "Later" }));
    EXPECT_EQ (selectedTreeRow(), 1);
    EXPECT_EQ (shownListName(), "All");
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 4);
    EXPECT_EQ (container().getLayout().getContentComponent(), table());
}

TEST_F (ITunesPaneTest, EachListKeepsItsOwnSearch)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }) }));
    show();
    // Sets the criterion before the text and then calls the component's handler directly, so the
    // rows are filtered by the time the lambda returns.
    const auto search = [this] (const juce::String& text, int criterion)
    {
        filter().setCriteria (criterion);
        filter().setText (text);
        component().filterTextChanged (text);
    };

    search ("Track 2", 2);
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 1);

    // Selecting the other list must swap in its own search state: empty text, the first criterion
    // and both of its tracks, although the library is still filtered to one.
    selectTreeRow (2);
    EXPECT_EQ (filter().getText(), "");
    EXPECT_EQ (filter().getSelectedId(), 1) << "a list never searched: All";
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 2);
    search ("Track 3", 1);
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 1);

    // Going back restores the text and the criterion together, and the filtered row count with
    // them.
    selectTreeRow (1);
    EXPECT_EQ (filter().getText(), "Track 2");
    EXPECT_EQ (filter().getSelectedId(), 2);
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 1);

    // A criterion change filters the shown list only.
    filter().getComboBox()->setSelectedId (3, juce::sendNotificationSync); // Artist: none holds it
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 0);
    // The criterion change left the library with no rows, but this list keeps its text and its one
    // match.
    selectTreeRow (2);
    EXPECT_EQ (filter().getText(), "Track 3");
    EXPECT_EQ (table()->getTableModel()->getNumRows(), 1);
}

TEST_F (ITunesPaneTest, WithoutAutoloadTheLoadPanelShowsUntilItsButtonImports)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }) }));
    // Turns off what SetUp turned on. The library file exists, so it is the setting and not a
    // missing file that brings up the panel.
    setAutoload (false);
    ImportCommand command;
    show();

    auto* panel = dynamic_cast<ITunesLoadingComponent*> (component().getContentComponent());
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (filter().isVisible());
    EXPECT_EQ (pane->getInfosLabel()->getText(), "iTunes");
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (2, 2, 892, 366));
    EXPECT_EQ (ITunesMediaLibrary::getInstance()->getMediaCount(), 0);

    // Shown again: a new panel replaces the first.
    showAgain();
    auto* second = dynamic_cast<ITunesLoadingComponent*> (component().getContentComponent());
    ASSERT_NE (second, nullptr);
    // The number of children shows that the first panel did not stay behind. Comparing the two
    // pointers would prove little, since a new panel may get the address of a deleted one.
    EXPECT_EQ (component().getNumChildComponents(), 2) << "the tree (hidden behind) and one panel";

    second->getButton().triggerClick();
    // A table appears once a list has been imported and selected, so it marks the moment when the
    // panel can be expected to have given way.
    ASSERT_TRUE (waitUntil ([&] { return table() != nullptr; }));
    settle();
    EXPECT_EQ (rowNames(), (juce::StringArray { "(root)", "Library", "Warm-up" }));
    EXPECT_EQ (component().getContentComponent(), &container());
    EXPECT_TRUE (filter().isVisible());
    EXPECT_EQ (shownListName(), "Library");
}

// The mend: a missing library file used to start the import job, whose window showed at
// every showing of the pane before the job found no file.
TEST_F (ITunesPaneTest, WithoutALibraryFileTheMissingPanelShowsAndNoImportWindow)
{
    // Guards the premise: with a library file present an import window would be legitimate.
    ASSERT_FALSE (home.libraryFile().exists());
    // Must be running before the first showing, or a window opened at once could be gone before
    // anyone looks.
    ImportWindowWatcher watcher;
    show();
    showAgain();
    // Gives the 2 ms timer more turns of the message loop after the second showing, and lets a
    // late window appear.
    pump (60);

    EXPECT_EQ (watcher.windowsSeen(), 0);
    EXPECT_FALSE (watcher.anyMapped());
    EXPECT_NE (dynamic_cast<ITunesMissingComponent*> (component().getContentComponent()), nullptr);
    EXPECT_FALSE (filter().isVisible());
    EXPECT_EQ (rowNames(), (juce::StringArray { "(root)" }));
    EXPECT_EQ (pane->getInfosLabel()->getText(), "iTunes");
}

TEST_F (ITunesPaneTest, AFileGoneAfterAnImportEmptiesTheTreeForTheMissingPanel)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)) }));
    show();
    ASSERT_EQ (shownListName(), "Library");
    // The first import has filled the tree by now, so the next load must clear out old lists as
    // well as bring up the panel.
    ASSERT_TRUE (home.libraryFile().deleteFile());

    ImportWindowWatcher watcher;
    // Called straight on the manager, so no import command needs to be registered in this test.
    ITunesManager::getInstance()->loadITunes(); // "Reload"
    settle();

    EXPECT_EQ (watcher.windowsSeen(), 0);
    EXPECT_NE (dynamic_cast<ITunesMissingComponent*> (component().getContentComponent()), nullptr);
    EXPECT_EQ (rowNames(), (juce::StringArray { "(root)" }));
    // Both the active table and the layout's content must be null, so that nothing still refers to
    // the table of a removed list.
    EXPECT_EQ (table(), nullptr);
    EXPECT_EQ (container().getLayout().getContentComponent(), nullptr);
}

TEST_F (ITunesPaneTest, BrowsingTheTableClearsPastItsEndsAndTheTreeWraps)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }), playlist ("Empty", {}) }));
    show();
    ASSERT_EQ (table()->getTableModel()->getNumRows(), 5);

    struct Step
    {
        int selected; // -1: none
        bool forward;
        int step, expected; // -1: none selected
    };
    // With a selection the target is the row plus or minus the step, and a target outside 0 to 4
    // clears the selection: 1 + 9 = 10 selects nothing. Without one, next counts from -1, so a
    // step of 1 gives row 0, and previous counts from 5, so a step of 1 gives row 4 and a step of
    // 5 gives row 0.
    const Step steps[] = {
        { -1, false, 1, 4 }, { -1, true, 1, 0 }, { 4, true, 1, -1 }, { 0, false, 1, -1 },
        { 2, true, 2, 4 },   { 2, false, 2, 0 }, { 1, true, 9, -1 },  { -1, false, 5, 0 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.selected) + (s.forward ? " next " : " previous ") + juce::String (s.step));
        // The starting point is set afresh for every step, so no case depends on where the one
        // before it ended.
        if (s.selected < 0)
            table()->deselectAllRows();
        else
            table()->selectRow (s.selected);
        s.forward ? pane->next (s.step) : pane->previous (s.step);
        EXPECT_EQ (table()->getSelectedRow (0), s.expected);
        // Browsing has to replace the selection and not extend it, so more than one selected row
        // is an error even when the first is right.
        EXPECT_LE (table()->getNumSelectedRows(), 1);
    }

    // On the last row, next clears; the next one selects row 0.
    table()->selectRow (4);
    pane->next (1);
    EXPECT_EQ (table()->getNumSelectedRows(), 0);
    pane->next (1);
    EXPECT_EQ (table()->getSelectedRow (0), 0);

    // The tree: the root row takes part; selecting it keeps the shown table.
    selectTreeRow (3);
    pane->forth();
    EXPECT_EQ (selectedTreeRow(), 0);
    EXPECT_EQ (shownListName(), "Empty");
    pane->back();
    EXPECT_EQ (selectedTreeRow(), 3);
    pane->back();
    EXPECT_EQ (selectedTreeRow(), 2);
    EXPECT_EQ (shownListName(), "Warm-up");
    // Without a selection both directions land on the root row, unlike the table, where previous
    // starts from the end.
    tree().clearSelectedItems();
    pane->back();
    EXPECT_EQ (selectedTreeRow(), 0);
    tree().clearSelectedItems();
    pane->forth();
    EXPECT_EQ (selectedTreeRow(), 0);

    // select() does nothing here.
    table()->selectRow (1);
    pane->select();
    EXPECT_EQ (selectedTreeRow(), 0);
    EXPECT_EQ (table()->getSelectedRow (0), 1);
    EXPECT_EQ (pane->getBrowsableName(), "ITunes");
}

TEST_F (ITunesPaneTest, BrowsingWithoutAShownTableDoesNothing)
{
    setAutoload (false);
    show();
    // The calls that follow are about a missing table, so the test stops here if one is shown
    // after all.
    ASSERT_EQ (table(), nullptr);
    pane->next (1);
    pane->previous (1);
    pane->selectA();
    pane->forth(); // the root row alone
    EXPECT_EQ (selectedTreeRow(), 0);
    // A load that found no track must not start the waiting time either, or the next real load
    // would be refused.
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));
}

TEST_F (ITunesPaneTest, ALanguageChangeRetranslatesTitlesButNotTheTooltipOrTheRootText)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)) }));
    show();
    // A component of its own, outside the tree, with a known width: 180 - 50 = 130 for the
    // button's x.
    ITunesTreeViewRootComponent root;
    root.setBounds (0, 0, 180, 24);
    EXPECT_EQ (root.getReloadButton().getBounds(), juce::Rectangle<int> (130, 4, 45, 16));
    EXPECT_EQ (root.getReloadButton().getTooltip(), "Reload iTunes library");

    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::german, true);
    EXPECT_EQ (table()->getHeader().getColumnName (3), "Interpret");
    // Still in English under the German setting, while the column title has changed.
    EXPECT_EQ (root.getReloadButton().getTooltip(), "Reload iTunes library");
    // Compares the part before the first space, so the count in brackets behind the list name does
    // not matter.
    EXPECT_EQ (pane->getInfosLabel()->getText().upToFirstOccurrenceOf (" ", false, false), "Library");
    // Restores the shared setting and shows that the titles follow it back.
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::english, true);
    EXPECT_EQ (table()->getHeader().getColumnName (3), "Artist");
    EXPECT_EQ (root.getReloadButton().getButtonText(), "Reload");
    EXPECT_EQ (filter().getTextEditor()->getTextToShowWhenEmpty(), "Search filter");
}

//==============================================================================
class ITunesGuardTest : public ITunesPaneTest
{
protected:
    void SetUp() override
    {
        ITunesPaneTest::SetUp();
        session = std::make_unique<SessionComponent>();
        // Every track gets a file of its own here, so the location found on a deck tells which row
        // was loaded. With the one sample file of the other tests all rows would look alike.
        for (int i = 1; i <= 3; ++i)
        {
            auto file = folder.getChildFile ("tone" + juce::String (i) + ".mp3");
            ASSERT_TRUE (fixtures::encodeTone (file, 2, 1.0)) << "lame";
            files.add (file.getFullPathName());
        }
        ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 3)) }, 3, files));
        // The session exists before the pane is shown and tracks are loaded, since the loads go to
        // its decks.
        show();
        ASSERT_NE (table(), nullptr);
        // The guard is shared by the process, so a load in an earlier test could still block the
        // first one here.
        ASSERT_TRUE (clearGuard());
    }

    void TearDown() override
    {
        // Waits out the last load for the benefit of the next test, then drops the session before
        // the base class clears the pane and the libraries.
        clearGuard();
        session.reset();
        ITunesPaneTest::TearDown();
    }

    static bool clearGuard()
    {
        // The focused deck is held back by a load on any deck, so once it is free the others are
        // free too.
        return waitUntil ([] { return ! MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::focusedDeck); });
    }

    // A deck without media has the id 0 and gives an empty string. Otherwise the path comes from
    // the media library, so it can be compared with a row's file.
    static juce::String onDeck (Player* deck)
    {
        return deck->getMedia() == 0 ? juce::String() : OrvaMediaLibrary::getInstance()->getMediaPropertyValue (deck->getMedia(), "Location");
    }

    juce::String fileOfRow (int row) const { return table()->getTableModel()->element (row)->getLocation(); }

    fixtures::TemporaryFolder folder { "tarsk-itunes-pane" };
    juce::StringArray files;
    std::unique_ptr<SessionComponent> session;
};

TEST_F (ITunesGuardTest, TheSelectedTrackLoadsOncePer400MsPerDeck)
{
    // No row is selected yet. The check of the guard after it shows that a load of nothing leaves
    // deck A free, so the next one is not refused.
    pane->selectA();
    EXPECT_EQ (onDeck (getPlayer (0)), "") << "nothing selected: nothing loads";
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));

    table()->selectRow (0);
    pane->selectA();
    EXPECT_EQ (onDeck (getPlayer (0)), fileOfRow (0));
    EXPECT_TRUE (files.contains (fileOfRow (0)));

    table()->selectRow (1);
    // Comes within 400 ms of the load of row 0, so the deck must keep that file although row 1 is
    // now selected.
    pane->selectA();
    EXPECT_EQ (onDeck (getPlayer (0)), fileOfRow (0)) << "refused within 400 ms";
    // Deck B has its own waiting time and accepts the row that deck A has just refused.
    pane->selectB();
    EXPECT_EQ (onDeck (getPlayer (1)), fileOfRow (1));
    table()->selectRow (2);
    // Row 2 has not been loaded on either deck so far, so the inequality holds whichever deck has
    // the focus.
    pane->selectFocus();
    EXPECT_NE (onDeck (getFocusedPlayer()), fileOfRow (2)) << "the focused deck waits for every load";

    ASSERT_TRUE (clearGuard());
    pane->selectFocus();
    EXPECT_EQ (onDeck (getFocusedPlayer()), fileOfRow (2));
    table()->selectRow (0);
    // Row 0 is refused, so deck B keeps what it held before: with the focus on the other deck that
    // is row 1, loaded earlier.
    pane->selectB();
    EXPECT_EQ (onDeck (getPlayer (1)), fileOfRow (1)) << "a focused load blocks both decks";
}

TEST_F (ITunesPaneTest, ThePanePaintsTheTreeBesideTheShownTable)
{
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }) }));
    show();
    // Taken from the component itself, so the pixels can be checked without a window on a desktop.
    const auto shot = pane->createComponentSnapshot (pane->getLocalBounds(), false);

    // The pane's content from (2, 28), the iTunes component's from (2, 2) in it: the tree
    // column 20 % of 892 (178) from x 4, the table beside it after the one-pixel bar.
    const int top = 28 + 2, treeX = 4;
    const juce::Colour background (209, 215, 226);
    EXPECT_EQ (shot.getPixelAt (treeX + 100, top + 200), background) << "below the tree's rows";
    // The library row below the 24-pixel root row, indented by two steps of 15.
    EXPECT_EQ (shot.getPixelAt (treeX + 30, top + 24 + 10), juce::Colour (69, 128, 200)) << "the selected row's left line";
    const auto gradient = shot.getPixelAt (treeX + 32, top + 24 + 1);
    // The row is painted with a gradient, so the blue part is checked within a tolerance and not
    // exactly.
    EXPECT_NEAR (gradient.getBlue(), 214, 8);
    EXPECT_EQ (shot.getPixelAt (treeX + 150, top + 24 + 20 + 10), background) << "an unselected row";

    // The tree starts at x 4, is 178 wide and is followed by the bar of one pixel, so the table
    // starts at 183.
    const int tableX = treeX + 178 + 1;
    EXPECT_EQ (table()->getScreenBounds().getX() - pane->getScreenBounds().getX(), tableX);
    // Rows under the 18-pixel header: the model's stripes, row 0 pale blue.
    EXPECT_EQ (shot.getPixelAt (tableX + 300, top + 18 + 8), juce::Colour (241, 245, 250));
    // One row further down: the header's 18 pixels, a first row of 17, then 8 into the second row.
    // Both samples lie near the middle of their stripe.
    EXPECT_EQ (shot.getPixelAt (tableX + 300, top + 18 + 17 + 8), juce::Colours::white);
}

TEST_F (ITunesPaneTest, AClickOnAListRowOnTheDesktopShowsItsTable)
{
    // Native mouse handling needs a peer, and a peer needs a display, so the test is skipped
    // without one.
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE (write ({ playlist ("Library", idsFrom (1, 5)), playlist ("Warm-up", { 3, 1 }) }));
    pane->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    pane->setTopLeftPosition (100, 100);
    show();
    // Gives the window system time to map and place the window before the click is aimed at it.
    pump (200);
    ASSERT_EQ (shownListName(), "Library");

    auto* peer = pane->getPeer();
    ASSERT_NE (peer, nullptr);
    // The position is relative to the tree view's own corner, and is then converted to the pane,
    // because the peer expects coordinates within its component.
    const auto area = tree().getItemOnRow (2)->getItemPosition (true);
    const auto at = pane->getLocalPoint (&tree(), area.getCentre()).toFloat();
    const auto now = juce::Time::getMillisecondCounter();
    using Source = juce::MouseInputSource;
    // A move without buttons, a press and a release, in that order and with rising times, make one
    // click on the row. The empty modifiers of the last event are what releases the button.
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, {}, Source::defaultPressure, Source::defaultOrientation, now);
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier, Source::defaultPressure,
                            Source::defaultOrientation, now + 1);
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, {}, Source::defaultPressure, Source::defaultOrientation, now + 2);

    // The table may change through messages after the release, so it is waited for, with up to ten
    // seconds for a slow display.
    EXPECT_TRUE (waitUntil ([&] { return shownListName() == "Warm-up"; }, 10000)) << shownListName();
    EXPECT_EQ (selectedTreeRow(), 2);
    pane->removeFromDesktop();
}
