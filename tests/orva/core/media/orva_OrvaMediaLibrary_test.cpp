/*
 * Checks how OrvaMediaLibrary assigns ids, finds media by id, position and path, and tells its
 * listeners about changes. An import asks for the hash of the full path as id and moves on to the
 * next free number when that is taken, so files already present have to be recognised by location,
 * not by id. The fixture supplies the collection and a recorder that keeps the listener calls in
 * order; tests reset it after their setup so that just the step under test is compared. Later
 * tests cover notifications from other threads, concurrent use and playlist rows.
 */
#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

// Each step multiplies the hash so far by 31 and adds the next character, so "ab" gives 97 * 31 +
// 98 = 3105. Fixed numbers matter here because the hash becomes a track id: another formula would
// give the same file another id.
TEST (OrvaMediaLibraryHash, TrackIdIsTheStringHashOfTheFullPath)
{
    EXPECT_EQ (OrvaMediaLibrary::hashPath ("/Music/a b.mp3"), 2119074060);
    EXPECT_EQ (OrvaMediaLibrary::hashPath (""), 0);
    EXPECT_EQ (OrvaMediaLibrary::hashPath ("a"), 97);
    EXPECT_EQ (OrvaMediaLibrary::hashPath ("ab"), 97 * 31 + 98);

    // Wide characters count by their code points, wrapping at 32 bits, as the
    // framework's own string hash does.
    for (auto* path : { "/Music/a b.mp3", "/M\xc3\xbasica/\xe6\x97\xa5\xe6\x9c\xac.flac", "/a/very/long/path/that/wraps/many/times.mp3" })
    {
        // The paths are UTF-8 bytes in the source and must be decoded first, since the hash counts
        // characters and not bytes.
        const auto text = juce::String::fromUTF8 (path);
        EXPECT_EQ (OrvaMediaLibrary::hashPath (text), text.hashCode()) << path;
    }
}

TEST_F (MediaLibraryTest, ImportingAFileGivesItsHashAsIdAndTellsTheListeners)
{
    const juce::String path ("/Music/a b.mp3");
    const auto before = juce::Time::currentTimeMillis();
    const auto id = collection->importMediaFile (path);

    // The lookups below use this id, so a wrong one stops the test here.
    ASSERT_EQ (id, 2119074060);
    // The added medium is announced before the general change of the library, and one import sends
    // each of them once.
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaAdded 2119074060", "mediaLibraryChanged" }));

    auto* p = collection->getMediaProperties (id);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getPropertyValue ("Location"), path);
    EXPECT_EQ (p->getPropertyValue ("Track ID"), "2119074060");
    // The test never creates this file, and State still starts as 1. A reload, tested further
    // down, turns it into 0 when the file is missing.
    EXPECT_EQ (p->getPropertyValue ("State"), "1");
    // Add Time is in milliseconds and comes from the clock, so it can only be checked to lie
    // between a reading before the import and one after it.
    EXPECT_GE (p->getPropertyValue ("Add Time").getLargeIntValue(), before);
    EXPECT_LE (p->getPropertyValue ("Add Time").getLargeIntValue(), juce::Time::currentTimeMillis());
    EXPECT_EQ (collection->getMediaCount(), 1);
    EXPECT_TRUE (collection->mediaExists (id));
}

TEST_F (MediaLibraryTest, ImportingAFileAlreadyPresentAddsAndSendsNothing)
{
    const auto id = collection->importMediaFile ("/Music/song.mp3");
    const auto addTime = collection->getMediaPropertyValue (id, "Add Time");
    recorder.reset();

    // Lets the millisecond clock move on, so that an Add Time written again by the second import
    // would differ from the stored one.
    juce::Thread::sleep (2);
    EXPECT_EQ (collection->importMediaFile ("/Music/song.mp3"), id);
    // importFile still returns the id of a file it already knows: an empty list would mean the
    // file was refused, not that it was present.
    EXPECT_EQ (test::asStd (collection->importFile ("/Music/song.mp3")), std::vector<int> { id });

    EXPECT_EQ (collection->getMediaCount(), 1);
    EXPECT_TRUE (recorder.events().isEmpty());
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Add Time"), addTime);
}

