// The Explorer pane over a temporary home folder filled at test time: what it lists,
// the moves and folder toggles (presses handed to the tree itself, so they work with no
// window at all), back and forth, the drag description of a clicked row, loads onto the
// session's real decks on JACK's dummy server (an orvatest::JackDummyServer of its own,
// under the "jack" lock) under the guard shared with the Collection pane, and, on a
// display, where the keyboard focus ends.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_CollectionPane.h"
#include "orva/ui/media/orva_ExplorerComponent.h"
#include "orva/ui/media/orva_ExplorerPane.h"
#include "support/EncodedAudioFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/orvatest_JackAudioDevice.h"
#include "support/shell_ShellEnvironment.h"
#include "support/ui_MouseEvents.h"

using namespace orva;
using browsertest::BrowserTest;
using browsertest::pump;
using browsertest::waitUntil;

namespace
{
// GoogleTest takes ownership of the environment, so it is never deleted here. Registering it from
// a static initialiser puts it in place before the tests run.
const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);
const orvatest::StandaloneForDisplay standalone;

// One name to create in the home folder, whether to create it as a folder, and whether the pane
// must show it. The expected row count and names are derived from these entries, so a new entry
// needs no other number changed.
struct Entry
{
    const char* name;
    bool folder;
    bool listed;
};

// The home folder's entries: every folder, the nine audio patterns and the two playlist
// patterns in any case, nothing else.
const Entry homeEntries[] = {
    { "Alpha", true, true },      { "Beta", true, true },       { "A.MP3", false, true },
    { "b.mp3", false, true },     { "c.m4a", false, true },     { "d.AAC", false, true },
    { "e.mp4", false, true },     { "f.Wav", false, true },     { "g.aif", false, true },
    { "h.AIFF", false, true },    { "i.flac", false, true },    { "j.ogg", false, true },
    { "k.m3u", false, true },     { "l.PLS", false, true },     { "tone1.wav", false, true },
    { "tone2.wav", false, true }, { "notes.txt", false, false }, { "cover.jpg", false, false },
    { "song.mp3.bak", false, false }, { "mp3", false, false },  { "m.wma", false, false },
};

