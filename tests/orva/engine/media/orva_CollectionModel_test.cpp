/*
 * Checks a media table model from both ends: the references it holds for a collection's media, and
 * the table cells, colours, editors and selection built on them. Tests put media in through the
 * fixtures or a real import, then read the result back from the model, from pixels of a snapshot
 * or from the table's cell components. Part of the model's refresh is posted as a message, so
 * tests that depend on it call orvatest::deliverPosted before looking. Some tests announce or
 * import media on another thread while the message thread reads, so both the list and the lifetime
 * of its references are under test.
 */
#include <array>
#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaStateMonitorComponent.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/media/orva_CustomInfoEditor.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_MissingMediaDialogWindow.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/EncodedAudioFixtures.h"
#include "support/CollectionTableTestSupport.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_MessageWaits.h"
#include "support/ProgressWindowTestSupport.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the windows on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;
using test::MediaLibraryTest;

// The numbers given to insert run 3, 1, 2 while the expected rows stay a, b, c, so a model that
// sorted by number would fail here. One position past the end and an unknown id both have to give
// null.
TEST_F (MediaLibraryTest, CollectionModelKeepsOneReferencePerMediumInAnnouncedOrder)
{
    EXPECT_EQ (CollectionModel::getInstance(), model);
    EXPECT_EQ (model->getFriendlyName(), "Collection");
    EXPECT_EQ (model->getNumElements(), 0);

    const auto a = insert ("/m/a.mp3", 3);
    const auto b = insert ("/m/b.mp3", 1);
    const auto c = insert ("/m/c.mp3", 2);

    ASSERT_EQ (model->getNumElements(), 3);
    EXPECT_EQ (model->unfilteredElement (0)->getID(), a);
    EXPECT_EQ (model->unfilteredElement (1)->getID(), b);
    EXPECT_EQ (model->unfilteredElement (2)->getID(), c);
    EXPECT_EQ (model->unfilteredElement (3), nullptr);

    auto* reference = model->getMediaReference (b);
    ASSERT_NE (reference, nullptr);
    // Lookup by id and by position must hand out the same object, not two equal ones: the rating
    // stars in a table row hold such a pointer too, and it is compared with the model's.
    EXPECT_EQ (reference, model->unfilteredElement (1));
    EXPECT_EQ (reference->getMediaProps(), collection->getMediaProperties (b));
    EXPECT_NE (reference->getMediaStateMonitor(), nullptr);
    EXPECT_EQ (model->getMediaReference (99), nullptr);
}

TEST_F (MediaLibraryTest, CollectionModelDropsDeletedMediaAndEmptiesOnSessionClose)
{
    const auto a = insert ("/m/a.mp3", 3);
    const auto b = insert ("/m/b.mp3", 1);
    const auto c = insert ("/m/c.mp3", 2);

    // The id 404 was not inserted. The batch must still remove b and leave the others in order, so
    // c moves from row 2 to row 1.
    collection->removeMedias (test::idList ({ b, 404 }));
    ASSERT_EQ (model->getNumElements(), 2);
    EXPECT_EQ (model->unfilteredElement (0)->getID(), a);
    EXPECT_EQ (model->unfilteredElement (1)->getID(), c);
    EXPECT_EQ (model->getMediaReference (b), nullptr);

    model->mediaDeleted (404); // not held: nothing changes
    EXPECT_EQ (model->getNumElements(), 2);

    // Closing the session has to empty the lookup by id as well as the list; a hit for a
    // afterwards would be a reference that no row holds.
    collection->sendListenerSessionClosed();
    EXPECT_EQ (model->getNumElements(), 0);
    EXPECT_EQ (model->getMediaReference (a), nullptr);
}

// Imports announce media on their worker while the message thread reads the model.
TEST_F (MediaLibraryTest, CollectionModelTakesAnnouncementsFromAWorkerWhileBeingRead)
{
    // Atomic because the worker writes it while this thread polls it. It is set after the last
    // insert, so the loop keeps reading for as long as media are being appended.
    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        for (int i = 1; i <= 2000; ++i)
            insert ("/w/" + juce::String (i) + ".mp3", i);
        done = true;
    });

    while (! done)
    {
        // The count is read once per pass and can only grow, as the worker appends and nothing
        // removes. If it reads 5 and two more arrive before the next line, position 4 is still
        // filled, so null there is a failure.
        const auto count = model->getNumElements();
        if (count > 0)
        {
            auto* last = model->unfilteredElement (count - 1);
            ASSERT_NE (last, nullptr);
            EXPECT_EQ (model->getMediaReference (last->getID()), last);
        }
    }

    worker.join();
    EXPECT_EQ (model->getNumElements(), 2000);
}