TEST_F (MediaLibraryTest, RefusesWhatIsNotAnAcceptableAudioFile)
{
    // A text file, a playlist, a media locator, a web address and an empty path. The values passed
    // along carry a usable Track ID of 5, so a refusal must come from the path itself. 0 is the
    // answer for "nothing inserted", which works because no medium gets the id 0.
    for (auto* path : { "/Music/notes.txt", "/Music/list.m3u", "media://3", "http://host/a.mp3", "" })
    {
        juce::StringPairArray values;
        values.set ("Location", path);
        values.set ("Track ID", "5");
        EXPECT_EQ (collection->insertMediaFromAudioFile (path, values, true), 0) << path;
        EXPECT_TRUE (collection->importFile (path).isEmpty()) << path;
    }

    EXPECT_EQ (collection->getMediaCount(), 0);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (MediaLibraryTest, SessionLoadKeepsIdsAndAddTimeAndTakesAPathTwice)
{
    juce::StringPairArray extra;
    extra.set ("Add Time", "1200000000000");
    extra.set ("Name", "Song");

    EXPECT_EQ (insert ("/Music/twice.mp3", 41, extra), 41);
    // Unlike an import, this insertion does not stop at a known path: the second copy is stored as
    // a medium of its own. Id 41 is taken by then, so the copy gets a different one, while its Add
    // Time comes from the given values and not from the clock.
    const auto second = insert ("/Music/twice.mp3", 41, extra);

    EXPECT_EQ (collection->getMediaCount(), 2);
    EXPECT_NE (second, 41);
    EXPECT_EQ (collection->getMediaPropertyValue (41, "Add Time"), "1200000000000");
    EXPECT_EQ (collection->getMediaPropertyValue (second, "Add Time"), "1200000000000");
    EXPECT_EQ (collection->getMediaPropertiesWithIndex (0)->getUid(), 41);
}

// Two different paths with one hash: before, the second medium shared the first one's
// id, so loading, changing or deleting "it" hit the wrong track.
TEST_F (MediaLibraryTest, AnIdCollisionGivesTheNewMediumTheNextFreeIdAndLeavesTheStoredOne)
{
    // "Aa" and "BB" have the same 32-bit string hash.
    ASSERT_EQ (OrvaMediaLibrary::hashPath ("/Aa.mp3"), OrvaMediaLibrary::hashPath ("/BB.mp3"));
    // Worked out, "Aa" is 65 * 31 + 97 = 2112 and "BB" is 66 * 31 + 66 = 2112. The same text
    // before and after them keeps the full paths equal in hash too.
    const auto hash = OrvaMediaLibrary::hashPath ("/Aa.mp3");

    const auto first = collection->importMediaFile ("/Aa.mp3");
    const auto second = collection->importMediaFile ("/BB.mp3");

    EXPECT_EQ (first, hash);
    EXPECT_EQ (second, hash + 1);
    EXPECT_EQ (collection->getMediaPropertyValue (first, "Location"), "/Aa.mp3");
    EXPECT_EQ (collection->getMediaPropertyValue (second, "Location"), "/BB.mp3");
    EXPECT_EQ (collection->getMediaPropertyValue (second, "Track ID"), juce::String (hash + 1));
    EXPECT_EQ (collection->getMediaProperties (second)->getUid(), hash + 1);

    // The same files again are recognised by their paths and keep their ids.
    EXPECT_EQ (collection->importMediaFile ("/BB.mp3"), second);
    // The hash of "/BB.mp3" leads to the medium stored for "/Aa.mp3", so a lookup by hash alone
    // would return the wrong id for one of these two imports.
    EXPECT_EQ (collection->importMediaFile ("/Aa.mp3"), first);

    // Removing one leaves the other untouched.
    collection->removeMedias (test::idList ({ second }));
    EXPECT_EQ (collection->getMediaPropertyValue (first, "Location"), "/Aa.mp3");
    EXPECT_FALSE (collection->mediaExists (second));
}

TEST_F (MediaLibraryTest, IdZeroIsNeverGivenAndTakenIdsAreSkipped)
{
    // A request for 0 yields 1. The later request for 1 then finds 1 and 2 in use and ends at 3.
    // Negative ids are valid, since a 32-bit hash may be negative, so -1 is granted as asked.
    EXPECT_EQ (insert ("/a.mp3", 0), 1);
    EXPECT_EQ (insert ("/b.mp3", 2), 2);
    EXPECT_EQ (insert ("/c.mp3", 1), 3);
    EXPECT_EQ (insert ("/d.mp3", -1), -1);
    EXPECT_EQ (insert ("/e.mp3", -1), 1 + 3); // -1 taken, 0 never, 1..3 taken
    EXPECT_FALSE (collection->mediaExists (0));
}

TEST_F (MediaLibraryTest, LooksMediaUpByIdPositionAndPath)
{
    const auto a = collection->importMediaFile ("/m/a.mp3");
    const auto b = collection->importMediaFile ("/m/b.mp3");

    EXPECT_EQ (collection->getMediaIndex (a), 0);
    EXPECT_EQ (collection->getMediaIndex (b), 1);
    // An unknown id does not give -1. With two media the result is 3, which lies past the last
    // position, so callers must compare it with the count.
    EXPECT_EQ (collection->getMediaIndex (12345), 3); // the count plus one
    EXPECT_EQ (collection->getMediaReferenceWithIndex (1), b);
    // Positions past the end give 0 or a null pointer, and unknown ids give null, an empty string
    // or an empty array.
    EXPECT_EQ (collection->getMediaReferenceWithIndex (2), 0);
    EXPECT_EQ (collection->getMediaPropertiesWithIndex (5), nullptr);
    EXPECT_EQ (collection->getMediaProperties (12345), nullptr);
    EXPECT_EQ (collection->getMediaPropertyValue (12345, "Location"), "");
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/m/b.mp3"), collection->getMediaProperties (b));
    // Paths are compared with their case, so "B.mp3" and "b.mp3" are different files.
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/m/B.mp3"), nullptr);
    EXPECT_EQ (collection->getMediaPropertiesArray (a)["Location"], "/m/a.mp3");
    EXPECT_EQ (collection->getMediaPropertiesArray (12345).size(), 0);

    // The probe's values hold a Location and no Track ID, so the match has to come from the path.
    MediaProperties probe (0, [] { juce::StringPairArray v; v.set ("Location", "/m/a.mp3"); return v; }(), false);
    EXPECT_TRUE (collection->isAlreadyInLibrary (probe));
}

TEST_F (MediaLibraryTest, AChangedLocationMovesTheMediumInThePathIndex)
{
    // The id is the hash of the old path and stays with the medium when it moves. Importing the
    // old path again below therefore asks for a taken id and must be given another one.
    const auto id = collection->importMediaFile ("/old/place.mp3");
    ASSERT_TRUE (collection->setPropertyValue (id, "Location", "/new/place.mp3"));

    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/old/place.mp3"), nullptr);
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/new/place.mp3"), collection->getMediaProperties (id));

    // The old path is free again; the new one is taken.
    EXPECT_NE (collection->importMediaFile ("/old/place.mp3"), id);
    EXPECT_EQ (collection->importMediaFile ("/new/place.mp3"), id);

    // A second way to move a medium; the path index has to follow here as well.
    collection->changeMediaFullPath (id, "/third/place.mp3");
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/third/place.mp3"), collection->getMediaProperties (id));
}

TEST_F (MediaLibraryTest, RemovingMediaTellsEveryIdAskedForOnce)
{
    const auto a = collection->importMediaFile ("/m/a.mp3");
    const auto b = collection->importMediaFile ("/m/b.mp3");
    const auto c = collection->importMediaFile ("/m/c.mp3");
    recorder.reset();

    // 999 belongs to no medium. The notification repeats the request as it was made, in its order
    // and with the unknown id, and the library change is sent once for the whole batch rather than
    // once per medium.
    collection->removeMedias (test::idList ({ c, 999, a }));

    EXPECT_EQ (recorder.events(), test::lines ({ "mediasDeleted " + juce::String (c) + ",999," + juce::String (a),
                                                       "mediaLibraryChanged" }));
    EXPECT_EQ (collection->getMediaCount(), 1);
    EXPECT_EQ (collection->getMediaReferenceWithIndex (0), b);
    // Positions close up after a removal: b was at 1 and is now at 0, so a position kept from
    // before no longer fits, while the id does.
    EXPECT_EQ (collection->getMediaIndex (b), 0);
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/m/a.mp3"), nullptr);
}

// A removal used to run the message loop half-way through; nothing queued may run
// while the collection is being changed.
TEST_F (MediaLibraryTest, RemovalRunsNoPendingMessages)
{
    const auto id = collection->importMediaFile ("/m/a.mp3");
    std::atomic<bool> ran { false };
    // Queued before the removal, so if removeMedias dispatched messages, the flag would already be
    // set at the check below. The lambda refers to a local variable, which is one more reason to
    // wait for it before the test ends.
    juce::MessageManager::callAsync ([&] { ran = true; });

    collection->removeMedias (test::idList ({ id }));
    EXPECT_FALSE (ran.load());

    // It runs once the loop does; the deadline only catches a message that was lost.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000;
    while (! ran.load() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_TRUE (ran.load());
}

TEST_F (MediaLibraryTest, ClearDeletesEverythingAndTellsNobody)
{
    collection->importMediaFile ("/m/a.mp3");
    collection->importMediaFile ("/m/b.mp3");
    recorder.reset();

    collection->clear();
    EXPECT_EQ (collection->getMediaCount(), 0);
    EXPECT_TRUE (recorder.events().isEmpty());
    // The path index must be emptied along with the media, or a lookup would still lead to a
    // deleted medium.
    EXPECT_EQ (collection->getMediaPropertiesWithLocation ("/m/a.mp3"), nullptr);
}

TEST_F (MediaLibraryTest, SetBpmStoresTwoDecimalsOnlyWhenNoTempoIsKnown)
{
    // A stored "0" counts as no tempo, just like a missing value, so 128.0 is written as "128.00".
    // The next call with 140.5 finds a tempo and neither stores nor notifies. For the medium
    // without BPM, 99.456 is rounded to "99.46".
    juce::StringPairArray zero;
    zero.set ("BPM", "0");
    const auto id = insert ("/m/a.mp3", 10, zero);
    recorder.reset();

    collection->setBpm (id, 128.0);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "BPM"), "128.00");
    EXPECT_EQ (recorder.events(), test::lines ({ juce::String ("mediaPropertiesChanged 10"), juce::String ("mediaLibraryChanged") }));

    recorder.reset();
    collection->setBpm (id, 140.5);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "BPM"), "128.00");
    EXPECT_TRUE (recorder.events().isEmpty());

    const auto empty = insert ("/m/b.mp3", 11);
    collection->setBpm (empty, 99.456);
    EXPECT_EQ (collection->getMediaPropertyValue (empty, "BPM"), "99.46");

    recorder.reset();
    collection->setBpm (12345, 120.0);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (MediaLibraryTest, SetPropertyValueStoresKnownNamesWithoutNotifying)
{
    const auto id = collection->importMediaFile ("/m/a.mp3");
    recorder.reset();

    EXPECT_TRUE (collection->setPropertyValue (id, "Genre", "House"));
    // Property names are compared with their case, so "genre" is unknown and the stored "House"
    // must survive. A false result covers both an unknown name and an unknown id.
    EXPECT_FALSE (collection->setPropertyValue (id, "genre", "Techno"));
    EXPECT_FALSE (collection->setPropertyValue (12345, "Genre", "House"));
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Genre"), "House");
    EXPECT_TRUE (recorder.events().isEmpty());

    // Since setting a value is silent, a caller can change several properties and then announce
    // them together with this call.
    collection->updateMediaProperties (id);
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaPropertiesChanged " + juce::String (id), "mediaLibraryChanged" }));

    recorder.reset();
    // An id without a medium gives an empty string and no events, which differs from the "0" of a
    // medium whose file is missing.
    EXPECT_EQ (collection->reloadMediaInfos (0, true), "");
    EXPECT_TRUE (recorder.events().isEmpty());
    // The reload finds the file missing: its state becomes 0, which the state monitor
    // announces before the reload's own notification.
    EXPECT_EQ (collection->reloadMediaInfos (id, false), "0");
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaLibraryChanged", "mediaPropertiesChanged " + juce::String (id) }));
}

