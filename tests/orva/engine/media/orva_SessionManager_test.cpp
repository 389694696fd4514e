/*
 * Checks saving, opening and closing a session against real files in a temporary folder.
 * Handwritten session texts show which tracks, playlists and groups survive a load, and the
 * recorder shows the order in which listeners hear about them. Damaged input must leave the
 * collection as it was. The last test sends awkward characters through save, close and open and
 * expects equal properties back.
 */
#include <gtest/gtest.h>

#include "orva/engine/media/orva_GroupsManager.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
class SessionManagerTest : public test::MediaLibraryTest
{
protected:
    // The base set-up runs first, so that the collection is ready when the playlist maker is added
    // as a listener.
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        collection->addListener (&playlistMaker);
    }

    void TearDown() override
    {
        // The order of SetUp is reversed: the listener leaves while the collection can still be
        // used.
        collection->removeListener (&playlistMaker);
        MediaLibraryTest::TearDown();
    }

    juce::File write (const juce::String& name, const juce::String& content) const
    {
        const auto file = folder.getChildFile (name);
        // An existing file is overwritten, so one name can serve for several contents in turn.
        file.replaceWithText (content);
        return file;
    }

    fixtures::TemporaryFolder folder { "session" };
    test::PlaylistMaker playlistMaker;
    SessionManager sessions;
};
} // namespace

TEST_F (SessionManagerTest, SaveAddsTheExtensionUnlessThePathHasItInAnyCase)
{
    // A different extension is kept and added to, not replaced: "Z.xml" becomes "Z.xml.tlx".
    // "Mix.TLX" already counts as having the extension and keeps its capitals.
    const struct
    {
        const char* given;
        const char* written;
    } cases[] = { { "X", "X.tlx" }, { "Y.tlx", "Y.tlx" }, { "Mix.TLX", "Mix.TLX" }, { "Z.xml", "Z.xml.tlx" } };

    for (auto& c : cases)
    {
        EXPECT_TRUE (sessions.saveKestruneSession (folder.getChildFile (c.given).getFullPathName())) << c.given;
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile()) << c.given;
    }

    // Four saves must leave exactly four files, so no save wrote a second one under another name.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 4);
}

TEST_F (SessionManagerTest, OpenRebuildsTracksAndPlaylistsThenAnnouncesTheChange)
{
    // Of these five tracks three are loaded: 5, 6 and 8. Track 9 points to a text file and does
    // not get in. The numbered attributes of a playlist are its entries in order, each naming a
    // TrackID.
    const auto file = write ("Open.tlx",
                             "<Collection><Tracks>"
                             "<1 TrackID=\"5\" Location=\"file://localhost/m/a.mp3\" AddTime=\"123\" Name=\"A\"/>"
                             "<2 TrackID=\"6\" Location=\"file://localhost/m/b.mp3\"/>"
                             "<3 TrackID=\"7\" Name=\"no location\"/>"
                             "<4 TrackID=\"8\" Location=\"file://localhost/m/a.mp3\"/>"
                             "<5 TrackID=\"9\" Location=\"file://localhost/m/notes.txt\"/>"
                             "</Tracks><Playlists>"
                             "<Playlist1 Name=\"Main\" 1=\"6\" 2=\"5\" 3=\"6\" 4=\"77\"/>"
                             "<Playlist2 Name=\"Second\" 1=\"8\"/>"
                             "</Playlists></Collection>");
    // This playlist is in the library before the load. The checks below find it at index 0 as
    // "Main", so the first playlist of the file fills it and only "Second" needs a new one.
    auto* first = new MediaPlaylist();
    collection->getPlaylistsManager()->addPlaylistToMediaLibrary (first);

    ASSERT_TRUE (sessions.openKestruneSession (file.getFullPathName()));

    // No duplicate test on a session load; a track without a location is skipped.
    EXPECT_EQ (collection->getMediaCount(), 3);
    // The TrackID of the file becomes the media id, which is why 5 and 8 can be looked up
    // directly.
    EXPECT_EQ (collection->getMediaPropertyValue (5, "Add Time"), "123");
    EXPECT_EQ (collection->getMediaPropertyValue (8, "Location"), "/m/a.mp3");
    // Each track is announced and followed by its own library change. The playlists come after all
    // the tracks, and one last library change closes the load.
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaAdded 5", "mediaLibraryChanged", "mediaAdded 6", "mediaLibraryChanged",
                                                 "mediaAdded 8", "mediaLibraryChanged", "playlistAdded Main 0",
                                                 "playlistAdded Second 1", "mediaLibraryChanged" }));

    auto* playlists = collection->getPlaylistsManager();
    ASSERT_EQ (playlists->getNumberOfPlaylists(), 2);
    EXPECT_EQ (playlists->getPlaylistName (0), "Main");
    // The entries were 6, 5, 6 and 77. The repeated 6 stays, and 77 is dropped because no track
    // has that id.
    ASSERT_EQ (first->getTrackCount(), 3);
    EXPECT_EQ (first->getMediaId (0), 6);
    EXPECT_EQ (first->getMediaId (1), 5);
    EXPECT_EQ (first->getMediaId (2), 6);
    EXPECT_EQ (playlists->getMediaPlaylist (1)->getMediaId (0), 8);
}

