/*
 * Pins how the media library is written to and read from collection files, in the program's own
 * .tlx form and as property lists. Tests fill the library through the fixture, let a DataBase save
 * it and compare the bytes, or load a file into a fresh DataBase and look at its tracks, playlists
 * and groups. Python's plistlib writes and reads the property lists, so an independent
 * implementation judges that format. The last two tests fork children to check that a refused or
 * killed save leaves no partly written target.
 */
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "orva/core/media/orva_DataBase.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n\r\n";

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return {};
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

/** python3 with plistlib; the script's standard output. */
juce::String runPython (const juce::String& script, const juce::StringArray& arguments = {})
{
    juce::StringArray command { "python3", "-c", script };
    command.addArray (arguments);
    juce::String output;
    // A non-zero exit marks the test as failed but the output is still returned; gtest's fatal
    // ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ (fixtures::runTool (command, &output), 0) << output;
    return output;
}

class DataBaseTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        // collection comes from the base fixture, so the listener joins after the base SetUp and
        // leaves before the base TearDown.
        collection->addListener (&playlistMaker);
    }

    void TearDown() override
    {
        collection->removeListener (&playlistMaker);
        MediaLibraryTest::TearDown();
    }

    // The playlist goes to the library's playlists manager before it is filled. Row -1 appends, so
    // ids { b, a } end up in the order b, a.
    MediaPlaylist* addPlaylist (const juce::String& name, std::initializer_list<int> ids)
    {
        auto* playlist = new MediaPlaylist();
        playlist->setPlaylistName (name);
        collection->getPlaylistsManager()->addPlaylistToMediaLibrary (playlist);
        for (auto id : ids)
            playlist->insertMedia (id, -1);
        return playlist;
    }

    // Saves whatever the library holds now. The file stays in the temporary folder, and several
    // tests reopen s.tlx from there.
    std::string saved (const juce::String& name = "s.tlx")
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (DataBase (file.getFullPathName()).save (file.getFullPathName()));
        return bytesOf (file);
    }

    fixtures::TemporaryFolder folder { "database" };
    test::PlaylistMaker playlistMaker;
};

juce::StringPairArray values (std::initializer_list<std::pair<const char*, juce::String>> pairs)
{
    juce::StringPairArray v;
    for (auto& [k, text] : pairs)
        v.set (k, text);
    return v;
}
} // namespace

//==============================================================================
TEST_F (DataBaseTest, EmptyCollectionWritesTheFixedSkeleton)
{
    EXPECT_EQ (saved(), declaration + "<Collection>\r\n  <Tracks>\r\n  </Tracks>\r\n  <Playlists>\r\n  </Playlists>\r\n</Collection>\r\n");
}

TEST_F (DataBaseTest, WorkedExampleByteForByte)
{
    // The negative ID shows that the sign survives in the track and in the playlist entry. 185000
    // ms is 185 s, which FriendlyName shows as 03:05.
    const auto id = insert ("/Music/a b.mp3", -5, values ({ { "Name", "Intro" }, { "Artist", "DJ" }, { "Total Time", "185000" } }));
    addPlaylist ("Set", { id });
    addPlaylist ("Empty", {});

    // 54 after TotalTime keeps Location on the line; 98 after it breaks before TrackID.
    EXPECT_EQ (saved(), declaration + "<Collection>\r\n  <Tracks>\r\n"
                        "    <1 State=\"1\" Name=\"Intro\" Artist=\"DJ\" TotalTime=\"185000\" Location=\"file://localhost/Music/a%20b.mp3\"\r\n"
                        "       TrackID=\"-5\" FriendlyName=\"Intro (03:05)\"/>\r\n"
                        "  </Tracks>\r\n  <Playlists>\r\n"
                        "    <Playlist1 Name=\"Set\" 1=\"-5\"/>\r\n"
                        "    <Playlist2 Name=\"Empty\"/>\r\n"
                        "  </Playlists>\r\n</Collection>\r\n");
}