//==============================================================================
namespace
{
using test::CollectionTableTest;
using test::ModalWatcher;
using test::values;
namespace pn = PropertyNames;
using namespace test::columns;
} // namespace

TEST_F (CollectionTableTest, RowsAndTextsPaintInTheirColours)
{
    // Each entry holds the inputs for one row and the text colour they must lead to. State "0"
    // wins over both loaded and selected. With state "1", loaded gives light grey whether or not
    // the row is selected, and selection without loading gives black.
    struct Row
    {
        const char* state;
        bool loaded, selected;
        juce::Colour text;
    };
    const Row rows[] = {
        { "0", false, false, getFailureColour() },
        { "1", true, false, ksLightGrey() },
        { "1", false, true, juce::Colours::black },
        { "3", false, false, ksOrange() },
        { "1", true, true, ksLightGrey() },
        { "0", true, true, getFailureColour() },
    };

    int id = 0;
    for (auto& r : rows)
    {
        // Ids start at 1 and rows at 0, so the medium with id n lands in row n - 1 and rows[i]
        // describes table row i.
        ++id;
        insert ("/m/" + juce::String (id) + ".mp3", id,
                values ({ { pn::name, "WWWW" }, { pn::state, r.state }, { pn::totalTime, "61000" }, { pn::lastPlayed, "0" } }));
        if (r.loaded)
            collection->getMediaProperties (id)->hasBeenLoaded();
    }
    table->updateContent();
    // The last argument of selectRow keeps the earlier selections, so rows 2, 4 and 5 end up
    // selected together.
    for (int i = 0; i < (int) std::size (rows); ++i)
        if (rows[i].selected)
            table->selectRow (i, false, false);

    model->setFont (juce::Font (18.0f, juce::Font::bold)); // solid strokes to read colours from
    ASSERT_TRUE (orvatest::deliverPosted (4)) << "the font's refresh was delivered";
    const auto image = snapshot();

    const juce::Colour others[] = { getFailureColour(), ksLightGrey(), juce::Colours::black, ksOrange() };

    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const auto& r = rows[i];
        const auto name = cell (i, nameColumn);
        const int top = name.getY();
        // Selection is decided before the striping. Among the unselected rows, row 0 is white and
        // rows 1 and 3 have the slightly brightened black.
        const auto background = r.selected ? juce::Colours::dimgrey
                                           : ((i & 1) != 0 ? ksBlack().brighter (0.03f) : juce::Colours::white);

        EXPECT_EQ (image.getPixelAt (name.getRight() - 6, top + 3), background) << "row " << i;
        if (r.selected)
            EXPECT_EQ (image.getPixelAt (name.getRight() - 6, top + rowHeight - 1), juce::Colours::dimgrey.brighter (0.2f)) << i;
        EXPECT_EQ (image.getPixelAt (name.getRight() - 1, top + 5), juce::Colours::black) << "column line, row " << i;

        // The name's strokes in the row's colour, and in no other text colour.
        const auto text = name.withTrimmedLeft (2).withWidth (name.getWidth() - 4).reduced (0, 1);
        // The searched area starts 2 pixels in from the left, ends 2 pixels before the right edge
        // and leaves out the top and bottom pixel lines. This keeps the black column line and the
        // lighter line under a selected row from being taken for text.
        EXPECT_TRUE (contains (image, text, r.text)) << "row " << i;
        // A colour equal to the row's background is skipped, since the cell is full of it whatever
        // the text looks like.
        for (auto& other : others)
            if (other != r.text && other != background)
                EXPECT_FALSE (contains (image, text, other)) << "row " << i;

        // "Last Played" of 0 is an empty cell; the length is drawn.
        EXPECT_FALSE (contains (image, cell (i, lastPlayedColumn).withTrimmedRight (2), r.text)) << "row " << i;
        // Trimming 2 pixels on the right matters for row 2, whose text is black like the column
        // line: untrimmed, the line alone would count as drawn text, here and in the empty cell
        // checked above.
        EXPECT_TRUE (contains (image, cell (i, totalTimeColumn).withTrimmedRight (2), r.text)) << "row " << i;
    }

    // Below the last row nothing is painted but the table's own background.
    EXPECT_EQ (image.getPixelAt (60, headerHeight + 7 * rowHeight + 5), juce::Colours::white);
}