// Points HOME at a temporary folder, fills it and only then builds the pane, because the pane
// takes its starting root from there. The tests drive the pane's methods and read the result from
// the tree and browser underneath, looking rows up by file name.
class ExplorerTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Copied into a string at once, because the pointer getenv returns may no longer hold the
        // old value after setenv.
        if (const char* home = std::getenv ("HOME"))
            previousHome = std::string (home);
        ::setenv ("HOME", home.getFolder().getFullPathName().toRawUTF8(), 1);

        // The files made here hold a single "x", which is enough for a listing that goes by name.
        // The two tones are left out because they need real audio.
        for (const auto& entry : homeEntries)
        {
            const auto file = home.getChildFile (entry.name);
            if (entry.folder)
                ASSERT_TRUE (file.createDirectory());
            else if (! juce::String (entry.name).startsWith ("tone"))
                ASSERT_TRUE (file.replaceWithText ("x"));
        }
        // These are valid WAV files, since the deck tests load them and not just list them.
        for (const auto* name : { "tone1.wav", "tone2.wav" })
            ASSERT_TRUE (fixtures::writeWav (home.getChildFile (name), fixtures::makeTone (2, 22050, 44100.0), 44100.0));
        // One listed and one unlisted name inside Alpha show that the filter also applies below
        // the root.
        ASSERT_TRUE (home.getChildFile ("Alpha/inner.mp3").replaceWithText ("x"));
        ASSERT_TRUE (home.getChildFile ("Alpha/readme.txt").replaceWithText ("x"));
        ASSERT_TRUE (home.getChildFile ("Beta/deep.wav").replaceWithText ("x"));

        pane = std::make_unique<ExplorerPane>();
        pane->setBounds (0, 0, 600, 900); // every row of the home folder in view
        pane->setVisible (true);
        settle();
        // Both folders start closed, so their contents add no rows: 2 folders and 14 listed files
        // make 16 rows, while the other 5 entries stay out.
        ASSERT_EQ (tree().getNumRowsInTree(), numListed()) << names (tree().getRootItem()).joinIntoString (", ");
    }

    /** Until the root folder's listing is complete: the list's last notice rebuilds every
        row of the tree, so rows are looked up again after it, never kept. */
    void settle()
    {
        // The list can stop loading before its last notice has been delivered, so messages are
        // pumped for a while afterwards.
        ASSERT_TRUE (waitUntil ([this] { return ! tree().directoryContentsList.isStillLoading(); }));
        pump (100);
    }

    /** Until the folder's rows are the names given; its own list's last notice rebuilds them. */
    void waitForChildren (const juce::String& folder, const juce::StringArray& expected)
    {
        // The names are compared in sorted order, so expected must be sorted too. The item is
        // looked up afresh at each poll because a rebuild replaces it.
        ASSERT_TRUE (waitUntil ([&] { return names (itemNamed (folder)) == expected; })) << names (itemNamed (folder)).joinIntoString (", ");
        pump (100);
    }

    void TearDown() override
    {
        // The pane goes first, while its folder and HOME are still as it knew them. A HOME that
        // was not set before is unset again, not left as an empty string.
        pane.reset();
        if (previousHome)
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        BrowserTest::TearDown();
    }

    static int numListed()
    {
        int n = 0;
        for (const auto& entry : homeEntries)
            n += entry.listed ? 1 : 0;
        return n;
    }

    ExplorerComponent& explorer() const { return *pane->getExplorerComponent(); }
    juce::FileTreeComponent& tree() const { return *explorer().getFileTreeComponent(); }
    juce::FileBrowserComponent& browser() const { return *explorer().getFileBrowser(); }

    /** The file names of an item's children, sorted. */
    static juce::StringArray names (juce::TreeViewItem* item)
    {
        // A null item gives an empty list, so callers can pass a failed lookup straight in. The
        // tree's unique name for a file item is its full path, which is cut down to the file name
        // here.
        juce::StringArray list;
        for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
            list.add (juce::File (item->getSubItem (i)->getUniqueName()).getFileName());
        list.sort (false);
        return list;
    }

    juce::TreeViewItem* itemNamed (const juce::String& name) const
    {
        // Only rows now in the tree are searched, so an entry inside a closed folder gives null.
        // If two open folders held the same name, the upper row would win.
        for (int row = 0; row < tree().getNumRowsInTree(); ++row)
            if (auto* item = tree().getItemOnRow (row); juce::File (item->getUniqueName()).getFileName() == name)
                return item;
        return nullptr;
    }

    bool isOpen (const juce::String& name) const
    {
        // A missing row counts as closed, so a false result alone doesn't prove that the folder is
        // listed.
        auto* item = itemNamed (name);
        return item != nullptr && item->isOpen();
    }

    void selectEntry (const juce::String& name)
    {
        auto* item = itemNamed (name);
        ASSERT_NE (item, nullptr) << name;
        // The second argument deselects the other items first, which leaves exactly one selected.
        item->setSelected (true, true);
    }

    int selectedRow() const
    {
        // Row 0 is a valid selection, so -1 stands for none.
        auto* item = tree().getSelectedItem (0);
        return item != nullptr ? item->getRowNumberInTree() : -1;
    }

    juce::String selectedName() const { return tree().getSelectedFile().getFileName(); }

    fixtures::TemporaryFolder home { "tarsk-explorer-home" };
    std::optional<std::string> previousHome;
    std::unique_ptr<ExplorerPane> pane;
};
} // namespace

TEST_F (ExplorerTest, ItListsEveryFolderAndTheCollectionsFileTypesInAnyCase)
{
    EXPECT_EQ (pane->getName(), "Explorer");
    EXPECT_EQ (pane->getBrowsableName(), "Explorer");
    EXPECT_EQ (pane->getCommandId(), 0x20053);
    EXPECT_EQ (pane->getSpecialComponent(), nullptr);
    EXPECT_EQ (browser().getRoot(), home.getFolder()) << "it starts at home";
    EXPECT_EQ (explorer().getFileFilter().getDescription(), "Audio Files (*.mp3;*.m4a;*.aac;*.mp4;*.wav;*.aif;*.aiff;*.flac;*.ogg;;*.m3u;*.pls)");
    EXPECT_EQ (browser().getBounds(), explorer().getLocalBounds());

    // Both sides are sorted the same way with case respected, so this compares which names are
    // listed, not the order of the rows.
    juce::StringArray expected;
    for (const auto& entry : homeEntries)
        if (entry.listed)
            expected.add (entry.name);
    expected.sort (false);
    EXPECT_EQ (names (tree().getRootItem()), expected);
    // Looking up each entry by itself names the one that is wrong. "mp3" has no dot and
    // "song.mp3.bak" ends in something else, so neither matches a pattern although both contain
    // "mp3".
    for (const auto& entry : homeEntries)
    {
        auto* item = itemNamed (entry.name);
        EXPECT_EQ (item != nullptr, entry.listed) << entry.name;
        if (item != nullptr)
            EXPECT_EQ (item->mightContainSubItems(), entry.folder) << entry.name;
    }
}

