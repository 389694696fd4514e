/*
 * Fills the iTunes library with tracks, shows chosen ids through an ITunesPlaylistModel in a
 * MediaTableComponent, and checks the rows, painted pixels, cell components and drag text. Further
 * tests change the library while a table shows it, and drop dragged rows on the collection. The
 * fixture's helpers build on each other: tracks are added first, then a table is shown over their
 * ids, then it is painted to an image for pixel checks. The library is a singleton, so it is
 * cleared before and after each test. Library changes made on a worker thread wait for the message
 * thread, so a test has to keep that loop running.
 */
#include <gtest/gtest.h>

#include <thread>

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/components/orva_ImageDisplay.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/ITunesLibraryFixtures.h"
#include "support/CollectionTableTestSupport.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/ProgressWindowTestSupport.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the window on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orva;
namespace pn = orva::PropertyNames;

namespace
{
// Column ids of an iTunes table: the position of the name in the iTunes table, from 1.
constexpr int stateColumn = 1, nameColumn = 2, ratingColumn = 9;
// The fixture sets these sizes on the table and also computes cell positions from them, so both
// uses must stay in step.
constexpr int rowHeight = 20, headerHeight = 20, width = 400;

class ITunesPlaylistModelTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        test::MediaLibraryTest::SetUp();
        ASSERT_TRUE (itunestest::sampleMp3().existsAsFile()) << "lame could not make the sample MP3";
        iTunes = ITunesMediaLibrary::getInstance();
        iTunes->clear();
    }

    void TearDown() override
    {
        // The table goes first because it was built on a raw pointer to the model.
        table.reset();
        playlistModel.reset();
        iTunes->clear();
        pump();
        // Each playlist taken from the queue belongs to the caller. Draining it until null keeps
        // leftovers of one test out of the next.
        while (auto* p = ITunesManager::getInstance()->getFrontPlaylistToAdd())
            delete p;
        test::MediaLibraryTest::TearDown();
    }

    static void pump (int ms = 40) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** An iTunes track as the import stores it. */
    int add (int id, const juce::String& name, const juce::String& location, juce::StringPairArray extra = {})
    {
        // Starts from a copy of the extra values, so the id, name and location set below win over
        // entries of the same name.
        juce::StringPairArray values (extra);
        values.set (pn::trackID, juce::String (id));
        values.set (pn::name, name);
        values.set (pn::location, location);
        // The state is only a default, so a test can pass its own, such as "0".
        if (! values.containsKey (pn::state))
            values.set (pn::state, "1");
        return iTunes->insertMediaFromAudioFile (location, values, false);
    }

    void show (std::initializer_list<int> ids)
    {
        // Drops the old table before the model it points to is replaced, which lets a test call
        // this more than once.
        table.reset();
        playlistModel = std::make_unique<ITunesPlaylistModel> ("Library", test::idList (ids));
        table = std::make_unique<MediaTableComponent> ("iTunes", playlistModel.get());
        auto& header = table->getHeader();
        header.addColumn ("", stateColumn, 30);
        header.addColumn ("Name", nameColumn, 200);
        header.addColumn ("Rating", ratingColumn, 80);
        table->setRowHeight (rowHeight);
        table->setHeaderHeight (headerHeight);
        table->setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
        // Room for the header and six rows, 20 + 6 * 20 = 140 pixels. The longest list shown this
        // way has five rows, so no row needs scrolling.
        table->setBounds (0, 0, width, headerHeight + 6 * rowHeight);
        table->setVisible (true);
        pump();
    }

    juce::Image snapshot()
    {
        // Brings rows and cell components up to date with the model first, so the image does not
        // show an earlier state.
        table->updateContent();
        return table->createComponentSnapshot (table->getLocalBounds(), true, 1.0f);
    }

    juce::Rectangle<int> cell (int row, int columnId) const
    {
        // Holds only while the table is not scrolled. With the columns set up above, the name cell
        // of row 1 is x 30, y 20 + 1 * 20 = 40, 200 wide and 20 high.
        const auto x = table->getHeader().getColumnPosition (table->getHeader().getIndexOfColumnId (columnId, true));
        return { x.getX(), headerHeight + row * rowHeight, x.getWidth(), rowHeight };
    }

    static bool contains (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // Compares exact colours, so a blended pixel at the edge of a glyph does not count. Text
        // is found only where a stroke covers a whole pixel.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    }

    juce::StringArray rowNames() const
    {
        // Reads the names through the model's elements, so the result does not depend on painting.
        juce::StringArray names;
        for (int i = 0; i < playlistModel->getNumRows(); ++i)
            names.add (playlistModel->element (i)->getPropertyValue (pn::name));
        return names;
    }

    ITunesMediaLibrary* iTunes = nullptr;
    std::unique_ptr<ITunesPlaylistModel> playlistModel;
    std::unique_ptr<MediaTableComponent> table;
    test::TemporaryFolder folder;
};
} // namespace

