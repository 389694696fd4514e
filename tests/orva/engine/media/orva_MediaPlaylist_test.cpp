/*
 * Checks a MediaPlaylist as part of a collection: its rows, shuffle order, labels, accepted files
 * and change notifications, and the manager that holds it. The fixture puts eight media into the
 * collection, adds the playlist to the manager and registers the counting listener last. The tests
 * then edit the list through row numbers as shown, where -1 appends, and read it back with rows(),
 * which follows the shown order whether the list is shuffled or not. Where a test counts the
 * notifications of one call, it first sets listener.changes back to zero.
 */
#include <set>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
// Counts only mediaPlaylistChanged, so the number read after a call is the number of change
// notifications that call sent.
struct CountingPlaylistListener : public MediaPlaylistListener
{
    bool canMediaBeDeleted (const MediaReference&) override { return true; }
    void mediaDeleted (int) override {}
    void mediaPlaylistChanged() override { ++changes; }
    int changes = 0;
};

class MediaPlaylistTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();

        // ids[i] is the id that insert() returned for "/m/i.mp3", so the tests name media by index
        // and never rely on the id values themselves.
        for (int i = 0; i < 8; ++i)
            ids.push_back (insert ("/m/" + juce::String (i) + ".mp3", 100 + i));

        playlist = new MediaPlaylist();
        playlist->setPlaylistName ("Party");
        collection->getPlaylistsManager()->addPlaylistToMediaLibrary (playlist);
        // Registered last, so naming the playlist and adding it to the manager are not counted.
        playlist->addListener (&listener);
    }

    void TearDown() override
    {
        // The listener is a member of the fixture, so it is unregistered before the base class
        // takes its part down, while the playlist pointer can still be used.
        playlist->removeListener (&listener);
        MediaLibraryTest::TearDown();
    }

    /** The ids as shown, row by row. */
    std::vector<int> rows() const
    {
        std::vector<int> shown;
        for (int r = 0; r < playlist->getTrackCount(); ++r)
        {
            // Both accessors must agree on the row, shuffled or not. getMedia() is dereferenced
            // unchecked, so each counted row has to resolve to a medium.
            EXPECT_EQ (playlist->getMedia (r)->getID(), playlist->getMediaId (r));
            shown.push_back (playlist->getMediaId (r));
        }
        return shown;
    }

    void fill (int count)
    {
        // Appends one medium per call, so fill (5) sends five notifications, not one.
        for (int i = 0; i < count; ++i)
            playlist->insertMedia (ids[(size_t) i], -1);
    }

    void expectShuffleOrderIsAPermutation() const
    {
        const auto& order = playlist->getShuffleOrder();
        // A size mismatch leaves this helper only; the calling test goes on.
        ASSERT_EQ (order.size(), playlist->getTrackCount());
        std::set<int> seen (order.begin(), order.end());
        // n entries that are all distinct, with 0 the smallest and n - 1 the largest, can only be
        // a permutation of the rows. For n = 4, { 2, 0, 3, 1 } passes, while { 0, 1, 1, 3 } leaves
        // three distinct values and fails.
        EXPECT_EQ ((int) seen.size(), order.size());
        if (! seen.empty())
        {
            EXPECT_EQ (*seen.begin(), 0);
            EXPECT_EQ (*seen.rbegin(), order.size() - 1);
        }
    }

    std::vector<int> ids;
    MediaPlaylist* playlist = nullptr;
    CountingPlaylistListener listener;
};
} // namespace

TEST_F (MediaPlaylistTest, InsertsSeveralMediaAtARow)
{
    fill (5);
    playlist->insertMedias (test::idList ({ ids[5], ids[6], ids[7] }), 2);

    EXPECT_EQ (rows(), (std::vector<int> { ids[0], ids[1], ids[5], ids[6], ids[7], ids[2], ids[3], ids[4] }));
    // Five from fill() and three from insertMedias(), which notifies once per medium, unlike
    // removeMedias(), which notifies once per call.
    EXPECT_EQ (listener.changes, 8);

    // Both ids are already in the list: duplicates are kept as entries of their own.
    playlist->insertMedias (test::idList ({ ids[0], ids[1] }), -1);
    EXPECT_EQ (playlist->getMediaId (8), ids[0]);
    EXPECT_EQ (playlist->getMediaId (9), ids[1]);
    EXPECT_EQ (playlist->getTrackCount(), 10);
}