TEST_F (SessionManagerTest, PlistGroupsAreAnnouncedFromTheSecondOn)
{
    const auto file = write ("Groups.tlx",
                             "<plist version=\"1.0\"><dict><key>Tracks</key><dict>"
                             "<key>1</key><dict><key>Track ID</key><integer>1</integer><key>Location</key><string>/m/1.mp3</string></dict>"
                             "</dict><key>Playlists</key><array/><key>Groups</key><array>"
                             "<dict><key>Name</key><string>First</string><key>Items</key><array/></dict>"
                             "<dict><key>Name</key><string>Second</string><key>Items</key><array>"
                             "<dict><key>Track ID</key><integer>1</integer></dict></array></dict>"
                             "</array></dict></plist>");

    ASSERT_TRUE (sessions.openKestruneSession (file.getFullPathName()));
    // "First" causes no event. "Second" is announced with index 0.
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaAdded 1", "mediaLibraryChanged", "groupAdded Second 0", "mediaLibraryChanged" }));
    // The load only tells listeners about the group. Nobody here adds it, so the manager stays
    // empty.
    EXPECT_EQ (collection->getGroupsManager()->getNumberOfGroups(), 0);
}

TEST_F (SessionManagerTest, AFailedOpenChangesNothingAndSaysSo)
{
    // One medium is put in so that a failed open has something to lose. The reset below then
    // clears the events of this insertion.
    insert ("/m/kept.mp3", 3);
    recorder.reset();

    // In turn: an empty file, XML cut off in a tag, plain text, and well-formed XML without any
    // tracks. Each one must be refused.
    for (auto* content : { "", "<Collection><Tracks><1 a=\"b\"", "not xml at all", "<Collection/>" })
    {
        const auto file = write ("Damaged.tlx", content);
        EXPECT_FALSE (sessions.openKestruneSession (file.getFullPathName())) << content;
    }

    EXPECT_FALSE (sessions.openKestruneSession (folder.getChildFile ("missing.tlx").getFullPathName()));
    EXPECT_EQ (collection->getMediaCount(), 1);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (SessionManagerTest, CloseTellsAndEmptiesEvenAnEmptySession)
{
    // Round 0 closes an empty session and round 1 one with a medium. Both must give the same three
    // events in the same order.
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
            insert ("/m/x.mp3", 4);
        recorder.reset();

        EXPECT_TRUE (sessions.closeKestruneSession());
        EXPECT_EQ (recorder.events(), test::lines ({ "mediaPlaylistChanged", "sessionClosed", "mediaLibraryChanged" }));
        EXPECT_EQ (collection->getMediaCount(), 0);
    }
}

TEST_F (SessionManagerTest, SaveCloseOpenGivesTheSameSessionBack)
{
    juce::StringPairArray extra;
    // The name mixes a non-ASCII letter with characters that have a meaning in XML. The line break
    // matters too: written raw into an attribute, it would be read back as a space by a standard
    // parser.
    extra.set ("Name", juce::String::fromUTF8 ("\xc3\xa9 & \"q\" <\n>"));
    // The path has non-ASCII text, a space and a "#", which need escaping wherever a location is
    // written as a URL.
    const auto a = insert (juce::String::fromUTF8 ("/m/\xe6\x97\xa5 #1.mp3"), -3, extra);
    const auto b = insert ("/m/b.mp3", 40);
    auto* first = new MediaPlaylist();
    first->setPlaylistName ("Set");
    collection->getPlaylistsManager()->addPlaylistToMediaLibrary (first);
    // Position -1 appends, so the order is b, then a, as the last checks expect.
    first->insertMedia (b, -1);
    first->insertMedia (a, -1);
    // The properties are taken before the close, which empties the collection.
    const auto before = collection->getMediaPropertiesArray (a);

    const auto path = folder.getChildFile ("Round").getFullPathName();
    ASSERT_TRUE (sessions.saveKestruneSession (path));
    sessions.closeKestruneSession();
    // Saving added the extension to the path, so opening has to name it.
    ASSERT_TRUE (sessions.openKestruneSession (path + ".tlx"));

    EXPECT_EQ (collection->getMediaPropertiesArray (a), before);
    // The pointer from before the close is used again: the same playlist object is filled by the
    // load.
    EXPECT_EQ (first->getPlaylistName(), "Set");
    ASSERT_EQ (first->getTrackCount(), 2);
    EXPECT_EQ (first->getMediaId (0), b);
    EXPECT_EQ (first->getMediaId (1), a);
}