TEST_F (ExplorerTest, NextAndPreviousMoveTheTreesSelectionByRows)
{
    // The moves stop at either end and don't wrap: with 16 rows last is 15, so five steps on from
    // row 13 end at 15, and five steps back from row 1 end at 0.
    const int last = tree().getNumRowsInTree() - 1;
    struct Move
    {
        int from;
        bool forward;
        int steps, to;
    };
    const Move moves[] = {
        { 0, true, 3, 3 }, { 3, false, 2, 1 }, { 1, false, 5, 0 }, { last - 2, true, 5, last }, { 4, true, 1, 5 },
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE (juce::String (move.from) + (move.forward ? " next " : " previous ") + juce::String (move.steps));
        // Each case sets its own starting row, so a failed move doesn't spoil the ones after it.
        tree().getItemOnRow (move.from)->setSelected (true, true);
        move.forward ? pane->next (move.steps) : pane->previous (move.steps);
        EXPECT_EQ (selectedRow(), move.to);
        EXPECT_EQ (tree().getNumSelectedItems(), 1);
    }
}

TEST_F (ExplorerTest, SelectTogglesAFolderAndLeavesAFileAlone)
{
    selectEntry ("Alpha");
    pane->select();
    EXPECT_TRUE (isOpen ("Alpha"));
    // The folder's content is listed in the background, so its row must have arrived before next()
    // can step onto it. The readme.txt beside it stays hidden.
    waitForChildren ("Alpha", { "inner.mp3" }); // inside a folder the same filter holds

    // The moves go through the open folder's rows.
    pane->next (1);
    EXPECT_EQ (selectedName(), "inner.mp3");
    pane->previous (1);
    EXPECT_EQ (selectedName(), "Alpha");

    // A second select() on the same folder closes it, and the row count falls back to that of the
    // home folder alone.
    pane->select();
    EXPECT_FALSE (isOpen ("Alpha"));
    EXPECT_EQ (tree().getNumRowsInTree(), numListed());

    // For a file, the selection, the rows and the root must all stay as they were.
    selectEntry ("b.mp3");
    pane->select();
    EXPECT_EQ (selectedName(), "b.mp3");
    EXPECT_EQ (tree().getNumRowsInTree(), numListed());
    EXPECT_EQ (browser().getRoot(), home.getFolder());

    tree().clearSelectedItems();
    pane->select();
    EXPECT_EQ (selectedRow(), -1) << "nothing selected: nothing happens";
}

TEST_F (ExplorerTest, ForthMakesTheSelectedEntryTheRootAndBackGoesUp)
{
    const auto alpha = home.getChildFile ("Alpha");
    selectEntry ("Alpha");
    pane->forth();
    EXPECT_EQ (browser().getRoot(), alpha);
    // A new root starts a new listing, so the rows are read only after it has completed.
    settle();
    EXPECT_EQ (names (tree().getRootItem()), juce::StringArray ({ "inner.mp3" }));

    pane->back();
    EXPECT_EQ (browser().getRoot(), home.getFolder());
    settle();
    EXPECT_EQ (tree().getNumRowsInTree(), numListed());

    // A file becomes the root too, listing nothing; back returns to its folder.
    selectEntry ("b.mp3");
    pane->forth();
    EXPECT_EQ (browser().getRoot(), home.getChildFile ("b.mp3"));
    settle();
    EXPECT_EQ (tree().getNumRowsInTree(), 0);
    pane->back();
    EXPECT_EQ (browser().getRoot(), home.getFolder());
    settle();
    EXPECT_EQ (tree().getNumRowsInTree(), numListed());

    // Nothing selected, or an entry gone since it was listed: the root stays.
    tree().clearSelectedItems();
    pane->forth();
    EXPECT_EQ (browser().getRoot(), home.getFolder());
    selectEntry ("Beta");
    // No messages are pumped between the deletion and forth(), so the row is still in the tree and
    // selected while the folder is gone from the disk.
    ASSERT_TRUE (home.getChildFile ("Beta").deleteRecursively());
    pane->forth();
    EXPECT_EQ (browser().getRoot(), home.getFolder());

    // The home folder is only the starting point and not an upper limit: back() goes on to its
    // parent.
    pane->back();
    EXPECT_EQ (browser().getRoot(), home.getFolder().getParentDirectory());
}