// The width counts each attribute together with its space since the last line break, and the next
// attribute moves down once the width has passed 60.
TEST_F (DataBaseTest, LinesBreakAboveSixtyWithIndentGrowingWithTheIndexDigits)
{
    // State adds 10, Name adds 8 plus its length: 42 letters reach exactly 60, 43 reach 61.
    for (int i = 0; i < 11; ++i)
        insert ("/m/" + juce::String (i) + ".mp3", 100 + i,
                values ({ { "Name", juce::String::repeatedString ("n", i == 0 ? 42 : 43) }, { "Artist", "A" } }));

    const auto text = saved();
    const auto n42 = std::string (42, 'n'), n43 = std::string (43, 'n');

    // Name ends at exactly 60, so Artist still fits and brings the line to 71. The count starts
    // again after the break: Location 36 and TrackID 14 make 50, so FriendlyName stays on that
    // line.
    EXPECT_NE (text.find ("\r\n    <1 State=\"1\" Name=\"" + n42 + "\" Artist=\"A\"\r\n"
                          "       Location=\"file://localhost/m/0.mp3\" TrackID=\"100\" FriendlyName=\"" + n42 + " (00:00)\"/>"),
               std::string::npos) << text;
    // Name ends at 61 and Artist moves down. Artist 11, Location 36 and TrackID 14 again make 61,
    // so FriendlyName gets a line of its own.
    EXPECT_NE (text.find ("\r\n    <2 State=\"1\" Name=\"" + n43 + "\"\r\n       Artist=\"A\" Location=\"file://localhost/m/1.mp3\" TrackID=\"101\"\r\n"
                          "       FriendlyName=\"" + n43 + " (00:00)\"/>"),
               std::string::npos) << text;
    EXPECT_NE (text.find ("\r\n    <10 State=\"1\" Name=\"" + n43 + "\"\r\n       Artist=\"A\""), std::string::npos) << text;
    // The indent follows the digits of the zero-based index: track 10 has index 9 and keeps seven
    // spaces, track 11 has index 10 and gets eight.
    EXPECT_NE (text.find ("\r\n    <11 State=\"1\" Name=\"" + n43 + "\"\r\n        Artist=\"A\""), std::string::npos) << text;
}

TEST_F (DataBaseTest, AttributeTextIsEscapedToAscii)
{
    // With true, line feed and carriage return become the numeric references 10 and 13; with false
    // they pass through as they are.
    juce::MemoryOutputStream out;
    escapeIllegalXmlChars (out, utf8 ("aZ9 .,;:-()_+=?!'#@[]/\\*%~{}\"<>&\t\xc3\xa9\xe6\x97\xa5|`$^"), true);
    escapeIllegalXmlChars (out, "\n\r", true);
    escapeIllegalXmlChars (out, "\n\r", false);

    // Characters beyond ASCII become decimal code points, é giving 233 and 日 giving 26085. The
    // ampersand is written as number 38, not by name as the quote and the angle brackets are.
    EXPECT_EQ (out.toString(), "aZ9 .,;:-()_+=?!'#@[]/\\*%~{}&quot;&lt;&gt;&#38;&#9;&#233;&#26085;&#124;&#96;&#36;&#94;"
                               "&#10;&#13;\n\r");
}

TEST_F (DataBaseTest, AMediumWithoutLocationIsWrittenWithTheEmptyUrl)
{
    juce::StringPairArray v;
    v.set ("Track ID", "7");
    ASSERT_EQ (collection->insertMediaFromAudioFile ("/x.mp3", v, false), 7);

    EXPECT_NE (saved().find ("    <1 Location=\"file://localhost\" TrackID=\"7\" FriendlyName=\" (00:00)\"/>"), std::string::npos);

    DataBase loaded (folder.getChildFile ("s.tlx").getFullPathName());
    ASSERT_TRUE (loaded.load());
    ASSERT_EQ (loaded.tracks->size(), 1);
    // The prefix is stripped on loading, so the key is there with an empty value rather than
    // absent.
    EXPECT_TRUE (loaded.tracks->getFirst()->containsKey ("Location"));
    EXPECT_EQ ((*loaded.tracks->getFirst())["Location"], "");
}

