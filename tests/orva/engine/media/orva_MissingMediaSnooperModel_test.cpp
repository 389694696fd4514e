/*
 * Checks the list of media whose files no longer exist. The fixture makes real files in a
 * temporary folder, inserts a medium for each and deletes the files of those that should count as
 * missing. Every test adds its media before it builds the model, which then finds the missing ones
 * by itself. Tests that look at events reset the recorder after adding, so that only what the
 * model causes is left in it.
 */
#include <gtest/gtest.h>

#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;
namespace pn = PropertyNames;

namespace
{
class MissingMediaSnooperTest : public MediaLibraryTest
{
protected:
    /** A medium over a real file, with a name and an artist; deleted when missing. */
    int addMedium (const juce::String& name, bool missing)
    {
        const auto file = folder.createFile (name + ".mp3");
        juce::StringPairArray extra;
        extra.set (pn::name, name);
        extra.set (pn::artist, "by " + name);
        // The pre-increment gives each medium of a test its own number, starting at 1.
        const auto id = insert (file.getFullPathName(), ++next, extra);
        // The file goes only after the insertion, so the medium enters the library while its file
        // is still there.
        if (missing)
            file.deleteFile();
        return id;
    }

    juce::StringArray listedNames (const MissingMediaSnooperModel& snooper) const
    {
        juce::StringArray names;
        for (int row = 0; row < snooper.getNumMissingMedias(); ++row)
            names.add (snooper.getElementValue (row, 1));
        return names;
    }

    test::TemporaryFolder folder;
    int next = 0;
};
} // namespace

TEST_F (MissingMediaSnooperTest, ListsTheMediaWhoseFilesAreGoneInCollectionOrder)
{
    addMedium ("present", false);
    const auto a = addMedium ("gone a", true);
    addMedium ("present too", false);
    addMedium ("gone b", true);
    recorder.reset();

    MissingMediaSnooperModel snooper;
    EXPECT_EQ (listedNames (snooper), (juce::StringArray { "gone a", "gone b" }));
    EXPECT_EQ (snooper.getNumRows(), 2);
    // This is read from the collection and not from the model, so the library itself has the
    // missing medium marked "0".
    EXPECT_EQ (collection->getMediaPropertyValue (a, pn::state), "0");

    // The scan ends with the library, then the playlists, told to repaint.
    const auto events = recorder.events();
    // The size is asserted because the two indexes below count back from the end. Events before
    // the last two are left open here.
    ASSERT_GE (events.size(), 2);
    EXPECT_EQ (events[events.size() - 2], "mediaLibraryChanged");
    EXPECT_EQ (events[events.size() - 1], "mediaPlaylistChanged");

    // Columns 1 to 3 hold name, artist and location. Column 4 gives an empty text, and so does the
    // property name of column 0.
    EXPECT_EQ (snooper.getElementValue (0, 2), "by gone a");
    EXPECT_TRUE (snooper.getElementValue (0, 3).endsWith ("gone a.mp3"));
    EXPECT_EQ (snooper.getElementValue (0, 4), "");
    EXPECT_EQ (MissingMediaSnooperModel::getPropertyName (3), "Location");
    EXPECT_EQ (MissingMediaSnooperModel::getPropertyName (0), "");
}

TEST_F (MissingMediaSnooperTest, NothingMissingStillTellsTheLibraryAndThePlaylists)
{
    addMedium ("present", false);
    recorder.reset();

    MissingMediaSnooperModel snooper;
    EXPECT_EQ (snooper.getNumMissingMedias(), 0);
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged", "mediaPlaylistChanged" }));
}

TEST_F (MissingMediaSnooperTest, DeletedOrRelocatedMediaLeaveTheList)
{
    const auto a = addMedium ("gone a", true);
    const auto b = addMedium ("gone b", true);
    const auto c = addMedium ("gone c", true);
    MissingMediaSnooperModel snooper;
    ASSERT_EQ (snooper.getNumMissingMedias(), 3);

    snooper.removeMediaFromManager (9999); // not listed: nothing changes
    EXPECT_EQ (snooper.getNumMissingMedias(), 3);

    // This removal goes through the collection, so the model has to follow the library's own
    // deletions: of three rows only b is left.
    collection->removeMedias (test::idList ({ a, c }));
    EXPECT_EQ (listedNames (snooper), (juce::StringArray { "gone b" }));

    snooper.removeMediaFromManager (b);
    EXPECT_EQ (snooper.getNumMissingMedias(), 0);
}

TEST_F (MissingMediaSnooperTest, ARowBeyondTheEndGivesAnEmptyReference)
{
    const auto a = addMedium ("gone", true);
    MissingMediaSnooperModel snooper;

    EXPECT_EQ (snooper.getSelectedMissingMedias (0).getID(), a);
    // With one row listed, 1 is the first index past the end, 5 is well past it and -1 is below
    // the range.
    for (int row : { 1, 5, -1 })
    {
        const auto none = snooper.getSelectedMissingMedias (row);
        EXPECT_EQ (none.getID(), 0) << row;
        EXPECT_FALSE (none.exists()) << row;
    }
}

TEST_F (MissingMediaSnooperTest, SelectedRowsAreSlateGreyWithBlackTextOthersDarkRed)
{
    // The search below needs at least one pixel in the pure text colour, while anti-aliased edges
    // are blends. Eight wide letters offer many strokes to find one in.
    addMedium ("WWWWWWWW", true);
    MissingMediaSnooperModel snooper;

    for (bool selected : { false, true })
    {
        juce::Image image (juce::Image::RGB, 200, 20, true);
        // White stands for "nothing painted": an unselected row has to leave it as it is.
        image.clear (image.getBounds(), juce::Colours::white);
        {
            // The graphics context lives in its own block, so drawing is finished before the
            // pixels are read.
            juce::Graphics g (image);
            snooper.paintRowBackground (g, 0, 200, 20, selected);
            snooper.paintCell (g, 0, 1, 200, 20, selected);
        }

        EXPECT_EQ (image.getPixelAt (195, 2), selected ? juce::Colours::slategrey : juce::Colours::white);
        const auto text = selected ? juce::Colours::black : juce::Colours::darkred;
        bool found = false;
        for (int y = 0; y < 20 && ! found; ++y)
            for (int x = 2; x < 198 && ! found; ++x)
                found = image.getPixelAt (x, y) == text;
        EXPECT_TRUE (found) << (selected ? "selected" : "not selected");
        // Nothing left of x 2.
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ (image.getPixelAt (0, y), selected ? juce::Colours::slategrey : juce::Colours::white);
    }
}
