/*
 * Drives the in-place editor of a collection table cell from opening to commit or cancel, and
 * compares the places where a change may land: the tag in the audio file, the library's property
 * and the text on show. CellEditorTest puts the table in a focused window with one tagged MP3.
 * Opening goes through the model's double-click, typing and keys go to the text box inside the
 * editor, and pumping lets queued messages run before results are read. Tags are read back with
 * mutagen, independently of the code being tested. An editor can be deleted by a refresh of its
 * row, so its pointer must not be used after one.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/ui/components/orva_TransientInfoWindow.h"
#include "orva/ui/media/orva_CustomInfoEditor.h"
#include "support/CollectionTableTestSupport.h"
#include "support/EncodedAudioFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/shell_DialogAnswerer.h"
#include "support/ui_MouseEvents.h"

namespace orva
{
namespace
{
    const orvatest::StandaloneForDisplay standalone;

    namespace pn = PropertyNames;

    // Column ids as the header knows them, not positions: getCellComponent and cellDoubleClicked
    // both take these ids.
    constexpr int artistColumn = 3, yearColumn = 8, locationColumn = 21;

    /** Refreshes the table from within the change notice, as a view listening to the
        collection may: the cell's row is refreshed while the editor's handler runs. */
    class RefreshingListener : public OrvaMediaLibraryListener
    {
    public:
        explicit RefreshingListener (juce::TableListBox& t) : table (t) {}
        void mediaPropertiesChanged (int) override
        {
            if (! armed)
                return;
            // Disarmed before the refresh, so one arming gives one refresh even if the refresh
            // leads to another notice.
            armed = false;
            // Runs synchronously and may delete the editor whose handler is still on the call
            // stack, which is the situation under test.
            table.updateContent();
            ++refreshes;
        }
        void mediaDeleted (int) override {}
        void mediasDeleted (Vector<int>) override {}

        juce::TableListBox& table;
        int refreshes = 0;
        bool armed = false;
    };

    /** The collection table with tag columns, in a window that has the keyboard. */
    class CellEditorTest : public test::CollectionTableTest
    {
    protected:
        void SetUp() override
        {
            test::CollectionTableTest::SetUp();
            if (! orvatest::hasDisplayForWindows())
                GTEST_SKIP() << "no display";

            auto& header = table->getHeader();
            header.addColumn ("Artist", artistColumn, 120);
            header.addColumn ("Year", yearColumn, 60);
            header.addColumn ("Location", locationColumn, 200);
            // Room for eight rows with one medium in the table leaves empty rows below it, and a
            // click outside the editor needs such a place.
            table->setBounds (0, 0, 900, headerHeight + 8 * rowHeight);

            window = std::make_unique<juce::DocumentWindow> ("Collection", juce::Colours::black, 0, true);
            // The table stays the property of the base class; the window only shows it.
            window->setContentNonOwned (table.get(), true);
            window->setVisible (true);
            window->toFront (true);
            // The text box can take the keyboard only in a focused window, so the tests do not
            // start until the system has granted the focus.
            ASSERT_TRUE (browsertest::waitUntil ([this] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); }));

            file = taggedMp3 ("song.mp3");
            // The artist goes into the file before the import, so that file and library start out
            // with the same value.
            ASSERT_TRUE (fixtures::runMutagen (setArtist, file).isEmpty());
            id = collection->importMediaFile (file.getFullPathName());
            ASSERT_NE (id, 0);
            ASSERT_TRUE (browsertest::waitUntil ([this] { return model->getNumRows() == 1; }));
            ASSERT_EQ (collection->getMediaPropertyValue (id, pn::artist), "Old Artist");
        }

        void TearDown() override
        {
            // The window is null when SetUp skipped for want of a display. Otherwise it has to let
            // go of the table before the base class destroys it.
            if (window != nullptr)
                window->clearContentComponent();
            window.reset();
            test::CollectionTableTest::TearDown();
        }

        /** Double-clicks the cell of the selected row and answers the editor it opened. */
        void doubleClick (int column)
        {
            table->updateContent();
            table->selectRow (0);
            browsertest::pump (100); // the layout settles, as before a user's click
            model->cellDoubleClicked (0, column, click (*table));
            browsertest::pump (100);
        }

        // Waits until the cell holds an editor with its box open. The result of the wait is not
        // checked here: a cell that opens nothing gives null, and callers assert on that.
        CustomInfoEditor* openEditor (int column)
        {
            doubleClick (column);
            browsertest::waitUntil ([&] { return editorIn (column) != nullptr && editorIn (column)->isBeingEdited(); });
            return editorIn (column);
        }

        CustomInfoEditor* editorIn (int column) const
        {
            // Null both for a cell without a component and for one that holds some other kind.
            return dynamic_cast<CustomInfoEditor*> (table->getCellComponent (column, 0));
        }

        static juce::TextEditor* box (CustomInfoEditor& editor)
        {
            // The text box is a child of the label only while it is being edited, so null also
            // means that the editor is at rest.
            return editor.getNumChildComponents() > 0 ? dynamic_cast<juce::TextEditor*> (editor.getChildComponent (0)) : nullptr;
        }

        /** Types into the open box over its selection, as keys would. */
        static void type (CustomInfoEditor& editor, const juce::String& text)
        {
            auto* field = box (editor);
            // A failed assertion leaves this helper only; the calling test records the failure and
            // carries on.
            ASSERT_NE (field, nullptr);
            // Inserting replaces the selection. The box opens with all its text selected, so the
            // first call replaces the old value completely.
            field->insertTextAtCaret (text);
            browsertest::pump();
        }

        // Sends the key straight to the box. Return and Escape close it, so nothing here touches
        // the field after the call, and pumping is left to the caller.
        static void press (CustomInfoEditor& editor, int keyCode)
        {
            auto* field = box (editor);
            ASSERT_NE (field, nullptr);
            field->keyPressed (juce::KeyPress (keyCode));
        }

        /** A press and release at a point of the window, through its peer. */
        void clickAt (juce::Point<int> inTable)
        {
            auto* peer = window->getPeer();
            // Converts from the table to the screen and then into the peer's own coordinates,
            // which is where window events are expressed.
            const auto at = peer->globalToLocal (table->localPointToGlobal (inTable).toFloat());
            const auto time = juce::Time::currentTimeMillis();
            // Going through the peer lets JUCE route the click as it would a real one, including
            // the notice to a modal component that input was attempted outside it. Calling a mouse
            // handler directly would bypass that.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                    juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, time + 20);
        }

        juce::String tagOf (const char* key) const
        {
            // Yields an empty string in both cases of absence: a file with no tags at all falls
            // back to an empty dictionary, and a missing key to a list holding one empty string.
            return fixtures::runMutagen ("import sys, mutagen\nf = mutagen.File(sys.argv[1], easy=True)\n"
                                         "print((f.tags or {}).get('"
                                             + juce::String (key) + "', [''])[0])",
                                         file);
        }

        static constexpr const char* setArtist = "import sys, mutagen\nf = mutagen.File(sys.argv[1], easy=True)\n"
                                                 "f['artist'] = 'Old Artist'\nf.save()";

        std::unique_ptr<juce::DocumentWindow> window;
        juce::File file;
        int id = 0;
    };
} // namespace