TEST_F (MediaPlaylistTest, IgnoresUnknownMediaAndRowsOutside)
{
    fill (2);
    listener.changes = 0;

    // An id that the collection does not hold, and rows outside 0 to 1, must change nothing and
    // send nothing.
    playlist->insertMedia (4242, 0);
    playlist->removeMedia (5, true);
    playlist->removeMedia (-1, true);

    EXPECT_EQ (rows(), (std::vector<int> { ids[0], ids[1] }));
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (playlist->getMedia (2), nullptr);
    EXPECT_EQ (playlist->getMedia (-1), nullptr);
    // Outside the rows the id is 0, where getMedia() gives a null pointer.
    EXPECT_EQ (playlist->getMediaId (2), 0);

    playlist->insertMedia (ids[2], 99); // past the end appends
    EXPECT_EQ (playlist->getMediaId (2), ids[2]);
}

TEST_F (MediaPlaylistTest, LabelCountsItsMedia)
{
    EXPECT_EQ (playlist->getFriendlyProperties(), "Party");
    fill (1);
    EXPECT_EQ (playlist->getFriendlyProperties(), "Party (1 media)");
    playlist->insertMedias (test::idList ({ ids[1], ids[2] }), -1);
    EXPECT_EQ (playlist->getFriendlyProperties(), "Party (3 medias)");

    auto* playlists = collection->getPlaylistsManager();
    EXPECT_EQ (playlists->getPlaylistFriendlyProperties(), "Party (3 medias)");
    // The manager holds one playlist here, so index 3 selects none and the label becomes empty.
    playlists->setCurrentMediaPlaylist (3);
    EXPECT_EQ (playlists->getPlaylistFriendlyProperties(), "");
}

TEST_F (MediaPlaylistTest, TotalTimeAddsTheEntriesLengths)
{
    collection->setPropertyValue (ids[0], "Total Time", "1000");
    collection->setPropertyValue (ids[1], "Total Time", "2500");
    // ids[0] is entered twice and counts twice, and ids[2] has no length set here and adds
    // nothing: 1000 + 2500 + 1000 = 4500.
    playlist->insertMedias (test::idList ({ ids[0], ids[1], ids[0], ids[2] }), -1);

    EXPECT_EQ (playlist->getTotalTime(), 4500);
}

TEST_F (MediaPlaylistTest, ShufflingOnShowsThePlayedEntryFirstAndOffGivesItBack)
{
    fill (6);

    // The order is random, and with six entries the played one would come first by luck in one
    // draw out of six, so a single pass would prove little.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // The row goes in as the played row and comes back as the row where the same entry is now
        // shown: 3 becomes 0 when shuffling starts, and 0 becomes 3 when it ends.
        int row = 3;
        playlist->setShuffleMode (true, row);
        EXPECT_TRUE (playlist->isShuffled());
        EXPECT_EQ (row, 0);
        EXPECT_EQ (playlist->getMediaId (0), ids[3]);
        expectShuffleOrderIsAPermutation();

        playlist->setShuffleMode (false, row);
        EXPECT_FALSE (playlist->isShuffled());
        EXPECT_EQ (row, 3);
        EXPECT_TRUE (playlist->getShuffleOrder().isEmpty());
        EXPECT_EQ (rows(), (std::vector<int> { ids[0], ids[1], ids[2], ids[3], ids[4], ids[5] }));
    }

    // A row outside the list names no entry, so it comes back as -1, both when shuffling is
    // switched on and when it is switched off.
    int invalid = 17;
    playlist->setShuffleMode (true, invalid);
    EXPECT_EQ (invalid, -1);
    expectShuffleOrderIsAPermutation();

    int outside = 9;
    playlist->setShuffleMode (false, outside);
    EXPECT_EQ (outside, -1);
}

TEST_F (MediaPlaylistTest, ShuffleDrawsEveryOrder)
{
    fill (3);
    // Three entries have 3! = 6 orders. The loop stops as soon as all six have been seen; with
    // even, independent draws, 300 attempts would practically never miss one.
    std::set<std::vector<int>> orders;

    for (int attempt = 0; attempt < 300 && orders.size() < 6; ++attempt)
    {
        // No played entry is named, so none is held at the front. Shuffle stays on between
        // attempts, and each call must still draw a new order.
        int row = -1;
        playlist->setShuffleMode (true, row);
        orders.insert ({ playlist->getShuffleOrder().begin(), playlist->getShuffleOrder().end() });
        juce::Thread::sleep (1); // a new seed: the generator is seeded with the time, so
                                 // neighbouring milliseconds must give unrelated orders
    }

    EXPECT_EQ (orders.size(), 6u);
}

TEST_F (MediaPlaylistTest, ShuffledInsertAndRemoveKeepTheOtherRows)
{
    fill (6);
    int row = 2;
    playlist->setShuffleMode (true, row);
    const auto before = rows();

    // Row 1 is a shown row: the new entry must appear there, and taking it out again must give
    // back the earlier shuffled order.
    playlist->insertMedia (ids[7], 1);
    auto after = rows();
    EXPECT_EQ (after[1], ids[7]);
    after.erase (after.begin() + 1);
    EXPECT_EQ (after, before);
    expectShuffleOrderIsAPermutation();

    playlist->removeMedia (1, true);
    EXPECT_EQ (rows(), before);

    // Removing an entry leaves a gap in the indices held by the shuffle order, so the higher ones
    // must move down by one for it to stay a permutation.
    playlist->removeMedia (4, true);
    auto expected = before;
    expected.erase (expected.begin() + 4);
    EXPECT_EQ (rows(), expected);
    expectShuffleOrderIsAPermutation();

    playlist->insertMedia (ids[6], -1);
    EXPECT_EQ (rows().back(), ids[6]);
    expectShuffleOrderIsAPermutation();
}