TEST_F (ITunesPlaylistModelTest, ShowsTheKnownIdsInPlaylistOrderTheFirstOfEqualIdsWinning)
{
    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    add (5, "Five", mp3);
    add (6, "Six", mp3);
    add (5, "Second five", mp3);

    // Traced by id: 6 gives Six, 404 is not in the library and gets no row, 5 gives Five because
    // the first insertion wins, and the repeated 6 gets a second row.
    show ({ 6, 404, 5, 6 });

    EXPECT_EQ (rowNames(), (juce::StringArray { "Six", "Five", "Six" }));
    EXPECT_EQ (playlistModel->getFriendlyName(), "Library");
    EXPECT_EQ (playlistModel->getMediaLibrary(), iTunes);
    EXPECT_TRUE (playlistModel->element (0)->belongsToITunes());
    EXPECT_EQ (playlistModel->element (0)->getResourceLocator(), "iTunesMedia://6");
}

TEST_F (ITunesPlaylistModelTest, RowsAndTextsPaintInTheITunesColours)
{
    struct Row
    {
        const char* state;
        bool loaded, selected;
        juce::Colour text;
    };
    // State "0" gives the failure colour. A loaded track stays light grey even when selected, so
    // for the text loading outranks selection, while the background still follows the selection.
    const Row rows[] = {
        { "1", false, false, ksBlack() },
        { "1", false, true, juce::Colours::white },
        { "0", false, false, getFailureColour() },
        { "1", true, false, ksLightGrey() },
        { "1", true, true, ksLightGrey() },
    };

    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        add (i + 1, "WWWW", mp3, test::values ({ { pn::state, rows[i].state } }));
        // Called for its effect on the track, which the last two rows expect to see as light grey
        // text.
        if (rows[i].loaded)
            iTunes->getMediaProperties (i + 1)->hasBeenLoaded();
    }
    show ({ 1, 2, 3, 4, 5 });
    // The last argument keeps earlier selections, so rows 1 and 4 end up selected together.
    for (int i = 0; i < (int) std::size (rows); ++i)
        if (rows[i].selected)
            table->selectRow (i, false, false);

    // Large bold strokes contain fully covered pixels, which the exact colour search needs.
    playlistModel->setFont (juce::Font (18.0f, juce::Font::bold));
    pump (60);
    const auto image = snapshot();

    const juce::Colour selectedBack (61, 128, 223), selectedLine (125, 170, 234);
    const juce::Colour texts[] = { ksBlack(), juce::Colours::white, getFailureColour(), ksLightGrey() };

    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const auto& r = rows[i];
        const auto name = cell (i, nameColumn);
        // Unselected rows alternate: row 2 has the tint and row 3 is white. Selection overrides
        // both.
        const auto background = r.selected ? selectedBack : ((i & 1) != 0 ? juce::Colours::white : juce::Colour (241, 245, 250));

        // The sample point lies near the right edge, clear of the short text and of the column
        // line. For row 0 it is x 230 - 6 = 224, y 20 + 3 = 23.
        EXPECT_EQ (image.getPixelAt (name.getRight() - 6, name.getY() + 3), background) << "row " << i;
        if (r.selected)
            EXPECT_EQ (image.getPixelAt (name.getRight() - 6, name.getBottom() - 1), selectedLine) << "row " << i;
        EXPECT_EQ (image.getPixelAt (name.getRight() - 1, name.getY() + 5),
                   r.selected ? juce::Colour (52, 109, 190) : juce::Colour (217, 217, 217)) << "column line, row " << i;

        // Leaves out the lines drawn at the cell's edges, whose colours are checked separately: x
        // runs from 32 up to but not including 228, and the top and bottom pixel rows are cut off.
        const auto text = name.withTrimmedLeft (2).withWidth (name.getWidth() - 4).reduced (0, 1);
        EXPECT_TRUE (contains (image, text, r.text)) << "row " << i;
        for (auto& other : texts)
            if (other != r.text && other != background)
                EXPECT_FALSE (contains (image, text, other)) << "row " << i;

        // The iTunes mark within a 1-pixel margin, and the state column's line.
        const auto state = cell (i, stateColumn);
        const juce::Colour mark (61, 128, 223);
        // The mark has the same colour as the selected background, so on a selected row the search
        // would match everywhere and prove nothing.
        if (! r.selected)
        {
            EXPECT_TRUE (contains (image, state.reduced (1), mark)) << "row " << i;
            EXPECT_FALSE (contains (image, state.withHeight (1), mark)) << "row " << i;
            EXPECT_FALSE (contains (image, state.withTrimmedTop (rowHeight - 1), mark)) << "row " << i;
        }
        EXPECT_EQ (image.getPixelAt (state.getRight() - 1, state.getY() + 1),
                   r.selected ? juce::Colour (52, 109, 190) : juce::Colour (217, 217, 217)) << "row " << i;
    }
}