TEST_F (CellEditorTest, OpensAtOnceSelectedAndWidensWithTheTypedText)
{
    auto* editor = openEditor (artistColumn);
    ASSERT_NE (editor, nullptr);
    auto* field = box (*editor);
    ASSERT_NE (field, nullptr);

    EXPECT_EQ (field->getText(), "Old Artist");
    // "Old Artist" has 10 characters, so the range 0 to 10 covers all of it.
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 10)) << "all of it selected";
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_TRUE (editor->isCurrentlyModal (false));
    EXPECT_EQ (editor->findColour (juce::Label::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), juce::Colours::orange);

    // Measures the text anew on each call: its width in the box's font plus 15 pixels, rounded.
    // The same rule can therefore be checked before and after typing.
    const auto widthOf = [&] { return juce::roundToInt (field->getFont().getStringWidthFloat (field->getText()) + 15.0f); };
    EXPECT_EQ (editor->getWidth(), widthOf());
    type (*editor, "A much longer artist name than the column");
    EXPECT_EQ (editor->getWidth(), widthOf());
    EXPECT_GT (editor->getWidth(), 120);
    EXPECT_EQ (field->getBounds(), editor->getLocalBounds());

    press (*editor, juce::KeyPress::escapeKey);
    browsertest::pump();
    // Comparing the pointers first proves that the editor is still alive before it is used again.
    ASSERT_EQ (editorIn (artistColumn), editor) << "nothing refreshed the row";
    EXPECT_FALSE (editor->isBeingEdited());
    EXPECT_EQ (editor->getText(), "Old Artist");
    EXPECT_EQ (editor->getWidth(), 120) << "the column's width at rest";
    EXPECT_EQ (editor->findColour (juce::Label::backgroundColourId), juce::Colours::slategrey);
    EXPECT_EQ (editor->findColour (juce::Label::textColourId), juce::Colours::black);

    // A click on the resting label opens the box again, in the editing colours.
    const auto inside = uitest::mouseEvent (*editor, { 5.0f, 5.0f }, { 5.0f, 5.0f }, 1, false);
    editor->mouseUp (inside);
    EXPECT_TRUE (editor->isBeingEdited());
    EXPECT_EQ (editor->findColour (juce::Label::backgroundColourId), juce::Colours::black);
    // Closes the box again so that no modal component is left for the teardown.
    press (*editor, juce::KeyPress::escapeKey);
    browsertest::pump();
}

