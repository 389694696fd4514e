// The Collection pane: browsing with wrap-around over the rows shown, its label, the
// search box driving the table, and loads onto the session's real decks under the
// shared 400 ms guard.

#include <gtest/gtest.h>

#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_CollectionPane.h"
#include "orva/ui/media/orva_SearchFilter.h"
#include "support/EncodedAudioFixtures.h"
#include "support/browser_BrowserFixtures.h"
#include "support/shell_ShellEnvironment.h"

using namespace orva;
using browsertest::BrowserTest;
using browsertest::pump;
using browsertest::waitUntil;

namespace
{
// gtest takes ownership of the registered environment and deletes it itself, so this pointer must
// not be deleted. Registering from a static initialiser puts it in place before the first test
// runs.
const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

// Builds one pane per test and keeps no pointer of its own to the CollectionComponent: the table
// and the filter are reached through the pane, so neither may be used once the pane is reset.
class PaneTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        pane = std::make_unique<CollectionPane> (new CollectionComponent());
        // The label test depends on this width: a search box at x 641 with width 257 ends at 898,
        // two pixels short of 900.
        pane->setBounds (0, 0, 900, 400);
        pane->setVisible (true);
    }

    void TearDown() override
    {
        pane.reset();
        BrowserTest::TearDown();
    }

    CollectionTableComponent& table() const { return *pane->getCollectionComponent()->getTable(); }
    SearchFilter& filter() const { return *pane->getCollectionComponent()->getSearchFilter(); }

    // Applies a search at once. The criterion goes in first so that the text is matched under it,
    // and the direct filterTextChanged call spares the tests the wait for the box's delayed
    // notice.
    void search (const juce::String& text, int criterion)
    {
        filter().setCriteria (criterion);
        filter().setText (text);
        pane->getCollectionComponent()->filterTextChanged (text);
    }

    std::unique_ptr<CollectionPane> pane;
};
} // namespace

TEST_F (PaneTest, BrowsingWrapsAtBothEnds)
{
    addTracks (10);
    struct Row
    {
        int selected;
        bool forward;
        int step, expected;
    };
    // With ten rows the target is the sum modulo 10: 3 + 25 = 28 gives 8, and 3 - 25 = -22 gives 8
    // as well. No selection is a case of its own: stepping back from -1 must give 9, where plain
    // arithmetic would give 8.
    const Row rows[] = {
        { 9, true, 1, 0 },  { 0, false, 1, 9 }, { 3, false, 25, 8 }, { 3, true, 25, 8 },
        { -1, true, 1, 0 }, { -1, false, 1, 9 }, { 4, true, 1, 5 },  { 4, false, 10, 4 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.selected) + (row.forward ? " next " : " previous ") + juce::String (row.step));
        if (row.selected < 0)
            table().deselectAllRows();
        else
            table().selectRow (row.selected);
        row.forward ? pane->next (row.step) : pane->previous (row.step);
        EXPECT_EQ (table().getSelectedRow(), row.expected);
        // A step replaces the selection and does not extend it.
        EXPECT_EQ (table().getNumSelectedRows(), 1);
    }
}

TEST_F (PaneTest, BrowsingCyclesThroughTheShownRowsOnly)
{
    addTracks (10);
    search ("Cyd", 3); // tracks 3, 6 and 9
    ASSERT_EQ (pane->getCollectionComponent()->getModel()->getNumRows(), 3);
    juce::StringArray seen;
    // Four steps over three rows: the first starts from no selection, the fourth has to wrap.
    for (int i = 0; i < 4; ++i)
    {
        pane->next (1);
        // The selected row is an index into the filtered rows, so the name has to come from the
        // model and not from a position in the library.
        seen.add (pane->getCollectionComponent()->getModel()->element (table().getSelectedRow())->getPropertyValue ("Name"));
    }
    EXPECT_EQ (seen, juce::StringArray ({ "Track 3", "Track 6", "Track 9", "Track 3" }));

    search ({}, 3);
    table().deselectAllRows();
    EXPECT_EQ (pane->getCollectionComponent()->getModel()->getNumRows(), 10);
    pane->next (1); // nothing selected: the first row
    EXPECT_EQ (table().getSelectedRow(), 0);
}

TEST_F (PaneTest, TheLabelCountsTheRowsShown)
{
    EXPECT_EQ (pane->getInfosLabel()->getText(), "Collection") << "before any change";
    addTracks (10);
    // The rows follow an import asynchronously, hence the wait. The searches below change the
    // label before they return and are checked directly.
    ASSERT_TRUE (waitUntil ([&] { return pane->getInfosLabel()->getText() == "Collection (10 medias)"; }));
    search ("Track 10", 2);
    EXPECT_EQ (pane->getInfosLabel()->getText(), "Collection (1 media)");
    search ("nowhere", 2);
    EXPECT_EQ (pane->getInfosLabel()->getText(), "Collection");
    EXPECT_EQ (filter().getTextEditor()->getTextToShowWhenEmpty(), "Search filter");
    EXPECT_EQ (pane->getSpecialComponent(), &filter());
    EXPECT_EQ (filter().getParentComponent(), pane.get());
    // The x position follows from the label: 40 + 599 = 639, and a gap of 2 gives 641.
    EXPECT_EQ (filter().getBounds(), juce::Rectangle<int> (641, 2, 257, 24)) << "Minimised: x0 40, the label 599 wide";
}