//==============================================================================
TEST_F (DataBaseTest, RandomCollectionsComeBackWithEveryValue)
{
    // Besides characters that need escaping there is text that already looks escaped, which must
    // not be decoded twice.
    const juce::StringArray pieces { "&", "<", ">", "\"", "'", "\n", "\r", "\t", " ", "%", "#", utf8 ("\xc3\xa9"),
                                     utf8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"), "abc", "Z", "0", "&amp;", "]]>" };
    auto* manager = OrvaMediaPropertiesManager::getInstance();
    juce::StringArray names (manager->getStandardPropertiesArray());
    names.addArray (manager->getExtendedPropertiesArray());
    // The ID and the path are given to insert, and the friendly name is built from name and time,
    // so none of the three gets random text.
    names.removeString ("Track ID");
    names.removeString ("Friendly Name");
    names.removeString ("Location");

    juce::Random random (2207);
    const auto randomText = [&] (int maxPieces)
    {
        juce::String text;
        for (int n = random.nextInt (maxPieces + 1); --n >= 0;)
            text << pieces[random.nextInt (pieces.size())];
        return text;
    };

    for (int round = 0; round < 12; ++round)
    {
        emptyCollection();
        // Round 0 has a single track, which makes the first and the last playlist entry the same
        // medium.
        const int count = round == 0 ? 1 : 1 + random.nextInt (200);
        std::vector<juce::StringPairArray> expected;

        for (int i = 0; i < count; ++i)
        {
            juce::StringPairArray v;
            for (auto& name : names)
                if (random.nextBool())
                    v.set (name, randomText (4));
            const auto id = insert ("/r/" + randomText (3) + juce::String (i) + ".mp3", 1 + random.nextInt (1000000), v);
            // The expectation is taken from the library, not from v, because insert adds values of
            // its own, such as the location.
            const auto stored = collection->getMediaPropertiesArray (id);
            juce::StringPairArray written; // empty values are not written
            for (auto& key : stored.getAllKeys())
                if (stored[key].isNotEmpty())
                    written.set (key, stored[key]);
            expected.push_back (written);
        }

        addPlaylist (randomText (5), { collection->getMediaReferenceWithIndex (0), collection->getMediaReferenceWithIndex (count - 1),
                                       collection->getMediaReferenceWithIndex (0) });

        saved();
        DataBase loaded (folder.getChildFile ("s.tlx").getFullPathName());
        ASSERT_TRUE (loaded.load()) << round;
        ASSERT_EQ (loaded.tracks->size(), count);

        for (int i = 0; i < count; ++i)
        {
            const auto& got = *(*loaded.tracks)[i];
            EXPECT_EQ (got.size(), expected[(size_t) i].size()) << round << " " << i;
            for (auto& key : expected[(size_t) i].getAllKeys())
                EXPECT_EQ (got.getValue (key, "<absent>"), expected[(size_t) i][key]) << round << " " << i << " " << key;
        }

        ASSERT_EQ (loaded.playlists.size(), 1);
        auto* playlist = collection->getPlaylistsManager()->getMediaPlaylist (0);
        juce::StringArray expectedList { playlist->getPlaylistName() };
        for (int row = 0; row < 3; ++row)
            expectedList.add (juce::String (playlist->getMediaId (row)));
        EXPECT_EQ (*loaded.playlists[0], expectedList);
    }
}

TEST_F (DataBaseTest, OwnFormReaderMapsAttributeNamesAndRejectsNulLocations)
{
    // Element names that start with a digit are not legal in standard XML, so this form needs a
    // lenient reader.
    const auto file = folder.getChildFile ("hand.tlx");
    file.replaceWithText (utf8 ("<Collection><Tracks>"
                                "<1 trackid=\"4\" TotalTime=\"5\" Foo=\"bar\" Location=\"file://localhost/a.mp3\"/>"
                                "<x Location=\"file://localhost/evil.mp3%00.txt\" Name=\"skipped\"/>"
                                "<2 Location=\"/plain/\xc3\xa9.mp3\"/>"
                                "</Tracks><Playlists><P Name=\"L\" 1=\"4\" 2=\"4\"/></Playlists></Collection>"));

    DataBase loaded (file.getFullPathName());
    ASSERT_TRUE (loaded.load());
    // The %00 in the second element decodes to a NUL, and the whole track is dropped, not just its
    // location. The third element moves up to index 1.
    ASSERT_EQ (loaded.tracks->size(), 2);
    const auto& first = *(*loaded.tracks)[0];
    // trackid is matched without regard to case and gets its property name back, while Foo, which
    // has no such name, stays as written.
    EXPECT_EQ (first.getAllKeys(), juce::StringArray ({ "Track ID", "Total Time", "Foo", "Location" }));
    EXPECT_EQ (first["Location"], "/a.mp3");
    EXPECT_EQ ((*(*loaded.tracks)[1])["Location"], utf8 ("/plain/\xc3\xa9.mp3"));
    EXPECT_EQ (*loaded.playlists[0], juce::StringArray ({ "L", "4", "4" }));
    ASSERT_NE (loaded.groups, nullptr);
    EXPECT_TRUE (loaded.groups->isEmpty());
}