TEST_F (MediaPlaylistTest, RemovingEveryRowOfAShuffledPlaylistThenAppendingShowsRowZero)
{
    fill (4);
    int row = 0;
    playlist->setShuffleMode (true, row);
    listener.changes = 0;

    juce::SparseSet<int> all;
    // juce ranges leave out their end, so { 0, 4 } covers rows 0 to 3, the whole list.
    all.addRange ({ 0, 4 });
    playlist->removeMedias (all);
    EXPECT_EQ (playlist->getTrackCount(), 0);
    EXPECT_EQ (listener.changes, 1);

    playlist->insertMedia (ids[5], -1);
    EXPECT_EQ (rows(), (std::vector<int> { ids[5] }));
    // The order must have been emptied along with the entries: an index left over from the four
    // old rows would break the permutation of the single new one.
    EXPECT_EQ (playlist->getShuffleOrder(), juce::Array<int> ({ 0 }));
}

TEST_F (MediaPlaylistTest, RemovingSomeRowsNotifiesOnce)
{
    fill (6);
    listener.changes = 0;

    juce::SparseSet<int> some;
    // Half-open ranges again: rows 1 and 2, then row 4. The numbers refer to the list before the
    // removal, which leaves rows 0, 3 and 5.
    some.addRange ({ 1, 3 });
    some.addRange ({ 4, 5 });
    playlist->removeMedias (some);

    EXPECT_EQ (rows(), (std::vector<int> { ids[0], ids[3], ids[5] }));
    EXPECT_EQ (listener.changes, 1);
}

TEST_F (MediaPlaylistTest, DeletingAMediumFromTheCollectionRemovesEveryEntryOfIt)
{
    for (bool shuffle : { false, true })
    {
        // Empties the list, so the second turn does not start with the two entries left by the
        // first.
        playlist->sessionClosed();
        playlist->insertMedias (test::idList ({ ids[0], ids[1], ids[0], ids[2] }), -1);

        if (shuffle)
        {
            int row = -1;
            playlist->setShuffleMode (true, row);
        }

        listener.changes = 0;
        collection->removeMedias (test::idList ({ ids[0] }));

        EXPECT_EQ (playlist->getTrackCount(), 2) << shuffle;
        // Compared as a set, because the shuffled turn leaves the two media in a random order.
        std::set<int> left;
        for (int r = 0; r < playlist->getTrackCount(); ++r)
            left.insert (playlist->getMediaId (r));
        EXPECT_EQ (left, (std::set<int> { ids[1], ids[2] })) << shuffle;
        // Removal through the collection is silent for the playlist's listeners, while calling
        // mediaDeleted() directly notifies for each removed row.
        EXPECT_EQ (listener.changes, 0);
        if (shuffle)
            expectShuffleOrderIsAPermutation();

        // Puts the medium back for the next turn and takes the returned id, so the test does not
        // depend on getting the old one again.
        ids[0] = insert ("/m/0.mp3", 100);
    }
}

TEST_F (MediaPlaylistTest, MediaDeletedRemovesEachRowWithANotification)
{
    playlist->insertMedias (test::idList ({ ids[0], ids[1], ids[0] }), -1);
    listener.changes = 0;

    playlist->mediaDeleted (ids[0]);
    EXPECT_EQ (rows(), (std::vector<int> { ids[1] }));
    EXPECT_EQ (listener.changes, 2);
}

TEST_F (MediaPlaylistTest, ClosingTheSessionEmptiesItSilently)
{
    fill (3);
    int row = 0;
    playlist->setShuffleMode (true, row);
    listener.changes = 0;

    collection->sendListenerSessionClosed();
    EXPECT_EQ (playlist->getTrackCount(), 0);
    EXPECT_TRUE (playlist->getShuffleOrder().isEmpty());
    EXPECT_EQ (listener.changes, 0);
}