// The stars follow the colour of their row's text. The first medium covers the failure colour, the
// second the selected colour, and dropping the selection covers the plain one.
TEST_F (CollectionTableTest, StateAndRatingCellsCarryTheirComponents)
{
    insert ("/m/a.mp3", 1, values ({ { pn::rating, "153" }, { pn::state, "0" } }));
    insert ("/m/b.mp3", 2, values ({ { pn::rating, "255" } }));
    table->updateContent();
    table->selectRow (1);
    snapshot();

    auto* state = dynamic_cast<MediaStateMonitorComponent*> (table->getCellComponent (stateColumn, 0));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getType(), MediaStateMonitor::fileMissing);

    auto* redStars = dynamic_cast<TabledEditableRatingStarsComponent*> (table->getCellComponent (ratingColumn, 0));
    auto* blackStars = dynamic_cast<TabledEditableRatingStarsComponent*> (table->getCellComponent (ratingColumn, 1));
    ASSERT_NE (redStars, nullptr);
    ASSERT_NE (blackStars, nullptr);
    EXPECT_TRUE (redStars->isEnabled());
    EXPECT_EQ (redStars->getNumStars(), 5u);
    EXPECT_EQ (redStars->getStarsColour(), getFailureColour());
    // One star stands for 51 rating points: 153 / 51 = 3 here, and 255 / 51 = 5 for the other row.
    EXPECT_EQ (juce::roundToInt (redStars->getValue()), 3);
    EXPECT_EQ (blackStars->getStarsColour(), juce::Colours::black);
    EXPECT_EQ (juce::roundToInt (blackStars->getValue()), 5);

    // Deselected, the same stars take the row's new colour.
    table->deselectAllRows();
    snapshot();
    // The pointer must be unchanged: the cell's component is kept and updated, so the new colour
    // has to reach the existing object.
    EXPECT_EQ (table->getCellComponent (ratingColumn, 1), blackStars);
    EXPECT_EQ (blackStars->getStarsColour(), ksOrange());
}

TEST_F (CollectionTableTest, CellComponentsLetGoOfADeletedMediumBeforeItsReferenceIsFreed)
{
    const auto a = insert ("/m/a.mp3", 1, values ({ { pn::rating, "51" } }));
    insert ("/m/b.mp3", 2, values ({ { pn::rating, "204" } }));
    snapshot();
    auto* stars = dynamic_cast<TabledEditableRatingStarsComponent*> (table->getCellComponent (ratingColumn, 0));
    ASSERT_NE (stars, nullptr);

    // The stars keep a pointer to their reference in media, so the cells must be moved to the
    // remaining medium as part of the removal. If that waited for a later refresh, they would
    // point at a freed object in between.
    collection->removeMedias (test::idList ({ a }));

    // No refresh was asked for: the row's stars already show the medium now in that row.
    stars = dynamic_cast<TabledEditableRatingStarsComponent*> (table->getCellComponent (ratingColumn, 0));
    ASSERT_NE (stars, nullptr);
    EXPECT_EQ (stars->media, model->unfilteredElement (0));
    // 204 / 51 = 4 stars, where the removed medium had 51 / 51 = 1, so the value shows that the
    // cell really changed its medium. Only one row is left, which is why row 1 must have no stars.
    EXPECT_EQ (juce::roundToInt (stars->getValue()), 4);
    EXPECT_EQ (dynamic_cast<TabledEditableRatingStarsComponent*> (table->getCellComponent (ratingColumn, 1)), nullptr);
}

