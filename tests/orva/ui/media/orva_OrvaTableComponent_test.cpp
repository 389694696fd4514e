// The collection-side table: its columns, the selection reported to the focused media,
// the one-list-keeps-a-selection rule, Delete, the drags it accepts and its drop frame.

#include <gtest/gtest.h>

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/EncodedAudioFixtures.h"
#include "support/browser_BrowserFixtures.h"

using namespace orva;
using browsertest::BrowserTest;
using browsertest::pump;
using browsertest::waitUntil;

namespace
{
// A collection table of 800 by 300 over the model that BrowserTest provides. The tests call its
// list, drag and focus callbacks directly, and run the message loop where the model or the focused
// media follow later.
class TableTest : public BrowserTest
{
protected:
    // The base class sets up first, because the table is built on its model.
    void SetUp() override
    {
        BrowserTest::SetUp();
        table = std::make_unique<CollectionTableComponent> (model);
        table->setBounds (0, 0, 800, 300);
        table->setVisible (true);
    }

    // The table goes first, while the model it was built on is still there.
    void TearDown() override
    {
        table.reset();
        BrowserTest::TearDown();
    }

    // Makes the details of a drag from its source and its text. The position is left at the
    // origin.
    juce::DragAndDropTarget::SourceDetails from (juce::Component* source, const juce::String& description) const
    {
        return { description, source, {} };
    }

    // Blending rounds differently from Colour::overlaidWith by a unit or two.
    static void expectNear (juce::Colour actual, juce::Colour expected)
    {
        // Two units per channel allow for the rounding, far less than the difference the tinted
        // areas make.
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
    }

    std::unique_ptr<CollectionTableComponent> table;
};
} // namespace

TEST_F (TableTest, TwentyFourColumnsAsTheTableGivesThem)
{
    struct Column
    {
        int width, minimum, maximum;
        bool resizable, draggable, onMenu;
    };
    // One entry per column in id order, so column 1 is expected[0]. A maximum of -1 means that the
    // column has no upper limit.
    const Column expected[] = {
        { 30, 30, -1, false, false, false }, { 160, 50, -1, true, true, true },  { 120, 50, -1, true, true, true },
        { 120, 50, -1, true, true, true },   { 70, 70, -1, false, true, true },  { 90, 50, -1, true, true, true },
        { 100, 80, -1, true, true, true },   { 50, 50, -1, false, true, true },  { 90, 90, -1, false, true, true },
        { 60, 60, -1, false, true, true },   { 100, 100, -1, false, true, true }, { 50, 40, 70, true, true, true },
        { 45, 45, -1, true, true, true },    { 120, 80, -1, true, true, true },  { 120, 90, -1, true, true, true },
        { 120, 40, -1, true, true, true },   { 50, 50, 70, true, true, true },   { 120, 70, -1, true, true, true },
        { 120, 120, -1, false, true, true }, { 60, 60, -1, false, true, true },  { 240, 70, -1, true, true, true },
        { 100, 100, -1, false, true, true }, { 120, 120, -1, false, true, true }, { 160, 80, -1, true, true, true },
    };
    auto& header = table->getHeader();
    ASSERT_EQ (header.getNumColumns (true), 24);
    EXPECT_EQ (table->getHeaderHeight(), 21);
    EXPECT_EQ (table->getRowHeight(), 18);
    EXPECT_EQ (header.getSortColumnId(), 0) << "unsorted at start";
    // The listBoxFocused property marks the table as one of the media lists; the other lists look
    // for it when the focus moves.
    EXPECT_TRUE (table->isRowSelected (0) == false && table->getProperties()["listBoxFocused"] == juce::var (true));

    // The header's flags are private: the column menu and the sizes tell them.
    for (int id = 1; id <= 24; ++id)
    {
        const auto& c = expected[id - 1];
        SCOPED_TRACE (id);
        EXPECT_EQ (header.getColumnWidth (id), c.width);
        // Column ids start at 1 because JUCE keeps 0 for no column, while the collection's fields
        // start at 0.
        EXPECT_EQ (header.getColumnName (id), collection->getFieldName (id - 1));
        // An absurd width is pulled to the nearest limit, which reveals that limit. Column 12, for
        // example, goes from 1 to 40 and from 5000 to 70, then gets its own 50 back.
        header.setColumnWidth (id, 1);
        EXPECT_EQ (header.getColumnWidth (id), c.minimum);
        header.setColumnWidth (id, 5000);
        EXPECT_EQ (header.getColumnWidth (id), c.maximum > 0 ? c.maximum : 5000);
        header.setColumnWidth (id, c.width);
    }
    EXPECT_EQ (header.getColumnName (1), "");
}

