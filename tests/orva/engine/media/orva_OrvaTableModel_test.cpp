/*
 * Checks what a double click on a row does once the file behind it is gone, and which import a
 * dropped text leads to. The dialog test runs once per result code: watchers set up beforehand
 * operate the modal windows while the double click is being handled, and the collection is
 * examined afterwards. The drop test needs no window, because a small table model overrides the
 * import methods and notes each call as text.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/engine/media/orva_OrvaTableModel.h"
#include "orva/ui/media/orva_CustomInfoEditor.h"
#include "orva/ui/media/orva_MissingMediaDialogWindow.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "support/CollectionTableTestSupport.h"
#include "support/ProgressWindowTestSupport.h"

// Run under Xvfb by orva_ProgressWindowsOnScreen_test.sh: the dialogs need a screen.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;
using test::CollectionTableTest;
using test::ModalWatcher;
using namespace test::columns;
namespace pn = PropertyNames;

// The parameter is the dialog result that the run should end with.
class MissingFileDialog : public CollectionTableTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (MissingFileDialog, ADoubleClickOnAMissingFileActsOnTheDialogsResult)
{
    if (! hasScreen())
        GTEST_SKIP() << "the framework's alert window needs a screen: run under Xvfb (orva_ProgressWindowsOnScreen_test.sh)";

    const auto result = GetParam();
    const auto file = taggedMp3 ("gone.mp3");
    // The import needs the file in place, so it is deleted only afterwards. The library then holds
    // a medium that points to nothing.
    const auto id = collection->importMediaFile (file.getFullPathName());
    ASSERT_NE (id, 0);
    ASSERT_TRUE (file.deleteFile());
    // This second file is never imported. It only serves as the new place in the relocate run.
    const auto moved = taggedMp3 ("found.mp3");
    // The table must take in the new row before row 0 can be selected.
    table->updateContent();
    table->selectRow (0);
    snapshot();

    bool managerShown = false;
    // Both watchers must exist before the double click, since the windows open during that call.
    // This one acts only in the run that asks for the manager; otherwise managerShown stays false.
    ModalWatcher<MissingMediaManagerWindow> managerWatcher ([&] (MissingMediaManagerWindow& window)
    {
        managerShown = true;
        EXPECT_EQ (window.getName(), "Missing Medias Manager");
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (300, 300, 700, 400));
        auto* limits = window.getConstrainer();
        EXPECT_EQ (limits->getMinimumWidth(), 500);
        EXPECT_EQ (limits->getMinimumHeight(), 400);
        EXPECT_EQ (limits->getMaximumWidth(), 900);
        EXPECT_EQ (limits->getMaximumHeight(), 800);
        EXPECT_TRUE (window.isResizable());
        // The collection holds a single medium and its file is gone, hence one row.
        EXPECT_EQ (window.getManager()->getTable()->getSnooperModel()->getNumMissingMedias(), 1);
        // triggerClick posts the click as a message, so this callback returns before the button
        // reacts.
        window.getManager()->getOkButton()->triggerClick();
        return true;
    });

    ModalWatcher<MissingMediaDialogWindow> dialogWatcher ([&] (MissingMediaDialogWindow& dialog)
    {
        EXPECT_EQ (dialog.getName(), "File not found");
        EXPECT_EQ (dialog.getMedia().getID(), id);
        for (auto* text : { "Relocate", "Launch Missing Medias Manager", "Delete Media", "Cancel" })
            EXPECT_NE (dialog.findButton (text), nullptr) << text;

        // Relocating gets its target file directly from the test. The other results press the real
        // button, and any value that is neither manager nor delete presses Cancel.
        if (result == MissingMediaDialogWindow::relocateResult)
            dialog.relocate (moved);
        else
            dialog.findButton (result == MissingMediaDialogWindow::managerResult ? "Launch Missing Medias Manager"
                               : result == MissingMediaDialogWindow::deleteResult ? "Delete Media"
                                                                                 : "Cancel")->triggerClick();
        return true;
    });

    // The next line checks the watcher without pumping messages, so the dialog must have been
    // handled by the time this call returns.
    model->cellDoubleClicked (0, nameColumn, click (*table));
    EXPECT_TRUE (dialogWatcher.hasActed());
    // The cast gives null for an empty cell as well as for another kind of component. Either way,
    // no editor was opened on the name.
    EXPECT_EQ (dynamic_cast<CustomInfoEditor*> (table->getCellComponent (nameColumn, 0)), nullptr);
    EXPECT_EQ (managerShown, result == MissingMediaDialogWindow::managerResult);

    switch (result)
    {
        case MissingMediaDialogWindow::relocateResult:
            // Relocating keeps the medium's id: the new location and the present state are found
            // under the same one.
            EXPECT_EQ (collection->getMediaPropertyValue (id, pn::location), moved.getFullPathName());
            EXPECT_EQ (model->getMediaReference (id)->getMediaStateMonitor()->getState(), MediaStateMonitor::filePresent);
            EXPECT_EQ (collection->getMediaPropertyValue (id, pn::state), "1");
            break;
        case MissingMediaDialogWindow::deleteResult:
            EXPECT_FALSE (collection->mediaExists (id));
            EXPECT_EQ (model->getNumElements(), 0);
            break;
        // Manager and Cancel both end here: the medium stays, still with the path of the deleted
        // file.
        default:
            EXPECT_TRUE (collection->mediaExists (id));
            EXPECT_EQ (collection->getMediaPropertyValue (id, pn::location), file.getFullPathName());
            EXPECT_EQ (model->getNumElements(), 1);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (Results, MissingFileDialog, ::testing::Values (0, 1, 2, 3));

TEST_F (CollectionTableTest, APopupDoubleClickOnAMissingFileDoesNothing)
{
    const auto file = taggedMp3 ("gone.mp3");
    const auto id = collection->importMediaFile (file.getFullPathName());
    ASSERT_TRUE (file.deleteFile());
    // The dialog is not expected. Should it open, the watcher closes it, so the test fails at
    // hasActed instead of waiting for a user.
    ModalWatcher<MissingMediaDialogWindow> watcher ([] (MissingMediaDialogWindow& d) { d.exitModalState (3); return true; });

    model->cellDoubleClicked (0, nameColumn, click (*table, juce::ModifierKeys::rightButtonModifier));
    // Pumping gives a dialog opened by a later message the chance to show up before the check.
    pump();
    EXPECT_FALSE (watcher.hasActed());
    // The state still reads "1" although the file is gone: the popup click did not update it.
    EXPECT_EQ (collection->getMediaPropertyValue (id, pn::state), "1");
}

namespace
{
/** A collection-side table that only records where its drops go. */
class DropRecorder : public OrvaTableModel
{
public:
    using OrvaTableModel::removeMedias;
    void displayPopupMenu (const juce::SparseSet<int>&) override {}
    MediaReference* unfilteredElement (int) const override { return nullptr; }
    int getNumElements() const override { return 0; }
    juce::String getFriendlyName() const override { return "Drops"; }
    std::vector<MediaReference*>& getContainer() override { return rows; }
    void clear() override {}
    // An override hides the base class's other overloads of this name; the using declaration above
    // keeps them visible.
    void removeMedias (Vector<int>) override {}
    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
    // Joining with a bar turns the whole list into one text, so a single comparison covers the
    // kind of call, the items and their order.
    void importFiles (const juce::StringArray& f) override { calls.add ("files " + f.joinIntoString ("|")); }
    void importITunesMedia (const juce::String& l) override { calls.add ("one " + l); }
    void importITunesMedias (const juce::StringArray& l) override { calls.add ("several " + l.joinIntoString ("|")); }

    juce::StringArray calls;
    std::vector<MediaReference*> rows;
};
} // namespace

TEST (OrvaTableModel, DropsOfITunesLocatorsImportThemAndAnythingElseGoesToTheFileImport)
{
    DropRecorder drops;
    drops.insertItem ("iTunesMedia://12", 0);
    drops.insertItem ("iTunesMedia://12\niTunesMedia://40", 5);
    drops.insertItem ("/music/a.mp3\n/music/b.flac", -1);
    drops.insertItem ("media://3", 0);
    EXPECT_EQ (drops.calls, (juce::StringArray { "one iTunesMedia://12", "several iTunesMedia://12|iTunesMedia://40",
                                                 "files /music/a.mp3|/music/b.flac", "files media://3" }));
}