TEST_F (CollectionTableTest, ADoubleClickedSelectedTagCellGetsAnEditorUntilTheNextRefresh)
{
    const auto file = taggedMp3 ("song.mp3");
    const auto id = collection->importMediaFile (file.getFullPathName());
    ASSERT_NE (id, 0);

    // An editor needs a column that can be edited, a selected row and a click without the popup
    // button, all at once. The first case has all three; each of the others breaks exactly one.
    struct Case
    {
        int column;
        bool select, popup, editor;
    };
    const Case cases[] = {
        { nameColumn, true, false, true },
        { totalTimeColumn, true, false, false },
        { counterColumn, true, false, false },
        { nameColumn, false, false, false },
        { nameColumn, true, true, false },
    };

    for (auto& c : cases)
    {
        // Overwrites the title that the import read from the file. Without this, finding "Tagged
        // Title" later would not prove that the double click read the tags again.
        collection->setPropertyValue (id, pn::name, "stale");
        table->deselectAllRows();
        table->updateContent();
        if (c.select)
            table->selectRow (0);
        snapshot();

        model->cellDoubleClicked (0, c.column, click (*table, c.popup ? juce::ModifierKeys::rightButtonModifier : 0));
        // The editor comes with the model's asynchronous refresh.
        ASSERT_TRUE (orvatest::deliverPosted (4)) << "the refresh was delivered";

        auto* editor = dynamic_cast<CustomInfoEditor*> (table->getCellComponent (c.column, 0));
        EXPECT_EQ (editor != nullptr, c.editor) << c.column << " " << c.select << c.popup;
        if (editor != nullptr)
        {
            // The tags were read again before the editor was made, and it shows them.
            EXPECT_EQ (collection->getMediaPropertyValue (id, pn::name), "Tagged Title");
            EXPECT_EQ (editor->getText(), "Tagged Title");
            EXPECT_EQ (editor->getPropertyName(), "Name");
            EXPECT_EQ (editor->getColumnWidth(), 120);

            table->updateContent(); // the next refresh of the row takes it away
            EXPECT_EQ (dynamic_cast<CustomInfoEditor*> (table->getCellComponent (c.column, 0)), nullptr);
        }
    }
}

// Rows are picked in the order 3, 0, 2 but must come out in row order, giving a, c, d. Row 1 is
// not selected and has to be missing from both the text and the id list.
TEST_F (CollectionTableTest, DraggedRowsAreTheirLocatorsOnePerLine)
{
    const auto a = insert ("/m/a.mp3", 7);
    insert ("/m/b.mp3", 8);
    const auto c = insert ("/m/c.mp3", 9);
    const auto d = insert ("/m/d.mp3", 10);
    table->updateContent();
    table->selectRow (3);
    table->selectRow (0, false, false);
    table->selectRow (2, false, false);

    EXPECT_EQ (model->getDragSourceDescription (table->getSelectedRows()).toString(),
               "media://" + juce::String (a) + "\nmedia://" + juce::String (c) + "\nmedia://" + juce::String (d));
    EXPECT_EQ (test::asStd (model->getMediaReferences (table->getSelectedRows())), (std::vector<int> { a, c, d }));
}

TEST_F (CollectionTableTest, DroppedFilesAreImportedAndRemovingDeselects)
{
    const auto one = taggedMp3 ("one.mp3");
    const auto two = taggedMp3 ("two.mp3");
    // Paths are joined by line breaks, one file per line. The second argument is 3 while the model
    // is still empty, and both files must be imported all the same.
    model->insertItem (one.getFullPathName() + "\n" + two.getFullPathName(), 3);
    ASSERT_EQ (collection->getMediaCount(), 2);
    ASSERT_EQ (model->getNumElements(), 2);

    table->updateContent();
    table->selectRow (0);
    table->selectRow (1, false, false);
    // Removal reaches the collection itself, not just the table's view of it. The selection has to
    // be cleared with it, or rows 0 and 1 would stay selected in an empty table.
    model->removeMedias (table->getSelectedRows());
    EXPECT_EQ (collection->getMediaCount(), 0);
    EXPECT_EQ (model->getNumElements(), 0);
    EXPECT_EQ (table->getNumSelectedRows(), 0);
}

// A deletion announced on a worker leaves the reference alive until the message
// thread's next refresh: a row being painted is not freed under it.
TEST_F (CollectionTableTest, ReferencesDeletedOnAWorkerAreFreedOnTheMessageThread)
{
    const auto a = insert ("/m/a.mp3", 1, values ({ { pn::name, "kept alive" } }));
    insert ("/m/b.mp3", 2);
    snapshot();
    auto* painted = model->getMediaReference (a);
    ASSERT_NE (painted, nullptr);

    // The model is told directly rather than through the collection, so the announcement arrives
    // on the worker for certain. This thread handles no messages between the join and
    // deliverPosted, which is what keeps the old pointer readable until then.
    std::thread worker ([&] { model->mediasDeleted (test::idList ({ a })); });
    worker.join();

    // The entry leaves the lookup and the list at once; only the freeing of the object is put off.
    EXPECT_EQ (model->getMediaReference (a), nullptr);
    EXPECT_EQ (model->getNumElements(), 1);
    EXPECT_EQ (painted->getID(), a); // still readable here, on the message thread
    EXPECT_EQ (painted->getPropertyValue (pn::name), "kept alive");

    // The refresh frees it and lets the table's cells go.
    ASSERT_TRUE (orvatest::deliverPosted (4)) << "the refresh was delivered";
    // From here on painted may point at freed memory and must not be read again.
    EXPECT_EQ (table->getNumRows(), 1);
}

