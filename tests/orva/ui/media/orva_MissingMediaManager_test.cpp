/*
 * Drives the window that lists media whose files are gone, and the dialog that offers a choice for
 * one such medium, through their own buttons. The fixture imports four songs and then renames
 * three of the files, so the collection keeps records whose paths lead nowhere; a copy of the
 * fourth serves as the new location. A modal loop blocks the test that starts it, so presses and
 * answers are prepared beforehand and delivered while the loop runs. Results are read from the
 * table's model and from the collection, which shows that a change reached both.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/media/orva_MissingMediaDialogWindow.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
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
    using browsertest::pump;
    using shelltest::DialogAnswerer;

    /** Songs 1 to 4, of which 1 to 3 were moved away. */
    class MissingMediaTest : public browsertest::BrowserTest
    {
    protected:
        void SetUp() override
        {
            browsertest::BrowserTest::SetUp();
            // Skipping in SetUp also keeps the test body from running, so no window is created
            // where there is no display to hold it.
            if (! orvatest::hasDisplayForWindows())
                GTEST_SKIP() << "no display";
            for (int i = 1; i <= 4; ++i)
            {
                const auto file = browsertest::songFile (folder.get(), i);
                // The file must still exist at its path when it is imported, so the renaming comes
                // afterwards. An ID of 0 would mean that the import failed.
                ids.add (collection->importMediaFile (file.getFullPathName()));
                ASSERT_NE (ids.getLast(), 0);
                if (i < 4)
                    ASSERT_TRUE (file.moveFileTo (file.withFileExtension ("gone")));
            }
            found = folder.get().getChildFile ("found.mp3");
            // The copy is never imported itself, so the collection holds four media and a
            // relocation can point to a path that no other record uses.
            ASSERT_TRUE (folder.get().getChildFile ("song4.mp3").copyFileTo (found));
        }

        // Songs are counted from 1, as in their titles, while the IDs are stored from index 0:
        // song 2 is ids[1].
        juce::String value (int song, const juce::String& name) const
        {
            return collection->getMediaPropertyValue (ids[song - 1], name);
        }

        // Reads the names from the model in row order, so the result does not depend on what the
        // table has painted or refreshed.
        static juce::StringArray names (MissingMediaSnooper& table)
        {
            juce::StringArray result;
            auto* model = table.getSnooperModel();
            for (int row = 0; row < model->getNumMissingMedias(); ++row)
                result.add (model->getSelectedMissingMedias (row).getPropertyValue (pn::name));
            return result;
        }

        test::TemporaryFolder folder;
        juce::Array<int> ids;
        juce::File found;
    };

    /** The window's modal loop, ended by a press on one of its buttons from a timer. */
    int runUntil (MissingMediaManagerWindow& window, std::function<void()> press)
    {
        struct Press : juce::Timer
        {
            void timerCallback() override
            {
                // The timer may fire before the window has entered its modal state. A press at
                // that point could come too early to end the loop, so it waits for the next tick.
                if (! window->isCurrentlyModal (false))
                    return;
                // Stopped before the action, so that the button is pressed once even if the action
                // lets the message loop run again.
                stopTimer();
                action();
            }
            MissingMediaManagerWindow* window;
            std::function<void()> action;
        } timer;
        timer.window = &window;
        timer.action = std::move (press);
        timer.startTimer (10);
        // Blocks until the press ends the modal loop and then returns its result. The timer is
        // local and outlives the loop, as does the window it points to.
        return window.runWindow();
    }
} // namespace