TEST_F (CellEditorTest, ReturnWritesTheTagAndTheCollectionThenTheRowLetsTheEditorGo)
{
    auto* editor = openEditor (artistColumn);
    ASSERT_NE (editor, nullptr);
    // Clears the notices from the import, so that those checked below stem from the edit.
    recorder.reset();

    type (*editor, "New Artist");
    press (*editor, juce::KeyPress::returnKey);
    browsertest::pump();

    EXPECT_EQ (tagOf ("artist"), "New Artist");
    EXPECT_EQ (collection->getMediaPropertyValue (id, pn::artist), "New Artist");
    EXPECT_TRUE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (id))) << recorder.events().joinIntoString (" | ");
    // A library-wide notice would make every view reload for the sake of one cell.
    EXPECT_FALSE (recorder.events().contains ("mediaLibraryChanged")) << "no library-wide notice";
    ASSERT_EQ (editorIn (artistColumn), editor) << "at rest until its row is refreshed";
    EXPECT_FALSE (editor->isBeingEdited());
    EXPECT_EQ (editor->getText(), "New Artist");
    EXPECT_EQ (editor->findColour (juce::Label::backgroundColourId), juce::Colours::slategrey);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // From here on the editor pointer is dangling, so the cell is asked again and the old pointer
    // is left alone.
    table->updateContent();
    EXPECT_EQ (editorIn (artistColumn), nullptr) << "the row's refresh lets the editor go";
    browsertest::pump();
}

TEST_F (CellEditorTest, UnchangedEmptyOrEscapedTextLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* name;
        juce::String typed;
        int key;
    };
    const Case cases[] = {
        { "unchanged", "Old Artist", juce::KeyPress::returnKey },
        { "empty", "", juce::KeyPress::returnKey },
        { "escape", "Other Artist", juce::KeyPress::escapeKey },
    };

    // The hash covers the whole file, so a save that altered any byte would show even if the
    // artist stayed the same.
    const auto before = fixtures::fileHash (file);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* editor = openEditor (artistColumn);
        ASSERT_NE (editor, nullptr);
        // setText replaces the entire contents whatever is selected, which serves the empty case
        // as well as the others.
        box (*editor)->setText (c.typed, true);
        browsertest::pump();
        press (*editor, c.key);
        browsertest::pump();

        EXPECT_EQ (fixtures::fileHash (file), before);
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::artist), "Old Artist");
        // The cell may or may not still hold an editor at this point. Either is accepted, but one
        // that remains must show the old value.
        if (auto* still = editorIn (artistColumn))
            EXPECT_EQ (still->getText(), "Old Artist");

        // Lets go of the resting editor, so that the next case starts from a cell without one.
        table->deselectAllRows();
        table->updateContent();
        browsertest::pump();
    }
}

TEST_F (CellEditorTest, AYearWritesItsLeadingDigitsAndTheCollectionKeepsTheText)
{
    struct Case
    {
        juce::String typed, tag;
    };
    // The order matters: "1999" leaves a date in the file, so "abc", which has no leading digits
    // and counts as 0, must also remove it. The library stores "abc" as typed.
    const Case cases[] = { { "1999", "1999" }, { "abc", "" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto* editor = openEditor (yearColumn);
        ASSERT_NE (editor, nullptr);
        type (*editor, c.typed);
        press (*editor, juce::KeyPress::returnKey);
        browsertest::pump();

        // A year of 0 is no year in the tag.
        EXPECT_EQ (tagOf ("date"), c.tag);
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::year), c.typed);
        table->deselectAllRows();
        table->updateContent();
        browsertest::pump();
    }
}