TEST_F (DataBaseTest, CapitalisedExtensionIsStillTheOwnForm)
{
    insert ("/Music/x.mp3", 9);
    saved ("Mix.TLX");

    DataBase loaded (folder.getChildFile ("Mix.TLX").getFullPathName());
    ASSERT_TRUE (loaded.load());
    ASSERT_EQ (loaded.tracks->size(), 1);
    EXPECT_EQ ((*(*loaded.tracks)[0])["Location"], "/Music/x.mp3");
}

TEST_F (DataBaseTest, FilesThatAreNeitherFormAreRefused)
{
    // A null content leaves the file uncreated. The last two hold the own form's elements under
    // other extensions, so the content alone does not make a file acceptable.
    const struct
    {
        const char* name;
        const char* content;
    } cases[] = {
        { "missing.tlx", nullptr },
        { "other.tlx", "<Other><Tracks/></Other>" },
        { "notracks.tlx", "<Collection><Playlists/></Collection>" },
        { "broken.tlx", "<Collection><Tracks><1 a=\"b\"></Collection>" },
        { "good.txt", "<Collection><Tracks/></Collection>" },
        { "own.xml", "<Collection><Tracks/></Collection>" },
    };

    for (auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        if (c.content != nullptr)
            file.replaceWithText (c.content);
        DataBase loaded (file.getFullPathName());
        EXPECT_FALSE (loaded.load()) << c.name;
    }
}

//==============================================================================
TEST_F (DataBaseTest, PropertyListsWrittenByPlistlibAreRead)
{
    // The name matters: a file called iTunes Music Library.xml is accepted without a Groups array,
    // while nogroups.xml, with the same document, is refused.
    const auto iTunes = folder.getChildFile ("iTunes Music Library.xml");
    const auto converted = folder.getChildFile ("Converted.tlx");
    const auto noGroups = folder.getChildFile ("nogroups.xml");
    // plistlib sorts keys by default; sort_keys=False keeps them in the order written here, with
    // Tracks ahead of Playlists and Groups.
    runPython (R"(
import plistlib, sys, datetime
tracks = {
  "1": {"Track ID": 1, "Name": "My Song", "Location": "file://localhost/Users/me/Music/My%20Song.mp3",
        "Date Added": datetime.datetime(2007, 5, 12, 15, 33, 40), "Compilation": True},
  "2": {"Track ID": 2, "Name": "\u00e9t\u00e9 & <co>", "Location": "/plain/path.mp3"},
  "3": {"Track ID": 3, "Location": "file://localhost/M/%C3%A9t%C3%A9.mp3"},
  "4": {},
}
itunes = {"Major Version": 1, "Tracks": tracks,
          "Playlists": [{"Name": "Library", "Playlist Items": [{"Track ID": 1}, {"Track ID": 3}]}, {"Name": "Bare"}]}
converted = {"Tracks": tracks, "Playlists": [{"Name": "Playlists", "Playlist Items": [{"Track ID": 2}]}],
             "Groups": [{"Name": "First", "Playlist Items": []}, {"Name": "Second", "Playlist Items": [{"Track ID": 1}]}]}
for path, doc in ((sys.argv[1], itunes), (sys.argv[2], converted), (sys.argv[3], itunes)):
    with open(path, "wb") as f:
        plistlib.dump(doc, f, sort_keys=False)
)", { iTunes.getFullPathName(), converted.getFullPathName(), noGroups.getFullPathName() });

    DataBase library (iTunes.getFullPathName());
    // load2 tells the outcomes apart: 1 for a list that was read, 0 for one that lacks the groups
    // it needs, 2 for one with none of the expected keys. For that last file load answers false.
    ASSERT_EQ (library.load2 (iTunes), 1);
    EXPECT_EQ (library.groups, nullptr);
    ASSERT_EQ (library.tracks->size(), 4);
    const auto& song = *(*library.tracks)[0];
    EXPECT_EQ (song["Location"], "/Users/me/Music/My Song.mp3");
    // Add Time is derived from Date Added by dropping the seconds and the T and Z marks; the full
    // value stays beside it.
    EXPECT_EQ (song["Add Time"], "2007-05-12 15:33");
    EXPECT_EQ (song["Date Added"], "2007-05-12T15:33:40Z");
    // A true element in a property list has no text, so the key is kept with an empty value.
    EXPECT_EQ (song["Compilation"], "");
    EXPECT_EQ (song["Track ID"], "1");
    EXPECT_EQ ((*(*library.tracks)[1])["Name"], utf8 ("\xc3\xa9t\xc3\xa9 & <co>"));
    EXPECT_EQ ((*(*library.tracks)[1])["Location"], "/plain/path.mp3");
    EXPECT_EQ ((*(*library.tracks)[2])["Location"], utf8 ("/M/\xc3\xa9t\xc3\xa9.mp3"));
    EXPECT_EQ ((*library.tracks)[3]->size(), 0);
    ASSERT_EQ (library.playlists.size(), 2);
    EXPECT_EQ (*library.playlists[0], juce::StringArray ({ "Library", "1", "3" }));
    EXPECT_EQ (*library.playlists[1], juce::StringArray ({ "Bare" }));

    DataBase session (converted.getFullPathName());
    ASSERT_TRUE (session.load());
    ASSERT_NE (session.groups, nullptr);
    ASSERT_EQ (session.groups->size(), 2);
    EXPECT_EQ (*(*session.groups)[1], juce::StringArray ({ "Second", "1" }));
    // This playlist bears the name of the section that holds it, and must not be mistaken for the
    // section key.
    EXPECT_EQ (*session.playlists[0], juce::StringArray ({ "Playlists", "2" }));

    // Without the iTunes name a property list needs its groups array.
    EXPECT_EQ (DataBase (noGroups.getFullPathName()).load2 (noGroups), 0);

    const auto noDict = folder.getChildFile ("nodict.xml");
    noDict.replaceWithText ("<plist version=\"1.0\"><dict><key>a</key><array/></dict></plist>");
    DataBase shapeless (noDict.getFullPathName());
    EXPECT_EQ (shapeless.load2 (noDict), 2);
    EXPECT_FALSE (shapeless.load());
}