TEST_F (ExplorerTest, AClickedRowsDragCarriesItsFullPath)
{
    // The rows live in the viewport's content component, so the presses are handed to it directly
    // and no window is needed.
    auto& content = *tree().getViewport()->getViewedComponent();
    const auto click = [&] (const juce::String& name)
    {
        auto* item = itemNamed (name);
        if (item == nullptr)
            return juce::String ("no row ") + name;
        // With false, the position is relative to the tree's content and not to the visible part,
        // which matches the component that gets the press.
        const auto row = item->getItemPosition (false);
        // The point lies ten pixels in from the item's own left edge and half-way down its height,
        // so the press lands on the item and not on the indent before it.
        const juce::Point<float> at ((float) row.getX() + 10.0f, (float) row.getY() + (float) item->getItemHeight() / 2.0f);
        content.mouseDown (uitest::mouseEvent (content, at, at, 1, false));
        content.mouseUp (uitest::mouseEvent (content, at, at, 1, false));
        // What the tree hands to a drag started from that row.
        return item->getDragSourceDescription().toString();
    };

    EXPECT_TRUE (tree().getDragAndDropDescription().isEmpty()) << "no drag before a click";
    EXPECT_EQ (click ("f.Wav"), home.getChildFile ("f.Wav").getFullPathName());
    EXPECT_EQ (selectedName(), "f.Wav");
    EXPECT_EQ (click ("Beta"), home.getChildFile ("Beta").getFullPathName());
    // The tree's own description follows the latest click, so it now names Beta and no longer
    // f.Wav.
    EXPECT_EQ (tree().getDragAndDropDescription(), home.getChildFile ("Beta").getFullPathName());
}

//==============================================================================
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

/** The session's decks on JACK's dummy server. */
class ExplorerDeckTest : public ExplorerTest
{
protected:
    // One audio device serves the whole suite: it is made before the first test and released after
    // the last, while each test builds its own session on it.
    static void SetUpTestSuite() { jack = std::make_unique<orvatest::JackAudioDevice> (rate, blockSize); }
    static void TearDownTestSuite() { jack.reset(); }

    void SetUp() override
    {
        // If the device failed to open, the test ends here, before a session is built on it.
        ASSERT_TRUE (jack->getProblem().isEmpty()) << jack->getProblem();
        ExplorerTest::SetUp();
        session = std::make_unique<SessionComponent> (getSettingsManager());
        pump (50);
        // The guard's timers outlive a single test, so a load made at the end of the one before
        // could otherwise block the first load of this one.
        ASSERT_TRUE (clearGuard());
    }

    void TearDown() override
    {
        // Any running timer is waited out first, then the session goes, and only then the pane and
        // the home folder that its decks loaded from.
        clearGuard();
        session.reset();
        ExplorerTest::TearDown();
    }

    static bool clearGuard()
    {
        // Only the focusedDeck entry is polled. Afterwards the tests expect deck A to accept a
        // load again.
        return waitUntil ([] { return ! MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::focusedDeck); });
    }

    /** The file of the medium on the deck; empty when none is loaded. */
    juce::String onDeck (unsigned deck) const
    {
        // The deck knows its medium only by id, and id 0 means none. The path comes from the
        // collection, so a file loaded from the Explorer must be found there too.
        const int id = getPlayer (deck)->getMedia();
        return id == 0 ? juce::String() : collection->getMediaPropertyValue (id, PropertyNames::location);
    }

    juce::String pathOf (const juce::String& name) const { return home.getChildFile (name).getFullPathName(); }

    static inline std::unique_ptr<orvatest::JackAudioDevice> jack;
    std::unique_ptr<SessionComponent> session;
};
} // namespace

TEST_F (ExplorerDeckTest, SelectALoadsAFileOnDeckAOnceIn400MsAndTogglesAFolder)
{
    tree().clearSelectedItems();
    pane->selectA();
    EXPECT_EQ (onDeck (0), "") << "nothing selected";

    selectEntry ("Beta");
    pane->selectA();
    EXPECT_TRUE (isOpen ("Beta"));
    EXPECT_EQ (onDeck (0), "");
    EXPECT_FALSE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA)) << "a folder starts no timer";
    // This second call follows at once and still closes the folder, so toggles aren't held back
    // the way loads are.
    pane->selectA();
    EXPECT_FALSE (isOpen ("Beta"));

    selectEntry ("tone1.wav");
    pane->selectA();
    EXPECT_EQ (onDeck (0), pathOf ("tone1.wav"));
    EXPECT_EQ (onDeck (1), "");
    EXPECT_TRUE (MediaOpenOverloadGuard::isBlocked (MediaOpenOverloadGuard::deckA));
    EXPECT_EQ (selectedName(), "tone1.wav");

    // At once again: refused; deck B is free.
    selectEntry ("tone2.wav");
    // The selection has moved to tone2.wav, so a load let through here would show as a changed
    // path on deck A.
    pane->selectA();
    EXPECT_EQ (onDeck (0), pathOf ("tone1.wav"));
    // Deck B is judged by its own timer, so the same file that deck A just refused loads there.
    pane->selectB();
    EXPECT_EQ (onDeck (1), pathOf ("tone2.wav"));

    ASSERT_TRUE (clearGuard());
    pane->selectA();
    EXPECT_EQ (onDeck (0), pathOf ("tone2.wav")) << "once the timers ran out";
}

