/*
 * Opens the collection's popup menu over chosen songs and checks which items it offers and what
 * they do. The open() helper constructs a CollectionPopupMenu with a prepared answer; the
 * constructor shows the menu through the answer's chooser and acts on the choice before it
 * returns, so most effects can be read on the next line. Analysis goes on in the background and
 * has to be waited for or stopped. Tests that need real windows skip themselves when there is no
 * display.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/media/orva_CollectionPopupMenu.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "support/CollectionTableTestSupport.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_PopupMenuFixtures.h"
#include "support/shell_DialogAnswerer.h"
#include "support/ui_FakeOpener.h"

namespace orva
{
namespace
{
    const orvatest::StandaloneForDisplay standalone;

    namespace pn = PropertyNames;
    using browsertest::MenuAnswer;
    using browsertest::waitUntil;
    using Item = CollectionPopupMenu::ItemId;

    /** Songs 1 to 3 whose files exist and songs 4 and 5 whose files were moved away. */
    class CollectionMenuTest : public browsertest::BrowserTest
    {
    protected:
        void SetUp() override
        {
            browsertest::BrowserTest::SetUp();
            // Every file is imported while it still exists, and songs 4 and 5 are renamed
            // afterwards. The library therefore holds valid ids whose locations lead nowhere,
            // which is what makes them missing.
            for (int i = 1; i <= 5; ++i)
            {
                const auto file = browsertest::songFile (folder.get(), i);
                ids.add (collection->importMediaFile (file.getFullPathName()));
                ASSERT_NE (ids.getLast(), 0);
                if (i > 3)
                    ASSERT_TRUE (file.moveFileTo (file.withFileExtension ("gone")));
            }
            // The rows appear asynchronously after the imports, and the tests look up media
            // through the model.
            ASSERT_TRUE (waitUntil ([this] { return model->getNumRows() == 5; }));
            // The order matters: the playlist at index 0 gets menu id 200 and the one at index 1
            // gets 201.
            browsertest::addPlaylists ({ "Warm Up", "Peak" });
        }

        void TearDown() override
        {
            // A test that ends early can leave an analysis running, and it has to stop before the
            // base class takes the library down.
            if (collection->isAnalysing())
                collection->stopAnalysis();
            browsertest::BrowserTest::TearDown();
        }

        /** The references of songs by their numbers (1 to 5). */
        Vector<MediaReference*> songs (std::initializer_list<int> numbers) const
        {
            Vector<MediaReference*> result;
            // Songs count from 1 and ids from 0, so song 4 is ids[3]. The result keeps the order
            // given, which some menu actions depend on.
            for (int n : numbers)
                result.add (model->getMediaReference (ids[n - 1]));
            return result;
        }

        // Shows the menu for these songs, answers it with the given item id and returns the lines
        // it offered. The default of 0 is what a dismissed menu returns, so nothing is carried
        // out. A line reads as the item id and its text; headers, separators and submenus have
        // forms of their own.
        juce::StringArray open (std::initializer_list<int> numbers, int choice = 0)
        {
            MenuAnswer answer (choice);
            CollectionPopupMenu menu (model, songs (numbers), answer.chooser());
            return answer.lines;
        }

        juce::String value (int song, const juce::String& name) const
        {
            return collection->getMediaPropertyValue (ids[song - 1], name);
        }

        test::TemporaryFolder folder;
        juce::Array<int> ids;
    };

    const juce::String submenu = "> Add To Playlist [200 Warm Up, 201 Peak]";
} // namespace