TEST_F (PaneTest, TheSearchBoxNarrowsAndRebuildsTheRows)
{
    addTracks (10);
    const auto rows = [this] { return pane->getCollectionComponent()->getModel()->getNumRows(); };
    search ("Track 1", 2); // Track 1 and Track 10 by name
    EXPECT_EQ (rows(), 2);
    // The text stays "Track 1" while only the criterion changes, so the combo box alone must run
    // the filter again.
    filter().getComboBox()->setSelectedId (3, juce::sendNotificationSync); // Artist: no artist holds it
    EXPECT_EQ (rows(), 0);
    filter().getComboBox()->setSelectedId (1, juce::sendNotificationSync); // All: rebuilt from every medium
    EXPECT_EQ (rows(), 2);

    // A key, then a criterion change before the key's notice: the notice still comes, and
    // the rows end as the text under the new criterion gives them.
    filter().getTextEditor()->setText ("Cyd", false);
    // Called by hand because setText with false sends no change message of its own.
    filter().textEditorTextChanged (*filter().getTextEditor());
    filter().getComboBox()->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rows(), 3);
    // Three times the delay, so that the pending notice has run before the rows are checked a
    // second time.
    pump (SearchFilter::noticeDelayMs * 3);
    EXPECT_EQ (rows(), 3);
    EXPECT_EQ (pane->getCollectionComponent()->getModel()->getFilterString(), "Cyd");
    EXPECT_EQ (pane->getCollectionComponent()->getModel()->getFilterCriteria(), 3);
}

//==============================================================================
class GuardTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        session = std::make_unique<SessionComponent>();
        for (int i = 1; i <= 3; ++i)
        {
            auto file = folder.getChildFile ("tone" + juce::String (i) + ".mp3");
            ASSERT_TRUE (fixtures::encodeTone (file, 2, 1.0)) << "lame";
            juce::StringPairArray values;
            values.set (PropertyNames::name, "Tone " + juce::String (i));
            insert (file.getFullPathName(), 100 + i, values);
        }
        // An empty text under criterion 1 lists all three tones, whatever filter was in force
        // before.
        model->searchFilterChanged ({}, 1);
        ASSERT_TRUE (waitUntil ([this] { return model->getNumRows() == 3; }));
        // The guard's timers are static and outlive a test, so a load made by an earlier one could
        // still block the first load here.
        ASSERT_TRUE (clearGuard());
    }

    void TearDown() override
    {
        // Lets the timers run out first, then releases the session, and leaves the pane and the
        // library to the base class.
        clearGuard();
        session.reset();
        PaneTest::TearDown();
    }

    // Asking for the focused deck is enough: a load onto either deck blocks it too, so it is the
    // last to come free.
    static bool clearGuard()
    {
        return waitUntil ([] { return ! MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::focusedDeck); });
    }

    int idOfRow (int row) const { return model->element (row)->getID(); }
    // The id of the medium on a deck, 0 while the deck is empty.
    static int onDeck (unsigned deck) { return getPlayer (deck)->getMedia(); }

    // Declared before the session and so destroyed after it: the tone files outlast the decks that
    // have them loaded.
    fixtures::TemporaryFolder folder { "tarsk-collection-pane" };
    std::unique_ptr<SessionComponent> session;
};

TEST_F (GuardTest, ALoadBlocksItsDeckAndTheFocusedDeckFor400Ms)
{
    pane->selectA();
    EXPECT_EQ (onDeck (0), 0) << "nothing selected: nothing loads";
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));

    table().selectRow (0);
    pane->selectA();
    EXPECT_EQ (onDeck (0), idOfRow (0));
    EXPECT_TRUE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));
    EXPECT_TRUE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::focusedDeck));
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckB));

    // At once again with another row: refused; deck B still loads.
    table().selectRow (1);
    pane->selectA();
    EXPECT_EQ (onDeck (0), idOfRow (0));
    pane->selectB();
    EXPECT_EQ (onDeck (1), idOfRow (1));
    pane->selectFocus();
    // Row 1 is selected here, so finding row 0 shows that the load was refused and that the focus
    // lies on deck A.
    EXPECT_EQ (getFocusedPlayer()->getMedia(), idOfRow (0)) << "the focused deck waits for every load";

    // Once the timers ran out, deck A loads again; the selection stays on the loaded row.
    ASSERT_TRUE (clearGuard());
    table().selectRow (2);
    pane->selectA();
    EXPECT_EQ (onDeck (0), idOfRow (2));
    EXPECT_EQ (table().getSelectedRow(), 2);
}

TEST_F (GuardTest, AFocusedLoadBlocksBothDecksAndTheTimersAreSharedByPanes)
{
    table().selectRow (1);
    pane->selectFocus();
    EXPECT_EQ (getFocusedPlayer()->getMedia(), idOfRow (1));
    table().selectRow (2);
    pane->selectA();
    pane->selectB();
    // Checked as "not row 2" because the test does not fix which deck has the focus.
    EXPECT_NE (onDeck (0), idOfRow (2));
    EXPECT_NE (onDeck (1), idOfRow (2));

    // Another pane's guard shares the timers: blocked while this pane's load is recent.
    ASSERT_TRUE (clearGuard());
    // Row 2 is still selected and goes onto deck B, which starts the timers of deck B and of the
    // focused deck but not that of deck A.
    pane->selectB();
    struct OtherPane : MediaOpenOverloadGuard
    {
    } other;
    // openGuarded reports a refusal by returning false, and the deck keeps what it had.
    EXPECT_FALSE (other.openGuarded (MediaOpenOverloadGuard::deckB, model->element (0)->getLocation()));
    EXPECT_NE (onDeck (1), idOfRow (0));
    EXPECT_TRUE (other.openGuarded (MediaOpenOverloadGuard::deckA, model->element (0)->getLocation()));
    EXPECT_EQ (onDeck (0), idOfRow (0));
}