TEST_F (MediaLibraryTest, EverySenderReachesItsListenerMethod)
{
    // One call per sender, with differing arguments, so that a sender wired to the wrong listener
    // method or passing the wrong value shows up in the list. The colours are not part of the
    // recorded text.
    collection->sendListenerPlaylistAdded ("P", juce::Colours::white, 2);
    collection->sendListenerGroupAdded ("G", juce::Colours::white, 0);
    collection->sendListenerSessionClosed();
    collection->sendListenerPlaylistChanged();
    collection->sendListenerMediaDeleted (4);
    collection->sendListenerMediaPropertiesChanged (5);
    collection->updateContent();

    EXPECT_EQ (recorder.events(), test::lines ({ "playlistAdded P 2", "groupAdded G 0", "sessionClosed",
                                                       "mediaPlaylistChanged", "mediaDeleted 4",
                                                       "mediaPropertiesChanged 5", "mediaLibraryChanged" }));
}

TEST_F (MediaLibraryTest, ListenersAreToldOnTheThreadThatMadeTheChange)
{
    struct ThreadRecorder : public test::RecordingLibraryListener
    {
        void mediaAdded (MediaProperties*) override { thread = std::this_thread::get_id(); }
        std::thread::id thread;
    } threadRecorder;

    collection->addListener (&threadRecorder);
    std::thread worker ([this] { collection->importMediaFile ("/m/worker.mp3"); });
    // Read before the join, because a joined std::thread no longer has the id of the thread it
    // ran. The recorder's field is read after the join, so it needs no lock.
    const auto workerId = worker.get_id();
    worker.join();
    collection->removeListener (&threadRecorder);

    EXPECT_EQ (threadRecorder.thread, workerId);
}