TEST_F (CollectionMenuTest, TheSelectionChoosesTheItems)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> songs;
        bool analysing;
        juce::StringArray items;
    };
    // Two things decide the items: how many songs are selected and how many of their files exist.
    // Plurals follow the size of the selection, not the number of files present: { 5, 3 } has one
    // existing file and still offers "Reload Tags". Relocating and showing in the file manager
    // need a single song.
    const Case cases[] = {
        { "single existing", { 1 }, false,
          { "7 Analyse Media", "1 Reload Tag", submenu, "6 Reset Counter", "2 Delete Media", "9 Show in File Manager" } },
        { "single existing, analysing", { 1 }, true,
          { "8 Stop Analysing", "1 Reload Tag", submenu, "6 Reset Counter", "2 Delete Media", "9 Show in File Manager" } },
        { "single missing", { 4 }, false,
          { "header Media is missing", "-", "4 Relocate", "5 Launch Missing Medias Manager", "2 Delete Media" } },
        { "several existing", { 1, 2, 3 }, false,
          { "7 Analyse Medias", "1 Reload Tags", submenu, "6 Reset Counters", "3 Delete Medias" } },
        { "several existing, analysing", { 2, 3 }, true,
          { "8 Stop Analysing", "1 Reload Tags", submenu, "6 Reset Counters", "3 Delete Medias" } },
        { "several missing", { 4, 5 }, false,
          { "header Medias are missing", "-", "5 Launch Missing Medias Manager", "3 Delete Medias" } },
        { "mixed", { 1, 4, 2 }, false,
          { "header Some medias are missing", "-", "5 Launch Missing Medias Manager", "7 Analyse Medias", "1 Reload Tags",
            submenu, "6 Reset Counters", "3 Delete Medias" } },
        { "mixed, analysing", { 5, 3 }, true,
          { "header Some medias are missing", "-", "5 Launch Missing Medias Manager", "8 Stop Analysing", "1 Reload Tags",
            submenu, "6 Reset Counters", "3 Delete Medias" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same three songs are analysed whatever the case selects, since the menu asks whether
        // the collection is analysing at all.
        if (c.analysing)
            collection->analyseMedias (songs ({ 1, 2, 3 }));
        ASSERT_EQ (collection->isAnalysing(), c.analysing);
        EXPECT_EQ (open (c.songs), c.items);
        // Leaves the collection idle for the next case, whose check of isAnalysing() would
        // otherwise fail.
        if (c.analysing)
            collection->stopAnalysis();
    }
}

TEST_F (CollectionMenuTest, NoSelectionShowsNoMenuAndNoPlaylistsLeaveTheSubmenuEmpty)
{
    // The answer would pick "Reload Tags" if a menu came up, so the stale name surviving is a
    // second proof that none did.
    MenuAnswer answer (Item::reloadTagsItem);
    collection->setPropertyValue (ids[0], pn::name, "stale");
    {
        CollectionPopupMenu menu (model, {}, answer.chooser());
    }
    EXPECT_EQ (answer.shown, 0);
    EXPECT_EQ (value (1, pn::name), "stale") << "nothing was reloaded";

    auto* playlists = collection->getPlaylistsManager();
    // Removing index 0 moves the others down, so the loop empties the list. The submenu line must
    // remain, with nothing between its brackets.
    while (playlists->getNumberOfPlaylists() > 0)
        playlists->removePlaylistFromMediaLibrary (0);
    EXPECT_TRUE (open ({ 1, 2 }).contains ("> Add To Playlist []"));
}

TEST_F (CollectionMenuTest, ReloadTagsAndResetCountersActOnTheSelection)
{
    // Names are overwritten in the library only, so getting "Song 1" back means that it was read
    // from the file again.
    for (int song : { 1, 2, 4 })
        collection->setPropertyValue (ids[song - 1], pn::name, "stale");

    // The mixed menu reloads the tags of the media whose files are there.
    open ({ 1, 4, 2 }, Item::reloadTagsItem);
    EXPECT_EQ (value (1, pn::name), "Song 1");
    EXPECT_EQ (value (2, pn::name), "Song 2");

    for (int song : { 1, 2, 3 })
        collection->setPropertyValue (ids[song - 1], pn::counter, "7");
    // Drops the notices caused by setting the counters, so that the events below come from the
    // reset alone.
    recorder.reset();
    // Song 2 is passed first on purpose: the notice must name ids[1], the first of the selection,
    // and not the first row of the table.
    open ({ 2, 1 }, Item::resetCountersItem);
    EXPECT_EQ (value (1, pn::counter), "0");
    EXPECT_EQ (value (2, pn::counter), "0");
    EXPECT_EQ (value (3, pn::counter), "7") << "not selected";
    const auto events = recorder.events();
    EXPECT_TRUE (events.contains ("mediaPropertiesChanged " + juce::String (ids[1]))) << events.joinIntoString (" | ");
    EXPECT_FALSE (events.contains ("mediaPropertiesChanged " + juce::String (ids[0]))) << "only the first is reloaded";
}

TEST_F (CollectionMenuTest, AnalyseRunsOverTheSelectionAndStopEndsIt)
{
    open ({ 1, 2 }, Item::analyseItem);
    EXPECT_TRUE (collection->isAnalysing());
    // Song 3 is not being analysed itself, yet its menu offers to stop, and taking that item ends
    // the run over songs 1 and 2.
    EXPECT_TRUE (open ({ 3 }).contains ("8 Stop Analysing"));
    open ({ 3 }, Item::stopAnalysingItem);
    EXPECT_FALSE (collection->isAnalysing());

    // The worker ends once its last block is read, and that medium's last progress is
    // still on its way to the message thread then: the states are waited for too.
    open ({ 1, 2 }, Item::analyseItem);
    // Looks the reference up afresh on each call, so no pointer is held while messages are pumped.
    const auto state = [this] (int song) { return model->getMediaReference (ids[song - 1])->getState(); };
    EXPECT_TRUE (waitUntil ([&] { return ! collection->isAnalysing() && state (1) == MediaStateMonitor::fileAnalysed
                                         && state (2) == MediaStateMonitor::fileAnalysed; }, 60000))
        << "analysing " << collection->isAnalysing() << ", states " << state (1) << " " << state (2);
    EXPECT_NE (state (3), MediaStateMonitor::fileAnalysed);
}

TEST_F (CollectionMenuTest, DeleteRemovesWithoutAskingAndPlaylistItemsAppendInOrder)
{
    // Item 201 is 200 + 1, the playlist at index 1. Passing song 3 before song 1 shows that tracks
    // are appended in selection order: ids[2], then ids[0].
    open ({ 3, 1 }, 201);
    auto* peak = collection->getPlaylistsManager()->getMediaPlaylist (1);
    ASSERT_EQ (peak->getTrackCount(), 2);
    EXPECT_EQ (peak->getMediaId (0), ids[2]);
    EXPECT_EQ (peak->getMediaId (1), ids[0]);
    EXPECT_EQ (collection->getPlaylistsManager()->getMediaPlaylist (0)->getTrackCount(), 0);

    // No answers are queued. The object is here for its record of dialogs shown, which must still
    // be empty after three deletions.
    shelltest::DialogAnswerer nothingExpected;
    open ({ 4, 5 }, Item::deleteMediasItem);
    open ({ 2 }, Item::deleteMediaItem);
    EXPECT_FALSE (collection->mediaExists (ids[3]));
    EXPECT_FALSE (collection->mediaExists (ids[4]));
    EXPECT_FALSE (collection->mediaExists (ids[1]));
    EXPECT_TRUE (collection->mediaExists (ids[0]));
    EXPECT_TRUE (nothingExpected.getShown().isEmpty());
}

TEST_F (CollectionMenuTest, RelocateTakesTheChosenFileAndACancelChangesNothing)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    const auto moved = folder.get().getChildFile ("song4.gone");
    const auto old = value (4, pn::location);

    {
        // Each answerer has its own scope, so the first is gone before the second takes over.
        shelltest::DialogAnswerer answers;
        answers.then (shelltest::DialogAnswerer::cancelChooser());
        open ({ 4 }, Item::relocateItem);
        EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Choose a new fullpath for : Song 4" }));
    }
    EXPECT_EQ (value (4, pn::location), old);

    // The target differs from the path the song was imported with, so the new location can only
    // have come from the chooser.
    const auto found = moved.withFileExtension ("mp3").getSiblingFile ("found.mp3");
    ASSERT_TRUE (moved.copyFileTo (found));
    {
        shelltest::DialogAnswerer answers;
        answers.then (shelltest::DialogAnswerer::choose (found));
        open ({ 4 }, Item::relocateItem);
        EXPECT_EQ (answers.getNumUnanswered(), 0);
    }
    EXPECT_EQ (value (4, pn::location), found.getFullPathName());
    auto* media = model->getMediaReference (ids[3]);
    ASSERT_NE (media, nullptr);
    // Relocating updates the state at once, and with it the menu goes back to the items for a song
    // that is present.
    EXPECT_EQ (media->getState(), MediaStateMonitor::filePresent);
    EXPECT_TRUE (open ({ 4 }).contains ("1 Reload Tag")) << "no longer missing";
}