TEST_F (CellEditorTest, AFileThatRefusesTheWriteKeepsEverythingAndIsReported)
{
    const auto before = fixtures::fileHash (file);
    ASSERT_TRUE (file.setReadOnly (true));
    auto* editor = openEditor (artistColumn);
    ASSERT_NE (editor, nullptr);
    type (*editor, "Refused Artist");
    press (*editor, juce::KeyPress::returnKey);
    browsertest::pump();
    // Made writable again before the checks, so that a failing assertion among them does not leave
    // a locked file in the temporary folder.
    file.setReadOnly (false);

    EXPECT_EQ (fixtures::fileHash (file), before);
    EXPECT_EQ (collection->getMediaPropertyValue (id, pn::artist), "Old Artist");
    // The refused text is dropped from the label as well, so the cell does not show a value that
    // was stored nowhere.
    EXPECT_EQ (editor->getText(), "Old Artist");
    auto* report = shelltest::DialogAnswerer::findChild<TransientInfoWindow> (*window);
    ASSERT_NE (report, nullptr) << "the refusal is shown over the window";
    EXPECT_TRUE (report->isVisible());
    window->removeChildComponent (report); // the window is taken down before the report's time is over
}

TEST_F (CellEditorTest, FileFactsAndCountersGetNoEditorSoTheSessionKeepsThePath)
{
    for (int column : { locationColumn, test::columns::totalTimeColumn, test::columns::counterColumn, test::columns::ratingColumn,
                        test::columns::stateColumn, test::columns::lastPlayedColumn })
    {
        SCOPED_TRACE (column);
        doubleClick (column);
        auto* editor = editorIn (column);
        // An expectation and not an assertion: if a box does open, the test goes on to type into
        // it, and the saved session below then shows the damage.
        EXPECT_EQ (editor, nullptr);

        // What a user would go on to do in a box that opened.
        if (editor != nullptr && box (*editor) != nullptr)
        {
            type (*editor, "/elsewhere/moved.mp3");
            press (*editor, juce::KeyPress::returnKey);
            browsertest::pump();
        }
        table->deselectAllRows();
        table->updateContent();
        browsertest::pump();
    }

    const auto session = folder.get().getChildFile ("kept.tlx");
    // The session is written from the library, so the path in its text shows that the location was
    // never edited.
    ASSERT_TRUE (SessionManager().saveKestruneSession (session.getFullPathName()));
    const auto text = session.loadFileAsString();
    EXPECT_TRUE (text.contains (file.getFullPathName())) << text;
    EXPECT_FALSE (text.contains ("/elsewhere/moved.mp3"));
    EXPECT_EQ (collection->getMediaPropertyValue (id, pn::location), file.getFullPathName());
}

TEST_F (CellEditorTest, ReturnAndAClickOutsideSurviveTheRowRefreshedWithinTheirHandler)
{
    RefreshingListener refresher (*table);
    collection->addListener (&refresher);

    struct Case
    {
        const char* name;
        bool click;
        juce::String typed;
    };
    const Case cases[] = { { "return", false, "Artist By Return" }, { "click outside", true, "Artist By Click" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* editor = openEditor (artistColumn);
        ASSERT_NE (editor, nullptr);
        // Taken per case, since the counter runs on from one case to the next.
        const int before = refresher.refreshes;
        type (*editor, c.typed);
        // Armed after the typing, so that the notice it answers is the one from the commit.
        refresher.armed = true;

        // Row 5 lies beyond the single medium. Clicking there counts as input outside the modal
        // editor, which has to commit just as Return does.
        if (c.click)
            clickAt (cell (5, test::columns::nameColumn).getCentre()); // an empty row, below the medium
        else
            press (*editor, juce::KeyPress::returnKey);

        browsertest::pump();
        // Without this check a case could pass although no refresh ever happened within the
        // handler.
        EXPECT_GT (refresher.refreshes, before) << "the row was refreshed inside the handler";
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::artist), c.typed);
        EXPECT_EQ (tagOf ("artist"), c.typed);
        // The refresh has already let the editor go, so the cell is empty without a further
        // updateContent.
        EXPECT_EQ (editorIn (artistColumn), nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }

    // The listener is a local object, so the collection must forget it before the test returns.
    collection->removeListener (&refresher);
}
} // namespace orva