TEST_F (MissingMediaTest, TheWindowAndItsLayout)
{
    MissingMediaManagerWindow window;
    EXPECT_EQ (window.getName(), "Missing Medias Manager");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::darkgrey);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (300, 300, 700, 400));
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (window.isResizable());
    EXPECT_FALSE (window.isCurrentlyModal (false)) << "the constructor runs nothing";
    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // A rectangle serves here just to compare four numbers at once: minimum width and height, then
    // maximum width and height.
    EXPECT_EQ (juce::Rectangle<int> (limits->getMinimumWidth(), limits->getMinimumHeight(), limits->getMaximumWidth(),
                                     limits->getMaximumHeight()),
               juce::Rectangle<int> (500, 400, 900, 800));

    auto* manager = window.getManager();
    ASSERT_EQ (window.getContentComponent(), manager);
    EXPECT_FALSE (manager->isOpaque());
    auto* table = manager->getTable();
    EXPECT_EQ (table->getName(), "MissingMediaSnooper");
    EXPECT_EQ (table->getRowHeight(), 18);
    EXPECT_EQ (table->getHeader().getHeight(), 22);
    EXPECT_TRUE (table->getSelectedRows().isEmpty());
    auto& header = table->getHeader();
    ASSERT_EQ (header.getNumColumns (true), 3);
    for (auto [id, name, width] : { std::tuple { 1, "Name", 150 }, { 2, "Artist", 150 }, { 3, "Location", 500 } })
    {
        EXPECT_EQ (header.getColumnName (id), name);
        EXPECT_EQ (header.getColumnWidth (id), width);
    }
    EXPECT_EQ (names (*table), juce::StringArray ({ "Song 1", "Song 2", "Song 3" }));

    // Margins 10 and 20, gaps 10 and 20, a 120-pixel column of buttons at every size.
    for (auto size : { juce::Point<int> (700, 400), { 500, 400 }, { 900, 800 } })
    {
        manager->setSize (size.x, size.y);
        const int w = size.x, h = size.y;
        EXPECT_EQ (table->getBounds(), juce::Rectangle<int> (20, 30, w - 20 - 20 - 120 - 20, h - 60)) << w;
        for (auto* button : { manager->getRelocateButton(), manager->getDeleteButton(), manager->getOkButton() })
        {
            EXPECT_EQ (button->getWidth(), 120);
            EXPECT_EQ (button->getX(), w - 20 - 120);
            EXPECT_EQ (button->getHeight(), 20);
        }
        // The height left after margins, buttons and gaps is split into three by integer division.
        // At 400 it is 290 / 3 = 96, which puts the buttons at 116, 146 and 262; at 800 it is 230,
        // giving 250, 280 and 530.
        const int share = (h - 40 - 70) / 3;
        EXPECT_EQ (manager->getRelocateButton()->getY(), 20 + share);
        EXPECT_EQ (manager->getDeleteButton()->getY(), 20 + share + 30);
        EXPECT_EQ (manager->getOkButton()->getY(), 20 + 2 * share + 50);
    }
    EXPECT_EQ (manager->getRelocateButton()->getButtonText(), "Relocate Media");
    EXPECT_EQ (manager->getDeleteButton()->getButtonText(), "Delete Media(s)");
    EXPECT_EQ (manager->getOkButton()->getButtonText(), "OK");
}

TEST_F (MissingMediaTest, TheSecondRelocatedTwoDeletedThenOkCloses)
{
    MissingMediaManagerWindow window;
    auto* manager = window.getManager();
    auto* table = manager->getTable();

    // Two rows selected: only the lowest is relocated.
    table->selectRow (2);
    // The last argument keeps row 2 selected as well. Choosing the higher row first separates "the
    // lowest row" from "the row selected first".
    table->selectRow (1, false, false);
    recorder.reset();
    {
        DialogAnswerer answers;
        answers.then (DialogAnswerer::choose (found));
        manager->getRelocateButton()->triggerClick();
        // triggerClick() only posts the click, so the chooser opens later from the message loop.
        // Both conditions are needed: the answer may be used before the model has dropped the
        // relocated song.
        ASSERT_TRUE (browsertest::waitUntil ([&] { return answers.getNumUnanswered() == 0 && names (*table).size() == 2; }));
        EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Choose a new fullpath for : Song 2" }));
    }
    pump();
    EXPECT_EQ (names (*table), juce::StringArray ({ "Song 1", "Song 3" }));
    EXPECT_EQ (value (2, pn::location), found.getFullPathName());
    EXPECT_EQ (table->getNumRows(), 2) << "the table was refreshed";
    EXPECT_TRUE (recorder.events().contains ("mediaLibraryChanged")) << "the collection's views refresh";

    // A cancelled chooser changes nothing.
    {
        DialogAnswerer answers;
        answers.then (DialogAnswerer::cancelChooser());
        // Called directly and not through the button, as this is where the false for a cancelled
        // choice can be seen.
        EXPECT_FALSE (manager->relocateMedia (table->getSnooperModel()->getSelectedMissingMedias (0)));
    }
    EXPECT_EQ (names (*table).size(), 2);

    // Nothing selected: nothing deleted, the views still told.
    table->deselectAllRows();
    recorder.reset();
    manager->getDeleteButton()->triggerClick();
    pump();
    EXPECT_EQ (collection->getMediaCount(), 4);
    EXPECT_TRUE (recorder.events().contains ("mediaLibraryChanged"));

    // No answers are queued, so it serves as a record that nothing was shown. It stays alive past
    // the deletion to cover the relocate press on the empty list too.
    DialogAnswerer nothingAsked;
    // After the relocation, rows 0 and 1 are songs 1 and 3. Song 2 has left the list, and so it
    // must survive the deletion.
    table->selectRangeOfRows (0, 1);
    manager->getDeleteButton()->triggerClick();
    pump();
    EXPECT_EQ (names (*table), juce::StringArray());
    EXPECT_EQ (table->getNumRows(), 0);
    EXPECT_FALSE (collection->mediaExists (ids[0]));
    EXPECT_FALSE (collection->mediaExists (ids[2]));
    EXPECT_TRUE (collection->mediaExists (ids[1]));
    EXPECT_TRUE (nothingAsked.getShown().isEmpty());

    // An empty list: "Relocate Media" opens no chooser.
    manager->getRelocateButton()->triggerClick();
    pump();
    EXPECT_TRUE (nothingAsked.getShown().isEmpty());

    // The OK button and the title bar's close button both end the loop with 0, and the same window
    // can be run a second time.
    EXPECT_EQ (runUntil (window, [&] { manager->getOkButton()->triggerClick(); }), 0);
    EXPECT_EQ (runUntil (window, [&] { window.closeButtonPressed(); }), 0);
    // Of the four media, the two deleted are gone for good; the relocated song 2 and the untouched
    // song 4 remain.
    EXPECT_EQ (collection->getMediaCount(), 2);
}