TEST_F (DataBaseTest, PropertyListWriterIsReadByPlistlib)
{
    const auto a = insert ("/Music/a b.mp3", 11, values ({ { "Name", utf8 ("\xc3\xa9 & <\"x\">") }, { "BPM", "128" }, { "Total Time", "1000" } }));
    const auto b = insert (utf8 ("/Music/\xe6\x97\xa5.mp3"), 12);
    addPlaylist ("P", { b, a });

    const auto file = folder.getChildFile ("export.xml");
    EXPECT_TRUE (DataBase (file.getFullPathName()).writeToITunesXml (file.getFullPathName(), false));

    const auto out = runPython (R"(
import plistlib, sys, json
with open(sys.argv[1], "rb") as f:
    d = plistlib.load(f)
t = d["Tracks"]["11"]
print(json.dumps([sorted(d["Tracks"].keys()), t["Name"], t["BPM"], t["Total Time"], t["Location"], t["Track ID"],
                  d["Tracks"]["12"]["Location"], d["Playlists"], d["Groups"]], ensure_ascii=True))
)", { file.getFullPathName() });

    // json.dumps prints numbers without quotes, so 128, 1000 and 11 show that these values were
    // written as integers. The playlist keeps its own order, 12 before 11, not that of the
    // library.
    EXPECT_EQ (out.trim(), "[[\"11\", \"12\"], \"\\u00e9 & <\\\"x\\\">\", 128, 1000, \"file://localhost/Music/a%20b.mp3\", 11, "
                           "\"file://localhost/Music/%E6%97%A5.mp3\", [{\"Name\": \"P\", \"Playlist Items\": [{\"Track ID\": 12}, "
                           "{\"Track ID\": 11}]}], []]");
}