TEST_F (MediaPlaylistTest, AcceptsRowsAudioFilesAndExactlyNamedPlaylistFiles)
{
    test::TemporaryFolder temp;
    const auto m3u = temp.createFile ("list.m3u", "#EXTM3U\n");
    const auto upper = temp.createFile ("LIST.M3U", "#EXTM3U\n");

    // The rules differ by kind. Audio names match in any case and are not looked up on disk, and
    // one audio path in a list split by newlines is enough. A playlist file must exist and have
    // its extension in lower case.
    EXPECT_TRUE (playlist->isAnAcceptableFile ("row://3"));
    EXPECT_TRUE (playlist->isAnAcceptableFile ("/m/a.MP3"));
    EXPECT_TRUE (playlist->isAnAcceptableFile ("/m/a.mp3\n/m/b.txt"));
    EXPECT_TRUE (playlist->isAnAcceptableFile (m3u.getFullPathName()));
    EXPECT_FALSE (playlist->isAnAcceptableFile (upper.getFullPathName()));
    EXPECT_FALSE (playlist->isAnAcceptableFile (temp.get().getChildFile ("absent.m3u").getFullPathName()));
    EXPECT_FALSE (playlist->isAnAcceptableFile ("/m/a.txt"));

    // A refusal is reported as the returned text; success returns an empty string.
    EXPECT_EQ (playlist->insertMediaFromFile (upper.getFullPathName(), -1),
               upper.getFullPathName() + " is not an acceptable file.");
    EXPECT_EQ (playlist->getTrackCount(), 0);
}

TEST_F (MediaPlaylistTest, InsertsAnImportedFileAtARow)
{
    fill (2);
    EXPECT_EQ (playlist->insertMediaFromFile ("/new/track.mp3", 1), "");
    // The id of an imported file is the hash of its path, so the expected id can be worked out
    // without asking the collection.
    EXPECT_EQ (playlist->getMediaId (1), OrvaMediaLibrary::hashPath ("/new/track.mp3"));

    playlist->addMedia (juce::String ("/new/other.flac"));
    EXPECT_EQ (playlist->getMediaId (3), OrvaMediaLibrary::hashPath ("/new/other.flac"));

    // addMedia() drops a file it does not accept without adding a row, so the count stays at the
    // two filled rows plus the two imported ones.
    playlist->addMedia (juce::String ("/new/notes.txt"));
    EXPECT_EQ (playlist->getTrackCount(), 4);
}

TEST_F (MediaPlaylistTest, ManagerMovesRenamesAndRemovesPlaylists)
{
    auto* playlists = collection->getPlaylistsManager();
    playlist->setPlaylistName ("P");

    for (auto* name : { "Q", "R", "S" })
    {
        auto* p = new MediaPlaylist();
        p->setPlaylistName (name);
        EXPECT_EQ (playlists->addPlaylistToMediaLibrary (p), playlists->getNumberOfPlaylists() - 1);
    }

    const auto names = [playlists]
    {
        juce::StringArray n;
        for (int i = 0; i < playlists->getNumberOfPlaylists(); ++i)
            n.add (playlists->getPlaylistName (i));
        return n.joinIntoString ("");
    };

    // A move, not a swap: P is taken out of PQRS and put in at index 2, giving QRPS, where a swap
    // would give RQPS.
    playlists->switchPlaylists (0, 2);
    EXPECT_EQ (names(), "QRPS");
    // Moving a playlist onto itself, or from an index that holds none, changes nothing.
    playlists->switchPlaylists (1, 1);
    playlists->switchPlaylists (7, 0);
    EXPECT_EQ (names(), "QRPS");
    // A target past the end means the last place, so Q goes from the front to the back.
    playlists->switchPlaylists (0, 9);
    EXPECT_EQ (names(), "RPSQ");

    // Names are handed out by position, and playlists beyond the given names get an empty one.
    // Index 3 is therefore a playlist without a name, while index 9 is no playlist at all; both
    // read as "".
    playlists->setPlaylistName ({ "a", "b" });
    EXPECT_EQ (names(), "ab");
    EXPECT_EQ (playlists->getPlaylistName (3), "");
    EXPECT_EQ (playlists->getPlaylistName (9), "");

    EXPECT_FALSE (playlists->removePlaylistFromMediaLibrary (4));
    // Index 0 is the playlist first named R. The fixture's own playlist is at index 1 and must
    // stay, since TearDown() still uses it.
    EXPECT_TRUE (playlists->removePlaylistFromMediaLibrary (0));
    EXPECT_EQ (playlists->getNumberOfPlaylists(), 3);
    EXPECT_EQ (playlists->getMediaPlaylist (3), nullptr);

    // A removed playlist no longer listens: deleting media must not reach it.
    collection->removeMedias (test::idList ({ ids[0] }));
}

TEST_F (MediaPlaylistTest, SessionPlaylistsAreAnnouncedToTheCollectionsListeners)
{
    // Drops the events recorded so far, so the comparison sees only those of the next call.
    recorder.reset();
    collection->getPlaylistsManager()->addKestruneSessionPlaylist ("Imported", juce::Colours::white, 1);
    EXPECT_EQ (recorder.events(), test::lines ({ "playlistAdded Imported 1" }));
}