//==============================================================================
// Imports append on their worker while the message thread paints, sorts and searches
// the table; past the reserved 10000 entries an append moves the container's storage.
// Also run under ThreadSanitizer (make tsan) for the races.
TEST_F (CollectionTableTest, PaintingSortingAndSearchingWhileAnImportAppendsIsSafe)
{
    // 9000 + 5000 = 14000 entries, so the reserve of 10000 is passed during the import, at its
    // 1001st append, while the reader below is at work. Changing either number must keep that
    // crossing inside the import.
    constexpr int before = 9000, imported = 5000;
    for (int i = 1; i <= before; ++i)
        insert ("/prefill/" + juce::String (i) + ".mp3", i,
                values ({ { pn::name, "Track " + juce::String (i) }, { pn::bpm, juce::String (90 + i % 60) } }));

    fixtures::TemporaryFolder files ("tarsk-import-race");
    const auto sample = files.getChildFile ("sample.wav");
    ASSERT_TRUE (fixtures::writeWav (sample, fixtures::makeTone (1, 64, 22050.0), 22050.0));
    juce::StringArray paths;
    // One short sample is written and then copied, which gives the import 5000 distinct paths
    // without generating the audio each time.
    for (int i = 0; i < imported; ++i)
    {
        const auto copy = files.getChildFile ("t" + juce::String (i) + ".wav");
        ASSERT_TRUE (sample.copyFileTo (copy));
        paths.add (copy.getFullPathName());
    }

    // Timer callbacks run on the message thread, so these reads meet the appends only if
    // insertItem lets messages through before it returns. The tick count checked after it depends
    // on that as well.
    struct Reader : juce::Timer
    {
        CollectionModel* m;
        MediaTableComponent& table;
        int ticks = 0;
        Reader (CollectionModel* modelToRead, MediaTableComponent& t) : m (modelToRead), table (t) { startTimer (10); }
        ~Reader() override { stopTimer(); }
        void timerCallback() override
        {
            // One table-side walk per tick, in turn, so the import keeps moving.
            switch (ticks % 4)
            {
                // ticks % 4 picks the walk and ticks / 4 the variant. Tick 0 sorts by nameColumn
                // with true, tick 4 by column 12 with false, tick 8 by column 21 with true, and
                // tick 12 by nameColumn again, now with false.
                case 0: m->sortOrderChanged (std::array<int, 3> { nameColumn, 12, 21 }[(size_t) (ticks / 4) % 3], (ticks & 4) == 0); break;
                // The filter text changes from round to round: empty at tick 1, "t1" at tick 5,
                // "t" at tick 9 and empty again at tick 13, so the filtered list both shrinks and
                // grows during the import.
                case 1: m->searchFilterChanged ((ticks / 4) % 3 == 0 ? juce::String() : juce::String ("t1").substring (0, 1 + (ticks / 4) % 2), 1); break;
                case 2: m->getColumnAutoSizeWidth (nameColumn); m->getTotalTime(); break;
                default: table.updateContent(); table.createComponentSnapshot (table.getLocalBounds()); break;
            }
            ++ticks;
        }
    } reader (model, *table);

    model->insertItem (paths.joinIntoString ("\n"), 0);

    // Ticks 0 to 7 go through the four cases twice.
    EXPECT_GE (reader.ticks, 8); // every walk ran while the import appended
    EXPECT_EQ (collection->getMediaCount(), before + imported);
    EXPECT_EQ (model->getNumElements(), before + imported);
    // The last tick may have left a filter set, so it is cleared before the final pass. That pass
    // checks that after all the sorting and storage moves each position and the lookup by id still
    // agree on the same object.
    model->searchFilterChanged ({}, 1);
    for (int i = 0; i < model->getNumElements(); ++i)
        ASSERT_EQ (model->getMediaReference (model->unfilteredElement (i)->getID()), model->unfilteredElement (i));
}