//==============================================================================
namespace
{
/** Runs the function in a forked child (as "nobody" when this process is root, whose
    writes file permissions do not stop); the child's exit code. */
int inChild (const std::function<int()>& body)
{
    const auto pid = fork();

    if (pid == 0)
    {
        // The group goes first, because setgid is no longer allowed once the root user ID has been
        // given up. 99 tells a failed switch from the results the body returns.
        if (geteuid() == 0 && (setgid (65534) != 0 || setuid (65534) != 0))
            _exit (99);
        // _exit skips the exit handlers and buffered output that the child holds as copies of the
        // parent's.
        _exit (body());
    }

    int status = 0;
    waitpid (pid, &status, 0);
    // A child ended by a signal gives -1, which no normal exit code can be.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace

TEST_F (DataBaseTest, SaveIntoAReadOnlyFolderLeavesTheTargetAlone)
{
    insert ("/Music/old.mp3", 1);
    const auto target = folder.getChildFile ("ro/Session.tlx");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (DataBase (target.getFullPathName()).save (target.getFullPathName()));
    const auto before = bytesOf (target);

    insert ("/Music/new.mp3", 2);
    // The file itself stays writable while its folder refuses new entries, so a save that
    // overwrote the target in place would succeed and be noticed.
    chmod (target.getFullPathName().toRawUTF8(), 0666);
    chmod (target.getParentDirectory().getFullPathName().toRawUTF8(), 0555);

    // 1 means that the save claimed success, so 0 is the expected refusal; 99 and -1 fail the
    // check as well.
    const auto result = inChild ([&] { return DataBase (target.getFullPathName()).save (target.getFullPathName()) ? 1 : 0; });
    chmod (target.getParentDirectory().getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (result, 0);
    EXPECT_EQ (bytesOf (target), before);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (DataBaseTest, KilledWhileSavingLeavesTheOldFileOrTheNewOneWhole)
{
    for (int i = 0; i < 50000; ++i)
        insert ("/Music/track" + juce::String (i) + ".mp3", i + 1, values ({ { "Name", "Track " + juce::String (i) }, { "Artist", "Artist" } }));

    const auto target = folder.getChildFile ("Big.tlx");
    ASSERT_TRUE (DataBase (target.getFullPathName()).save (target.getFullPathName()));
    const auto oldBytes = bytesOf (target);
    insert ("/Music/one more.mp3", 60001);
    const auto reference = folder.getChildFile ("Reference.tlx");
    ASSERT_TRUE (DataBase (reference.getFullPathName()).save (reference.getFullPathName()));
    const auto newBytes = bytesOf (reference);
    reference.deleteFile();

    int killedMidWrite = 0;

    for (int round = 0; round < 16; ++round)
    {
        const bool targetExisted = round % 2 == 0;
        if (targetExisted)
            target.replaceWithData (oldBytes.data(), oldBytes.size());
        else
            target.deleteFile();

        const auto pid = fork();
        if (pid == 0)
            _exit (DataBase (target.getFullPathName()).save (target.getFullPathName()) ? 0 : 1);

        int status = 0;
        bool reaped = false;

        // Rounds 1, 5, 9 and 13 wait for the .saving file; the others sleep from 5 ms in round 0
        // to 605 ms in round 15.
        if (round % 4 == 1)
        {
            // Killed as soon as the write shows, so that some kill surely lands inside it
            // however long a busy machine takes to get there.
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;
            while (folder.getFolder().findChildFiles (juce::File::findFiles, false, "*.saving").isEmpty()
                   && juce::Time::getMillisecondCounter() < deadline)
            {
                // A child collected here must not be signalled or waited for again, since its
                // process ID may already belong to another process.
                reaped = waitpid (pid, &status, WNOHANG) == pid;
                if (reaped)
                    break;
                juce::Thread::sleep (1);
            }
        }
        else
        {
            juce::Thread::sleep (5 + round * 40);
        }

        if (! reaped)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
        }

        // A .saving file that outlives the child shows that the save was cut short. It is deleted
        // so that a later round does not take it for its own.
        const auto leftovers = folder.getFolder().findChildFiles (juce::File::findFiles, false, "*.saving");
        killedMidWrite += leftovers.isEmpty() ? 0 : 1;
        for (auto& f : leftovers)
            f.deleteFile();

        if (target.existsAsFile())
        {
            const auto now = bytesOf (target);
            // Equality with a whole version rules out a truncated file; the old bytes count only
            // when the old file was there.
            EXPECT_TRUE (now == newBytes || (targetExisted && now == oldBytes)) << round << " size " << now.size();
        }
        else
        {
            EXPECT_FALSE (targetExisted) << round;
        }
    }

    EXPECT_GT (killedMidWrite, 0) << "no kill landed while the file was being written";
}