// An import worker inserts (and notifies) while this thread adds and removes listeners
// and reads the collection, as the message thread does behind a progress window.
TEST_F (MediaLibraryTest, WorkersMayImportWhileTheMessageThreadReadsAndListenersChange)
{
    // Set after the last insertion, so the loop below keeps working against the collection for as
    // long as it is being filled.
    std::atomic<bool> done { false };

    std::thread worker ([&]
    {
        for (int i = 0; i < 3000; ++i)
        {
            const auto id = collection->importMediaFile ("/import/" + juce::String (i) + ".mp3");
            collection->setPropertyValue (id, "Genre", juce::String (i));
        }
        done = true;
    });

    int rounds = 0;
    while (! done)
    {
        // A new listener in each round makes the listener list change while the worker is sending.
        // It has to be removed before it goes out of scope, or the collection would be left with a
        // dangling pointer.
        test::RecordingLibraryListener passer;
        collection->addListener (&passer);
        const auto count = collection->getMediaCount();
        if (count > 0)
        {
            // The count may be out of date by now, but the worker only adds, so the position count
            // - 1 stays valid.
            const auto id = collection->getMediaReferenceWithIndex (count - 1);
            EXPECT_TRUE (collection->getMediaPropertyValue (id, "Location").startsWith ("/import/"));
        }
        collection->removeListener (&passer);
        ++rounds;
    }

    worker.join();
    EXPECT_EQ (collection->getMediaCount(), 3000);
    // Zero rounds would mean that the import had ended before this thread looked at the
    // collection, and nothing had been tested at once.
    EXPECT_GT (rounds, 0);
}

TEST_F (MediaLibraryTest, PlaylistRowsBecomeMediaLocators)
{
    const auto a = collection->importMediaFile ("/m/a.mp3");
    const auto b = collection->importMediaFile ("/m/b.mp3");

    auto* playlists = collection->getPlaylistsManager();
    auto* playlist = new MediaPlaylist();
    playlists->addPlaylistToMediaLibrary (playlist);
    // Inserting at -1 appends, so a becomes row 0 and b row 1.
    playlist->insertMedia (a, -1);
    playlist->insertMedia (b, -1);

    // The result follows the order of the request, not of the playlist, with one locator per line.
    // Row 7 does not exist and is left out. Text that names no rows, as in the two checks after
    // this one, comes back unchanged.
    EXPECT_EQ (collection->convertPlaylistRowsToMediaIDs ("row://1 row://0 row://7"),
               "media://" + juce::String (b) + "\nmedia://" + juce::String (a));
    EXPECT_EQ (collection->convertPlaylistRowsToMediaIDs ("media://5"), "media://5");
    EXPECT_EQ (collection->convertPlaylistRowsToMediaIDs ("/m/a.mp3"), "/m/a.mp3");
}