TEST_F (CollectionMenuTest, TheManagerItemRunsTheManagerUntilItCloses)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    // Starts at -1 so that a window never inspected cannot be mistaken for one that lists nothing.
    int listed = -1;
    // The watcher must exist before the menu opens: the manager runs modally inside open(), which
    // returns only after the window has closed. The callback reads the count while the table is
    // still alive, then closes the window by its OK button.
    test::ModalWatcher<MissingMediaManagerWindow> watcher ([&] (MissingMediaManagerWindow& window) {
        listed = window.getManager()->getTable()->getSnooperModel()->getNumMissingMedias();
        window.getManager()->getOkButton()->triggerClick();
        return true;
    });
    open ({ 4, 5 }, Item::missingMediaManagerItem);
    EXPECT_TRUE (watcher.hasActed());
    EXPECT_EQ (listed, 2);
}

TEST_F (CollectionMenuTest, ARealMenuAnsweredByKeys)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    collection->setPropertyValue (ids[0], pn::name, "stale");

    // Down twice reaches the second item, "Reload Tag"; Return takes it.
    struct Keys : juce::Timer
    {
        void timerCallback() override
        {
            auto* menu = juce::Component::getCurrentlyModalComponent();
            // Until the menu is the modal component the timer just ticks on, every 20 ms; an alert
            // window does not count as the menu.
            if (menu == nullptr || dynamic_cast<juce::AlertWindow*> (menu) != nullptr)
                return;
            // Stopped before the keys are sent, so that they go out once and not again to whatever
            // becomes modal next.
            stopTimer();
            for (int key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
                menu->keyPressed (juce::KeyPress (key));
            pressed = true;
        }
        bool pressed = false;
    } keys;
    keys.startTimer (20);

    {
        // Without a chooser the real menu is shown and the constructor blocks in its modal loop,
        // which is where the timer gets to run.
        CollectionPopupMenu menu (model, songs ({ 1 }));
    }
    EXPECT_TRUE (keys.pressed);
    EXPECT_EQ (value (1, pn::name), "Song 1");
}

//==============================================================================
namespace
{
    class CollectionMenuRevealTest : public CollectionMenuTest
    {
    protected:
        void SetUp() override
        {
            // gtest runs SetUp and TearDown for the running test only, so those of the member are
            // called by hand. The opener is in place before the collection exists and is removed
            // after it is gone.
            opener.SetUp();
            CollectionMenuTest::SetUp();
        }
        void TearDown() override
        {
            CollectionMenuTest::TearDown();
            opener.TearDown();
        }
        // FakeOpener is itself a test fixture with a pure virtual TestBody; the empty override
        // makes it possible to hold one as a member.
        struct Opener : uitest::FakeOpener
        {
            void TestBody() override {}
        } opener;
    };
} // namespace

TEST_F (CollectionMenuRevealTest, ShowInFileManagerOpensTheFirstMediumsFolder)
{
    open ({ 2 }, Item::revealItem);
    // The folder is the one argument passed, not the path of the song itself.
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ({ folder.get().getFullPathName() }));
}
} // namespace orva
