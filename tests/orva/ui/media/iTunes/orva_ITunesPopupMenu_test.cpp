/*
 * Drives the iTunes track menu with a scripted choice, then checks what the choice did to the
 * collection, the playlists or the file opener. The fixture fills the shared iTunes library with
 * three tracks whose files lie in a temporary folder, and empties it again after the test, because
 * the instance outlives the fixture. Tests name tracks by song number through open(), which runs
 * the menu and hands back the lines it displayed. The two import tests are skipped without a
 * display.
 */
#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/iTunes/orva_ITunesPopupMenu.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_PopupMenuFixtures.h"
#include "support/ui_FakeOpener.h"

namespace orva
{
namespace
{
    const orvatest::StandaloneForDisplay standalone;

    namespace pn = PropertyNames;
    using browsertest::MenuAnswer;
    using Item = ITunesPopupMenu::ItemId;

    /** iTunes tracks 101 to 103 over songs 1 to 3, none of them in the collection yet. */
    class ITunesMenuTest : public browsertest::BrowserTest
    {
    protected:
        void SetUp() override
        {
            opener.SetUp();
            browsertest::BrowserTest::SetUp();
            iTunes = ITunesMediaLibrary::getInstance();
            iTunes->clear();
            for (int i = 1; i <= 3; ++i)
            {
                // Song i has track id 100 + i and sits at tracks[i - 1], a mapping that open() and
                // collectionIdOf() rely on.
                const auto file = browsertest::songFile (folder.get(), i);
                juce::StringPairArray values;
                values.set (pn::trackID, juce::String (100 + i));
                values.set (pn::name, "Song " + juce::String (i));
                values.set (pn::location, file.getFullPathName());
                values.set (pn::state, "1");
                ASSERT_EQ (iTunes->insertMediaFromAudioFile (file.getFullPathName(), values, false), 100 + i);
                tracks.push_back (std::make_unique<ITunesMediaReference> (100 + i));
            }
            // Their menu items are 200 and 201 in this order, while the playlists manager counts
            // them from 0.
            browsertest::addPlaylists ({ "Warm Up", "Peak" });
        }

        void TearDown() override
        {
            // Undoes SetUp backwards: the references go first, then the library entries they were
            // made for, then the base fixture and the opener.
            tracks.clear();
            iTunes->clear();
            browsertest::BrowserTest::TearDown();
            opener.TearDown();
        }

        // Runs the menu on the given songs, 1 to 3, keeping their order as the row order.
        juce::StringArray open (std::initializer_list<int> numbers, int choice)
        {
            juce::Array<MediaReference*> medias;
            for (int n : numbers)
                medias.add (tracks[(size_t) n - 1].get());
            MenuAnswer answer (choice);
            // The constructor shows the menu and asks the chooser, so answer.lines is complete
            // once this line is done.
            ITunesPopupMenu menu (medias, answer.chooser());
            return answer.lines;
        }

        // Gives 0 for a song that is not in the collection, so a nonzero result proves an import.
        int collectionIdOf (int song) const
        {
            auto* p = collection->getMediaPropertiesWithLocation (folder.get().getChildFile ("song" + juce::String (song) + ".mp3").getFullPathName());
            return p != nullptr ? p->getUid() : 0;
        }

        struct Opener : uitest::FakeOpener
        {
            // FakeOpener is a test fixture itself, and GoogleTest leaves TestBody pure; the empty
            // body lets it be a plain member whose SetUp and TearDown this fixture must call.
            void TestBody() override {}
        } opener;
        test::TemporaryFolder folder;
        ITunesMediaLibrary* iTunes = nullptr;
        std::vector<std::unique_ptr<ITunesMediaReference>> tracks;
    };
} // namespace

TEST_F (ITunesMenuTest, AlwaysTheSameItemsAndNoneForNoSelection)
{
    const juce::StringArray items { "1 Add to Collection", "> Add To Playlist [200 Warm Up, 201 Peak]", "3 Show in File Manager" };
    EXPECT_EQ (open ({ 1 }, 0), items);
    EXPECT_EQ (open ({ 3, 1, 2 }, 0), items);
    EXPECT_EQ (collection->getMediaCount(), 0) << "nothing chosen, nothing imported";

    // An answer is ready, but with no tracks the chooser must not be asked at all, so shown stays
    // 0.
    MenuAnswer answer (Item::addToCollectionItem);
    ITunesPopupMenu menu ({}, answer.chooser());
    EXPECT_EQ (answer.shown, 0);
}

TEST_F (ITunesMenuTest, AddToCollectionImportsOneOrSeveral)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    open ({ 2 }, Item::addToCollectionItem);
    EXPECT_EQ (collection->getMediaCount(), 1);
    EXPECT_NE (collectionIdOf (2), 0);

    // Adds to the import above: one track is there already, two more make three.
    open ({ 3, 1 }, Item::addToCollectionItem);
    EXPECT_EQ (collection->getMediaCount(), 3);
    EXPECT_NE (collectionIdOf (1), 0);
    EXPECT_NE (collectionIdOf (3), 0);
}

TEST_F (ITunesMenuTest, AddToPlaylistImportsThenAppendsInRowOrder)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "no display";

    // 201 is Peak, at index 1. Row order 3, 1 differs from id order, so a sorted append would fail
    // here.
    open ({ 3, 1 }, 201);
    auto* peak = collection->getPlaylistsManager()->getMediaPlaylist (1);
    ASSERT_EQ (peak->getTrackCount(), 2);
    EXPECT_EQ (peak->getMediaId (0), collectionIdOf (3));
    EXPECT_EQ (peak->getMediaId (1), collectionIdOf (1));
    EXPECT_EQ (collection->getPlaylistsManager()->getMediaPlaylist (0)->getTrackCount(), 0);
}

TEST_F (ITunesMenuTest, ShowInFileManagerOpensTheFirstTracksFolder)
{
    open ({ 2, 3 }, Item::revealItem);
    // Two tracks are selected, yet the opener gets one argument.
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ({ folder.get().getFullPathName() }));
    EXPECT_EQ (collection->getMediaCount(), 0);
}
} // namespace orva