TEST_F (MissingMediaTest, TheDialogsResults)
{
    struct Case
    {
        const char* button;
        int result;
        bool chooses;
    };
    const Case cases[] = {
        { "Relocate", MissingMediaDialogWindow::relocateResult, true },
        { "Launch Missing Medias Manager", MissingMediaDialogWindow::managerResult, false },
        { "Delete Media", MissingMediaDialogWindow::deleteResult, false },
        { "Cancel", MissingMediaDialogWindow::cancelResult, false },
    };

    const MediaReference medium (collection->getMediaProperties (ids[0]), false);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        // A new dialog for each case, so a path chosen in the first can't show up in the cases
        // that expect an empty one.
        MissingMediaDialogWindow dialog ("File not found", value (1, pn::location), medium);
        dialog.initialize();
        EXPECT_EQ (dialog.getNumButtons(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE (dialog.findButton (cases[i].button), nullptr);

        DialogAnswerer answers;
        answers.then ([&] (juce::Component& shown) {
            auto* button = DialogAnswerer::findButton (shown, c.button);
            if (button == nullptr)
                return false;
            button->triggerClick();
            return true;
        });
        // Only the relocate case opens a chooser. An answer queued for the others would never be
        // used and would fail the count of unanswered ones below.
        if (c.chooses)
            answers.then (DialogAnswerer::choose (found));

        EXPECT_EQ (dialog.runDialog(), c.result);
        EXPECT_EQ (answers.getNumUnanswered(), 0);
        EXPECT_EQ (dialog.getNewPath(), c.chooses ? found.getFullPathName() : juce::String());
        EXPECT_EQ (answers.getShown()[0], "alert: File not found. " + value (1, pn::location));
        if (c.chooses)
            EXPECT_EQ (answers.getShown()[1], "chooser: Choose a new path for Song 1");
    }
}

TEST_F (MissingMediaTest, ACancelledChooserBringsTheDialogBack)
{
    const MediaReference medium (collection->getMediaProperties (ids[0]), false);
    MissingMediaDialogWindow dialog ("File not found", value (1, pn::location), medium);
    dialog.initialize();

    bool backAndModal = false;
    DialogAnswerer answers;
    // The three answers are used in order: press "Relocate", cancel the chooser that opens, then
    // deal with the dialog once it is back.
    answers.then ([] (juce::Component& shown) {
        auto* button = DialogAnswerer::findButton (shown, "Relocate");
        if (button != nullptr)
            button->triggerClick();
        return button != nullptr;
    });
    answers.then (DialogAnswerer::cancelChooser());
    answers.then ([&] (juce::Component& shown) {
        // Comparing addresses shows that the same dialog object has returned, not a new one, and
        // that it has kept its four buttons.
        backAndModal = &shown == &dialog && dialog.isVisible() && dialog.getNumButtons() == 4;
        DialogAnswerer::findButton (shown, "Cancel")->triggerClick();
        return true;
    });

    EXPECT_EQ (dialog.runDialog(), MissingMediaDialogWindow::cancelResult);
    EXPECT_TRUE (backAndModal);
    EXPECT_TRUE (dialog.getNewPath().isEmpty());
    // The medium keeps its old location in the collection, although no file is there any more.
    EXPECT_EQ (value (1, pn::location), folder.get().getChildFile ("song1.mp3").getFullPathName());
}
} // namespace orva