TEST_F (ITunesPlaylistModelTest, TheStateAndRatingCellsAreReadOnly)
{
    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    add (1, "Rated", mp3, test::values ({ { pn::rating, "204" } }));
    add (2, "Missing", "/nowhere/gone.mp3");
    show ({ 1, 2 });
    table->selectRow (0);
    // Painting also updates the cell components, so those fetched below already reflect the
    // selection of row 0, including its darker line colour.
    snapshot();

    auto* logo = dynamic_cast<TabledImageDisplay*> (table->getCellComponent (stateColumn, 0));
    ASSERT_NE (logo, nullptr);
    // Starts as true, so the check below passes only if the component really reports that it takes
    // no clicks.
    bool clicks = true, childClicks = true;
    logo->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_EQ (logo->getLineColour(), juce::Colour (52, 109, 190));

    auto* stars = dynamic_cast<TabledRatingStarsComponent*> (table->getCellComponent (ratingColumn, 0));
    ASSERT_NE (stars, nullptr);
    // The editable class would also satisfy the cast above, so it is ruled out explicitly.
    EXPECT_EQ (dynamic_cast<EditableRatingStarsComponent*> (stars), nullptr);
    stars->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_EQ (stars->getStarsColour(), juce::Colours::darkgrey);
    EXPECT_EQ (stars->getNumStars(), 5u);
    // The stored rating 204 shows as 4 of 5 stars. Rounding allows for a value slightly off the
    // whole number.
    EXPECT_EQ (juce::roundToInt (stars->getValue()), 4);
    EXPECT_EQ (stars->getLineColour(), juce::Colour (52, 109, 190));

    // A double-click marks an existing file's cell but gets no editor; a missing one
    // opens nothing (no dialog to answer here: the call returns).
    const auto now = juce::Time::getCurrentTime();
    // A hand-made event with a click count of 2. The model is told the row and column separately,
    // so the zero position does not matter here.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  table.get(), table.get(), now, {}, now, 2, false);
    // (The framework puts a plain cell of its own where the model gives none.)
    const auto kindOf = [this] (int row) -> std::string
    {
        auto* c = table->getCellComponent (nameColumn, row);
        return c == nullptr ? "none" : typeid (*c).name();
    };
    const auto before0 = kindOf (0), before1 = kindOf (1);
    playlistModel->cellDoubleClicked (0, nameColumn, click);
    playlistModel->cellDoubleClicked (1, nameColumn, click);
    pump();
    // Gives an editor the chance to appear before the kinds are compared.
    snapshot();
    EXPECT_EQ (kindOf (0), before0);
    EXPECT_EQ (kindOf (1), before1);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (ITunesPlaylistModelTest, DraggedRowsAreITunesLocatorsOnePerLine)
{
    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    add (31, "a", mp3);
    add (32, "b", mp3);
    add (33, "c", mp3);
    show ({ 31, 32, 33 });

    juce::SparseSet<int> rows;
    // Ranges exclude their end, so these are row 2 and then row 0. The set keeps its values
    // sorted, which is why 31 comes before 33 in the text.
    rows.addRange ({ 2, 3 });
    rows.addRange ({ 0, 1 });
    EXPECT_EQ (playlistModel->getDragSourceDescription (rows).toString(), "iTunesMedia://31\niTunesMedia://33");
}

TEST_F (ITunesPlaylistModelTest, TheModelsEmptyOnClearAndRefreshOnChangeWithTheMessageThreadHeld)
{
    struct Watching : ITunesPlaylistModel
    {
        using ITunesPlaylistModel::ITunesPlaylistModel;
        void iTunesMediaLibraryChanged() override
        {
            // True on the message thread and also on another thread that holds its lock, so the
            // check accepts either way of delivering the change. The flag is atomic because the
            // callback may run on a different thread from the test.
            held = juce::MessageManager::existsAndIsLockedByCurrentThread();
            ITunesPlaylistModel::iTunesMediaLibraryChanged();
        }
        std::atomic<bool> held { false };
    };

    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    add (1, "a", mp3, test::values ({ { pn::rating, "102" } }));
    Watching watching ("Library", test::idList ({ 1 }));
    // Declared after the model, so it is destroyed before the model it points to.
    MediaTableComponent watchedTable ("iTunes", &watching);
    watchedTable.getHeader().addColumn ("Rating", ratingColumn, 80);
    watchedTable.setBounds (0, 0, 200, 100);
    watchedTable.setVisible (true);
    watchedTable.updateContent();
    watchedTable.createComponentSnapshot (watchedTable.getLocalBounds());
    // The cell must exist now, or the check for its absence after clearing would pass without
    // proving anything.
    ASSERT_NE (watchedTable.getCellComponent (ratingColumn, 0), nullptr);

    // The workers wait for the message thread, which serves them here.
    std::atomic<bool> changed { false }, cleared { false };
    const auto serveUntil = [] (std::atomic<bool>& done)
    {
        // Serves messages for up to 500 slices of 10 ms, about five seconds.
        for (int i = 0; i < 500 && ! done; ++i)
            pump (10);
    };
    std::thread worker ([&] { iTunes->updateContent(); changed = true; });
    // Joining straight away would deadlock: the worker waits for the message thread, and join
    // would block that thread.
    serveUntil (changed);
    worker.join();
    EXPECT_TRUE (watching.held);

    std::thread clearing ([&] { iTunes->clear(); cleared = true; });
    serveUntil (cleared);
    clearing.join();

    // The rows and the cells that pointed into them are gone before any paint.
    EXPECT_EQ (watching.getNumRows(), 0);
    EXPECT_EQ (watchedTable.getCellComponent (ratingColumn, 0), nullptr);
}

TEST_F (ITunesPlaylistModelTest, PaintingDuringAReImportIsSafe)
{
    itunestest::ScopedHome home;
    const auto mp3 = itunestest::sampleMp3().getFullPathName();
    juce::Array<juce::var> tracks;
    // The ratings run through 0 to 100 and then start again, so the tracks differ in what their
    // stars show.
    for (int i = 0; i < 800; ++i)
        tracks.add (itunestest::track (i + 1, mp3, { { "Rating", i % 101 } }));
    ASSERT_TRUE (itunestest::writeLibrary (home.libraryFile(), tracks, { itunestest::playlist ("Library", itunestest::idsFrom (1, 800)) }));

    ITunesManager::getInstance()->loadITunes();
    ASSERT_EQ (iTunes->getMediaCount(), 800);
    playlistModel = std::make_unique<ITunesPlaylistModel> ("Library", [] {
        Vector<int> ids;
        for (int i = 1; i <= 800; ++i)
            ids.add (i);
        return ids;
    }());
    table = std::make_unique<MediaTableComponent> ("iTunes", playlistModel.get());
    table->getHeader().addColumn ("Name", nameColumn, 200);
    table->getHeader().addColumn ("Rating", ratingColumn, 80);
    table->setBounds (0, 0, width, 600);
    table->setVisible (true);

    // Paints, scrolls and searches on every tick while the job replaces the library.
    struct Painter : juce::Timer
    {
        MediaTableComponent& t;
        ITunesPlaylistModel& m;
        int ticks = 0;
        Painter (MediaTableComponent& tableToPaint, ITunesPlaylistModel& model) : t (tableToPaint), m (model) { startTimer (1); }
        void timerCallback() override
        {
            ++ticks;
            t.updateContent();
            // 37 shares no factor with 800, so the jumps reach every row in time: tick 1 goes to
            // row 37 and tick 22 to 814 - 800 = 14.
            t.scrollToEnsureRowIsOnscreen ((ticks * 37) % 800);
            // Switches the filter on every fifth tick: on at tick 5, off at tick 10, on at 15.
            if (ticks % 5 == 0)
                m.searchFilterChanged (ticks % 10 == 0 ? juce::String() : juce::String ("Track 1"), 1);
            t.createComponentSnapshot (t.getLocalBounds());
        }
    } painter (*table, *playlistModel);

    // The loop is not run between starting the timer and this call, so the ticks counted below
    // come from messages handled during the import.
    ITunesManager::getInstance()->loadITunes();
    painter.stopTimer();

    EXPECT_GT (painter.ticks, 3);
    EXPECT_EQ (iTunes->getMediaCount(), 800);
    // The new library holds the same ids again, yet the model does not refill itself from them.
    EXPECT_EQ (playlistModel->getNumElements(), 0); // emptied when the library was cleared
}

TEST_F (ITunesPlaylistModelTest, TwoDraggedRowsDroppedOnTheCollectionAreCopiedIntoIt)
{
    // Both files have the same audio, but the collection derives ids from the path, so they count
    // as two media.
    const auto first = folder.get().getChildFile ("first song.mp3");
    const auto second = folder.get().getChildFile ("second.mp3");
    ASSERT_TRUE (itunestest::sampleMp3().copyFileTo (first));
    ASSERT_TRUE (itunestest::sampleMp3().copyFileTo (second));
    add (71, "First", first.getFullPathName(), test::values ({ { pn::rating, "204" }, { pn::dateAdded, "2020-05-17T08:30:00Z" } }));
    add (72, "Second", second.getFullPathName());
    show ({ 71, 72 });

    juce::SparseSet<int> rows;
    // The end is excluded, so this selects rows 0 and 1.
    rows.addRange ({ 0, 2 });
    const auto dragged = playlistModel->getDragSourceDescription (rows).toString();

    juce::String title;
    orvatest::WindowWatcher watch ([&] (ProgressAlertWindow& window) { title = window.getName(); return true; });
    model->insertItem (dragged, 0);
    pump();

    ASSERT_EQ (collection->getMediaCount(), 2);
    for (const auto& [file, name] : { std::pair { first, "First" }, std::pair { second, "Second" } })
    {
        const auto id = OrvaMediaLibrary::hashPath (file.getFullPathName());
        ASSERT_TRUE (collection->mediaExists (id)) << name;
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::name), name);
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::location), file.getFullPathName());
        // The copy gets the collection's id in place of the iTunes one: 71 becomes the hash of the
        // path.
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::trackID), juce::String (id));
        EXPECT_EQ (collection->getMediaPropertyValue (id, pn::state), "1");
        EXPECT_TRUE (collection->getMediaPropertyValue (id, pn::addTime).isNotEmpty());
        EXPECT_NE (model->getMediaReference (id), nullptr);
    }
    EXPECT_EQ (collection->getMediaPropertyValue (OrvaMediaLibrary::hashPath (first.getFullPathName()), pn::rating), "204");
    // The import may end without the watcher acting on a window, so the title is checked only if
    // it did.
    if (watch.hasActed())
        EXPECT_EQ (title, "File Import");

    // The iTunes tracks keep their own ids: copied again, nothing is added.
    EXPECT_EQ (iTunes->getMediaPropertyValue (71, pn::trackID), "71");
    // Importing the same track again returns the id of the existing copy, so callers can use the
    // result without knowing whether anything was added.
    EXPECT_EQ (collection->importITunesMedia ("iTunesMedia://71"), OrvaMediaLibrary::hashPath (first.getFullPathName()));
    EXPECT_EQ (collection->getMediaCount(), 2);

    // Unknown ids and an empty list copy nothing.
    EXPECT_EQ (collection->importITunesMedia ("iTunesMedia://999"), 0);
    EXPECT_TRUE (collection->importITunesMedias ({}).isEmpty());
    EXPECT_EQ (collection->getMediaCount(), 2);
}