TEST_F (TableTest, SelectionGoesToTheFocusedMediaInRowOrder)
{
    addTracks (5);
    browsertest::FocusRecorder focus;
    table->selectRow (3);
    // The last argument keeps row 3 selected. The rows are picked as 3 then 1 but reported as 1
    // then 3, and both calls together give a single report.
    table->selectRow (1, false, false);
    ASSERT_TRUE (waitUntil ([&] { return focus.log.size() == 1; }));
    EXPECT_EQ (focus.log, juce::StringArray ({ juce::String (model->element (1)->getID()) + "," + juce::String (model->element (3)->getID()) }));

    // Deselecting the rows one by one: the last deselection sends nothing.
    focus.log.clear();
    // Selects row 2 alone, because selectRow drops the other rows unless told not to.
    table->selectRow (2);
    ASSERT_TRUE (waitUntil ([&] { return focus.log.size() == 1; }));
    table->deselectRow (2);
    // Waits for twice the quiet time, so that a delayed report of the empty selection would have
    // arrived before the count is checked.
    pump (FocusedMedia::quietTimeMs * 2);
    EXPECT_EQ (focus.log.size(), 1);

    // This selection is still waiting to be reported when the click on the background replaces it.
    // The log therefore grows from one entry to two, and row 4 does not appear in it.
    table->selectRow (4);
    table->backgroundClicked (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                                table.get(), table.get(), juce::Time::getCurrentTime(), {},
                                                juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (table->getNumSelectedRows(), 0);
    ASSERT_TRUE (waitUntil ([&] { return focus.log.size() == 2; }));
    EXPECT_EQ (focus.log[1], "nothing") << "the selection reported just before loses to the background click";
}

TEST_F (TableTest, AnotherMediaListTakingTheFocusClearsTheSelection)
{
    addTracks (3);
    table->selectRow (1);
    juce::Component searchBox;
    // None of these three may clear the selection: a component without the listBoxFocused
    // property, no component at all, and the table itself, which does carry the property.
    table->globalFocusChanged (&searchBox);
    table->globalFocusChanged (nullptr);
    table->globalFocusChanged (table.get());
    EXPECT_EQ (table->getSelectedRow(), 1) << "the search box, nothing, or the table itself";

    juce::Component child;
    juce::Component list;
    list.addChildComponent (child);
    list.getProperties().set ("listBoxFocused", true);
    // The child has the marked list as its parent but no property of its own, so focusing it
    // leaves the selection alone.
    table->globalFocusChanged (&child);
    EXPECT_EQ (table->getSelectedRow(), 1) << "only the focused component's own property counts";
    // Now the focused component is itself marked as a media list, so this table gives up its
    // selection.
    table->globalFocusChanged (&list);
    EXPECT_EQ (table->getNumSelectedRows(), 0);
}

TEST_F (TableTest, DeleteRemovesTheSelectedEntriesAndTellsNothingFocused)
{
    addTracks (6);
    browsertest::FocusRecorder focus;
    // Taken as an id before the deletion, since row numbers shift once entries are gone.
    const auto kept = model->element (0)->getID();
    table->selectRow (1);
    table->selectRow (2, false, false);
    table->selectRow (4, false, false);
    // The argument names one row, but the whole selection is deleted: rows 1, 2 and 4 of six,
    // which leaves three.
    table->deleteKeyPressed (4);
    EXPECT_EQ (table->getNumSelectedRows(), 0);
    EXPECT_EQ (collection->getMediaCount(), 3);
    EXPECT_TRUE (collection->mediaExists (kept));
    // The collection is smaller at once, while the model catches up through the message loop.
    ASSERT_TRUE (waitUntil ([&] { return model->getNumRows() == 3; }));
    ASSERT_TRUE (waitUntil ([&] { return focus.log.contains ("nothing"); })) << focus.log.joinIntoString (" | ");
    // Earlier entries for the selection are allowed, but "nothing" has to be the last one, so that
    // the focus does not end on a deleted track.
    EXPECT_EQ (focus.log.indexOf ("nothing"), focus.log.size() - 1);
}

TEST_F (TableTest, DragsAcceptedByWhatTheyDescribe)
{
    // A real folder, because a path without a known extension is accepted only if it is an
    // existing directory; "/music/missing-folder" below is refused.
    test::TemporaryFolder folder;
    juce::Component elsewhere;
    const struct
    {
        juce::String description;
        bool accepted;
    } rows[] = {
        { "/music/a.mp3", true },  { "/music/a.FLAC", true },   { "/music/a.ac3", true },   { "/music/a.mp1", true },
        { "/music/a.mp2", true },  { "/music/a.mpc", true },    { "/music/a.m4a", true },   { "/music/list.m3u", true },
        { "/music/list.pls", true }, { folder.get().getFullPathName(), true }, { "media://12", true },
        { "iTunesMedia://7", true }, { "row://3\nrow://4", true }, { "/music/a.txt", false }, { "/music/missing-folder", false },
        { "DockableCollection", false }, { "tabButton://1", false }, { "", false },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (table->isInterestedInDragSource (from (&elsewhere, row.description)), row.accepted) << row.description;
        // The same descriptions are refused when the table itself is the source, whatever they
        // name.
        EXPECT_FALSE (table->isInterestedInDragSource (from (table.get(), row.description))) << "own rows: " << row.description;
    }

    // One usable file among several is enough: the text file does not spoil the drag that also
    // brings song.ogg.
    EXPECT_TRUE (table->isInterestedInFileDrag ({ "/x/notes.txt", "/x/song.ogg" }));
    EXPECT_TRUE (table->isInterestedInFileDrag ({ folder.get().getFullPathName() }));
    EXPECT_TRUE (table->isInterestedInFileDrag ({ "/x/set.pls" }));
    EXPECT_FALSE (table->isInterestedInFileDrag ({ "/x/notes.txt", "/x/cover.jpg" }));
}

TEST_F (TableTest, AHoveringItemFromElsewhereLightsTheDropFrame)
{
    // On a black background the faint orange and white layers can be worked out and told apart.
    table->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    const int w = table->getWidth(), h = table->getHeight();
    // Taken before anything hovers, as the reference for the tinted pixels and for the state after
    // the drag leaves.
    const auto plain = table->createComponentSnapshot (table->getLocalBounds());
    juce::Component elsewhere;

    table->itemDragEnter (from (table.get(), "media://1"));
    EXPECT_FALSE (table->isHighlighted()) << "own rows light nothing";

    table->itemDragEnter (from (&elsewhere, "row://2"));
    ASSERT_TRUE (table->isHighlighted());
    const auto lit = table->createComponentSnapshot (table->getLocalBounds());
    // At 800 by 300 this is the point (200, 290), inside the frame but clear of the box in the
    // middle, which spans 300 to 500 across and 130 to 170 down. Only the orange tint lies over
    // it.
    const auto behind = plain.getPixelAt (w / 4, h - 10);
    EXPECT_EQ (lit.getPixelAt (0, h / 2), ksOrange());
    EXPECT_EQ (lit.getPixelAt (1, h / 2), ksOrange());
    expectNear (lit.getPixelAt (w / 4, h - 10), behind.overlaidWith (ksOrange().withAlpha (0.05f)));
    const juce::Rectangle<int> box (w / 2 - 100, h / 2 - 20, 200, 40);
    EXPECT_EQ (lit.getPixelAt (box.getCentreX(), box.getY()), juce::Colours::white) << "the box's outline";
    // Four pixels in from the left edge: past the outline and well before the text.
    const auto inBox = lit.getPixelAt (box.getX() + 4, box.getCentreY());
    // The layers are applied in the order they are painted: first the 5 % orange over the whole
    // table, then the 20 % white of the box.
    const auto expected = behind.overlaidWith (ksOrange().withAlpha (0.05f)).overlaidWith (juce::Colours::white.withAlpha (0.2f));
    expectNear (inBox, expected);
    bool textDrawn = false;
    // Looks along the box's middle line for a fully white pixel, which the tints over black cannot
    // give. Leaving out 20 pixels at each end keeps the outline from being taken for text.
    for (int x = box.getX() + 20; x < box.getRight() - 20 && ! textDrawn; ++x)
        textDrawn = lit.getPixelAt (x, box.getCentreY()) == juce::Colours::white;
    EXPECT_TRUE (textDrawn) << "\"" << OrvaTableComponent::dropText << "\" in white";

    table->itemDragExit (from (&elsewhere, "row://2"));
    EXPECT_FALSE (table->isHighlighted());
    EXPECT_EQ (table->createComponentSnapshot (table->getLocalBounds()).getPixelAt (0, h / 2), plain.getPixelAt (0, h / 2));
}

TEST_F (TableTest, ALanguageChangeRetitlesEveryColumnButState)
{
    auto* localisation = Localisation::getInstance();
    // The titles are checked without running the message loop, so they have to change within this
    // call.
    localisation->loadLocalisation (Localisation::french);
    EXPECT_EQ (table->getHeader().getColumnName (2), "Nom");
    EXPECT_EQ (table->getHeader().getColumnName (3), "Artiste");
    // The literal is split because a hex escape takes in all the hex digits that follow; an "e"
    // right after \xa9 would be read as part of the number.
    EXPECT_EQ (table->getHeader().getColumnName (5), juce::String (juce::CharPointer_UTF8 ("Dur\xc3\xa9" "e")));
    EXPECT_EQ (table->getHeader().getColumnName (1), "");
    localisation->loadLocalisation (Localisation::english);
    EXPECT_EQ (table->getHeader().getColumnName (2), "Name");
    // Clears the global mappings so that later tests see untranslated texts.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (TableTest, DroppedCollectionRowsAddNoEntry)
{
    addTracks (3);
    juce::Component elsewhere;
    // Mixes both kinds of locator on separate lines, naming an entry that the collection already
    // has.
    const auto description = "media://" + juce::String (model->element (0)->getID()) + "\nrow://1";
    table->itemDragEnter (from (&elsewhere, description));
    table->itemDropped (from (&elsewhere, description));
    EXPECT_FALSE (table->isHighlighted());
    // Gives a postponed import the chance to show before the entries are counted.
    pump();
    EXPECT_EQ (collection->getMediaCount(), 3);
    // Catches locators that were taken for file paths, which would leave entries with "://" in
    // their location.
    for (int row = 0; row < model->getNumRows(); ++row)
        EXPECT_FALSE (model->element (row)->getLocation().contains ("://")) << "no entry named by a locator";

    // Its own rows dropped back: nothing at all reaches the collection.
    table->itemDropped (from (table.get(), "/music/new.mp3"));
    pump();
    EXPECT_EQ (collection->getMediaCount(), 3);
}

TEST_F (TableTest, FilesFromTheSystemAreImportedAndLightNothing)
{
    fixtures::TemporaryFolder folder ("tarsk-table-drop");
    const auto song = folder.getChildFile ("dropped.mp3");
    ASSERT_TRUE (fixtures::encodeTone (song, 1, 0.5, { "--tt", "Dropped" }, 22050.0)) << "lame";
    // A folder inside the folder, so the second drop can hand over a directory that holds a track
    // of its own.
    ASSERT_TRUE (folder.getChildFile ("inner").createDirectory());
    ASSERT_TRUE (fixtures::encodeTone (folder.getChildFile ("inner/deep.flac"), 1, 0.5, {}, 22050.0)) << "flac";

    table->filesDropped ({ song.getFullPathName() }, 10, 10);
    EXPECT_FALSE (table->isHighlighted());
    // Counted without running the loop: the import is finished when filesDropped returns. Only the
    // model's rows need the wait further down.
    EXPECT_EQ (collection->getMediaCount(), 1);
    // The path is the directory, not the track, so the import has to look inside it to find
    // deep.flac and bring the count to 2.
    table->filesDropped ({ folder.getChildFile ("inner").getFullPathName() }, 10, 10);
    EXPECT_EQ (collection->getMediaCount(), 2) << "a folder's tracks";
    ASSERT_TRUE (waitUntil ([&] { return model->getNumRows() == 2; }));
}

TEST_F (TableTest, AFolderOfTaggedTracksInFourFormatsJoinsWithItsTags)
{
    fixtures::TemporaryFolder folder ("tarsk-table-tagged");
    const auto tracks = fixtures::makeTaggedTracks (folder.getFolder(), 8);
    ASSERT_EQ (tracks.size(), 8u) << "an encoder failed";
    // The tags are first read from the files by mutagen, so that a mismatch further down points to
    // the import and not to the encoders. Its easy mode gives the same key names across the
    // formats.
    for (const auto& t : tracks)
        EXPECT_EQ (fixtures::runMutagen ("import sys, mutagen; f = mutagen.File(sys.argv[1], easy=True); "
                                         "print(f['artist'][0] + '|' + f['title'][0])",
                                         t.file),
                   t.artist + "|" + t.title)
            << t.file.getFileName();

    table->filesDropped ({ folder.getFolder().getFullPathName() }, 10, 10);
    // Stops here if the count is off, since the checks on each track would then only repeat the
    // same failure.
    ASSERT_EQ (collection->getMediaCount(), 8);
    ASSERT_TRUE (waitUntil ([&] { return model->getNumRows() == 8; }));
    for (const auto& t : tracks)
    {
        SCOPED_TRACE (t.file.getFileName().toStdString());
        const auto ids = MediaReference::getMediaReferences (t.file.getFullPathName());
        // Exactly one entry per path: a track that is missing or imported twice fails here, before
        // its id is used.
        ASSERT_EQ (ids.size(), 1);
        MediaReference media (ids[0]);
        // Name holds the title tag. Artist, name and album are compared for each track, so that a
        // format whose tags are read wrongly shows up under its file name.
        EXPECT_EQ (media.getPropertyValue (PropertyNames::artist), t.artist);
        EXPECT_EQ (media.getPropertyValue (PropertyNames::name), t.title);
        EXPECT_EQ (media.getPropertyValue (PropertyNames::album), t.album);
    }
}