TEST_F (ExplorerDeckTest, ACollectionLoadOntoDeckAJustBeforeBlocksIt)
{
    const auto collected = home.getChildFile ("tone1.wav").getFullPathName();
    // The id 501 is chosen here so that the deck's medium can be recognised by number further
    // down.
    insert (collected, 501);
    CollectionPane collectionPane (new CollectionComponent());
    // An empty filter fills the model. The single row must have arrived before it can be selected.
    model->searchFilterChanged ({}, 1);
    ASSERT_TRUE (waitUntil ([this] { return model->getNumRows() == 1; }));
    collectionPane.getCollectionComponent()->getTable()->selectRow (0);
    collectionPane.selectA();
    ASSERT_EQ (onDeck (0), collected);

    selectEntry ("tone2.wav");
    pane->selectA();
    EXPECT_EQ (onDeck (0), collected) << "the guard's timers are shared by the panes";
    // Deck A has the focus, so a load onto the focused deck is refused as well and medium 501
    // stays where it is.
    pane->selectFocus();
    EXPECT_EQ (getFocusedPlayer()->getMedia(), 501);
    pane->selectB();
    EXPECT_EQ (onDeck (1), pathOf ("tone2.wav"));

    ASSERT_TRUE (clearGuard());
    pane->selectFocus();
    EXPECT_EQ (onDeck (0), pathOf ("tone2.wav")) << "deck A has the focus at start";
}

//==============================================================================
TEST_F (ExplorerTest, OnADisplayAMoveLeavesTheFocusWhereItWasAndTheOthersOnTheTree)
{
    // Keyboard focus needs a real window that the desktop has made active, so without a display
    // there is nothing to check.
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    // The collection table stands for whatever holds the keyboard while the user browses.
    juce::TextEditor elsewhere ("elsewhere");
    juce::Component content;
    content.setSize (900, 600);
    content.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 300, 30);
    content.addAndMakeVisible (*pane);
    pane->setBounds (300, 0, 600, 600);
    juce::DocumentWindow window ("Explorer", juce::Colours::black, 0, true);
    window.setContentNonOwned (&content, true);
    window.setVisible (true);
    window.toFront (true);
    // A component can take the keyboard focus only once its window has it, so the test waits for
    // the window before grabbing the focus.
    ASSERT_TRUE (waitUntil ([&] { return window.isShowing() && window.getPeer() != nullptr && window.getPeer()->isFocused(); }));

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (waitUntil ([&] { return elsewhere.hasKeyboardFocus (false); }));
    tree().getItemOnRow (0)->setSelected (true, true);
    pane->next (3);
    EXPECT_EQ (selectedRow(), 3);
    EXPECT_TRUE (elsewhere.hasKeyboardFocus (false)) << "the focus stays where it was";
    pane->previous (2);
    EXPECT_EQ (selectedRow(), 1);
    EXPECT_TRUE (elsewhere.hasKeyboardFocus (false));

    // A folder toggle, unlike a move, takes the focus away from the text editor and puts it on the
    // tree.
    selectEntry ("Alpha");
    pane->select();
    EXPECT_TRUE (isOpen ("Alpha"));
    // With true, focus on a child also counts, so it doesn't matter which part of the tree holds
    // it.
    EXPECT_TRUE (tree().hasKeyboardFocus (true)) << "select leaves the focus on the tree";
    pane->next (1);
    EXPECT_TRUE (tree().hasKeyboardFocus (true)) << "a move from the tree keeps it there";

    // The focus is moved away again first, so that back() itself has to bring it to the tree.
    elsewhere.grabKeyboardFocus();
    pane->back();
    EXPECT_TRUE (tree().hasKeyboardFocus (true));

    // The window doesn't own content, and the pane belongs to the fixture, so both links are
    // undone before the local components are destroyed.
    window.clearContentComponent();
    content.removeChildComponent (pane.get());
}
