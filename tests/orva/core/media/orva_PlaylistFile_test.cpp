/*
 * Checks reading and writing of playlist files, then their import into the media library. The
 * first fixture writes raw bytes to a temporary folder, reads them through PlaylistFile and
 * reduces the entries to location, name and time for comparison. Relative locations are resolved
 * against the folder of the list. The second fixture builds on the media library tests and follows
 * an import through to the media and playlists it creates, including one that runs on a worker
 * thread and needs the message thread's cooperation.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_PlaylistFile.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
struct Entry
{
    std::string location, name, totalTime;
    bool operator== (const Entry& o) const { return location == o.location && name == o.name && totalTime == o.totalTime; }
};

// GoogleTest finds this function through the type of its argument and uses it in failure messages,
// so it has to stay in the same namespace as Entry.
void PrintTo (const Entry& e, std::ostream* os) { *os << "{" << e.location << " | " << e.name << " | " << e.totalTime << "}"; }

// Tells a key that was never set from one with an empty value: "#EXTINF:3" sets an empty Name,
// while a plain list sets no Total Time at all.
const std::string absent = "<absent>";

std::vector<Entry> entriesOf (const PlaylistFile& list)
{
    std::vector<Entry> result;
    for (int i = 0; i < list.getNumberOfSongs(); ++i)
    {
        auto& e = *list.getEntry (i);
        result.push_back ({ e.getValue ("Location", absent).toStdString(), e.getValue ("Name", absent).toStdString(),
                            e.getValue ("Total Time", absent).toStdString() });
    }
    return result;
}

class PlaylistFileTest : public ::testing::Test
{
protected:
    // Takes the length from the string, so that NUL bytes reach the file.
    juce::File write (const juce::String& name, const std::string& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    std::string in (const std::string& relative) const { return folder.getChildFile (relative).getFullPathName().toStdString(); }

    // The file is called "set.m3u" whatever it holds, so the pls cases below show that the format
    // is recognised by content and not by extension.
    std::vector<Entry> read (const std::string& bytes, const juce::String& name = "set.m3u") const
    {
        PlaylistFile list (write (name, bytes).getFullPathName());
        EXPECT_TRUE (list.readPlaylistFile());
        return entriesOf (list);
    }

    fixtures::TemporaryFolder folder { "playlists" };
};
} // namespace

TEST_F (PlaylistFileTest, ExtendedM3UWithAnyLineEnds)
{
    const std::vector<Entry> expected { { in ("music/a.mp3"), "Artist - Title", "215" } };

    for (auto* end : { "\n", "\r", "\r\n" })
    {
        const std::string e (end);
        EXPECT_EQ (read ("#EXTM3U" + e + "#EXTINF:215,Artist - Title" + e + "music/a.mp3" + e), expected) << end;
        // Blank lines, even between an EXTINF line and its path, are skipped, and the last line
        // needs no line end.
        EXPECT_EQ (read ("#EXTM3U" + e + e + "#EXTINF:215,Artist - Title" + e + e + e + "music/a.mp3"), expected) << end;
    }
}

// In an extended list the line after an EXTINF is taken as the path whatever it says, so a second
// EXTINF in a row becomes a file name. A path without an EXTINF before it is dropped. The header
// must match exactly: with a trailing blank the list is read as plain, and its lines starting with
// # are comments.
TEST_F (PlaylistFileTest, ReaderCasesByFormat)
{
    const struct
    {
        const char* what;
        std::string bytes;
        // Plain lists give the line as written for the name, so "./a.mp3" and "a.mp3" share a
        // location but not a name. The "~" case joins its path as text, because JUCE's
        // getChildFile would take a leading "~" for the home folder, while the reader treats it as
        // an ordinary folder name.
        std::vector<Entry> expected;
    } cases[] = {
        { "last line an EXTINF", "#EXTM3U\n#EXTINF:1,A\n", {} },
        { "two EXTINF in a row", "#EXTM3U\n#EXTINF:1,A\n#EXTINF:2,B\n", { { in ("#EXTINF:2,B"), "A", "1" } } },
        { "path without EXTINF", "#EXTM3U\nlost.mp3\n#EXTINF:3\n/b.mp3\n", { { "/b.mp3", "", "3" } } },
        { "title with commas", "#EXTM3U\n#EXTINF:-1,A, B\n\\\\host\\c.mp3\n", { { "\\\\host\\c.mp3", "A, B", "-1" } } },
        { "trailing blank makes it plain", "#EXTM3U \n#EXTINF:1,A\nx.mp3\n", { { in ("x.mp3"), "x.mp3", absent } } },
        { "plain list", "# comment\n/abs.mp3\nrel/b.mp3\nC:\\Music\\a.mp3\n",
          { { "/abs.mp3", "/abs.mp3", absent }, { in ("rel/b.mp3"), "rel/b.mp3", absent }, { in ("C:\\Music\\a.mp3"), "C:\\Music\\a.mp3", absent } } },
        { "dot and parent folders", "./a.mp3\na.mp3\n../up.mp3\n~/home.mp3\n",
          { { in ("a.mp3"), "./a.mp3", absent }, { in ("a.mp3"), "a.mp3", absent },
            { folder.getFolder().getParentDirectory().getChildFile ("up.mp3").getFullPathName().toStdString(), "../up.mp3", absent },
            { folder.getFolder().getFullPathName().toStdString() + "/~/home.mp3", "~/home.mp3", absent } } },
        { "pls", "[playlist]\nNumberOfEntries=1\nFile1=/a.mp3\nTitle1=A\nLength1=-1\nVersion=2\n", { { "/a.mp3", "A", "-1" } } },
        { "pls triple out of order", "[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=1\nFile2=/b.mp3\nLength2=2\nTitle2=B\nFile3=/c.mp3\nTitle3=C\nLength3=3\n",
          { { "/a.mp3", "A", "1" } } },
        { "pls other line ends it", "[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=1\nJunk\nFile2=/b.mp3\nTitle2=B\nLength2=2\n", { { "/a.mp3", "A", "1" } } },
        { "capital P is plain", "[Playlist]\nFile1=/a.mp3\n", { { in ("[Playlist]"), "[Playlist]", absent }, { in ("File1=/a.mp3"), "File1=/a.mp3", absent } } },
    };

    // For pls lists the table expects File, Title and Length in that order. The first line that
    // breaks the pattern ends the reading, so entry 3 is lost as well although it is complete, but
    // entries read before it are kept.
    for (auto& c : cases)
        EXPECT_EQ (read (c.bytes), c.expected) << c.what;
}

TEST_F (PlaylistFileTest, FileNamesAreDecodedAsUtf8OrLatin1)
{
    const auto ete = juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9.mp3").toStdString();
    const auto japanese = juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac.mp3").toStdString();
    const std::vector<Entry> expected { { in (ete), ete, absent }, { in (japanese), japanese, absent } };

    // The encoding is decided line by line. A lone \xe9 is not valid UTF-8 and is read as Latin-1,
    // while the Japanese name in the same file is still read as UTF-8.
    EXPECT_EQ (read ("\xc3\xa9t\xc3\xa9.mp3\r\n\xe6\x97\xa5\xe6\x9c\xac.mp3\r\n"), expected);
    EXPECT_EQ (read ("\xef\xbb\xbf\xc3\xa9t\xc3\xa9.mp3\n\xe6\x97\xa5\xe6\x9c\xac.mp3"), expected);
    EXPECT_EQ (read ("\xe9t\xe9.mp3\n\xe6\x97\xa5\xe6\x9c\xac.mp3"), expected); // Latin-1 and UTF-8 lines mixed
    // The byte order mark must be removed before the header is compared, or the list would count
    // as plain. It does not force UTF-8 on the lines that follow.
    EXPECT_EQ (read ("\xef\xbb\xbf#EXTM3U\n#EXTINF:5,\xe9t\xe9\n\xe9t\xe9.mp3\n"),
               (std::vector<Entry> { { in (ete), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9").toStdString(), "5" } }));
}

TEST_F (PlaylistFileTest, LinesHoldingANulNameNoFile)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; a plain literal would end there. The line is
    // dropped as a whole and not cut down to "/a.mp3", which would name another file.
    EXPECT_EQ (read ("/a.mp3\0.txt\n/b.mp3\n"s), (std::vector<Entry> { { "/b.mp3", "/b.mp3", absent } }));
    // The EXTINF of the dropped path goes with it, so "B" still belongs to "/b.mp3".
    EXPECT_EQ (read ("#EXTM3U\n#EXTINF:1,A\n/a.mp3\0x\n#EXTINF:2,B\n/b.mp3\n"s), (std::vector<Entry> { { "/b.mp3", "B", "2" } }));
    // Here the whole triple is skipped, and reading goes on, unlike after a line that breaks the
    // pattern.
    EXPECT_EQ (read ("[playlist]\nFile1=/a\0.mp3\nTitle1=A\nLength1=1\nFile2=/b.mp3\nTitle2=B\nLength2=2\n"s),
               (std::vector<Entry> { { "/b.mp3", "B", "2" } }));
}

TEST_F (PlaylistFileTest, EmptyOrMissingFilesAreNotRead)
{
    // A file made up of nothing but line ends counts as empty.
    for (auto* bytes : { "", "\n\r\n\r" })
        EXPECT_FALSE (PlaylistFile (write ("empty.m3u", bytes).getFullPathName()).readPlaylistFile()) << bytes;

    EXPECT_FALSE (PlaylistFile (folder.getChildFile ("none.m3u").getFullPathName()).readPlaylistFile());
}

TEST_F (PlaylistFileTest, WritersProduceEachFormat)
{
    PlaylistFile list (folder.getChildFile ("source.m3u").getFullPathName());
    juce::StringPairArray first, second;
    first.set ("Location", "/a.mp3");
    first.set ("Name", "A");
    first.set ("Id", "7");
    second.set ("Location", juce::String::fromUTF8 ("/\xc3\xa9.mp3"));
    list.addEntry (first);
    list.addEntry (second);
    list.changeStartTime ("/a.mp3", 1000);
    list.changeEndTime ("/a.mp3", 5000);
    // A location that is not in the list is ignored, as the total below shows.
    list.changeEndTime ("/unknown.mp3", 9);
    list.changeStartTime (juce::String::fromUTF8 ("/\xc3\xa9.mp3"), 1000);
    list.changeEndTime (juce::String::fromUTF8 ("/\xc3\xa9.mp3"), 500);
    // The first entry lasts 5000 - 1000 = 4000 and the second 500 - 1000 = -500, so the sum is
    // 3500: a negative length is not left out.
    EXPECT_EQ (list.getTotalTime(), 3500);

    const struct
    {
        // The second entry has no name, no id and a negative length. The extended and pls formats
        // write its length as -1 and its title as empty; the own format keeps the raw times 1000
        // and 500 and writes 0 for the id.
        PlaylistFile::PlaylistType type;
        const char* expected;
    } cases[] = {
        { PlaylistFile::plainList, "/a.mp3\n/\xc3\xa9.mp3\n" },
        { PlaylistFile::plainListAlternative, "/a.mp3\n/\xc3\xa9.mp3\n" },
        { PlaylistFile::extendedList, "#EXTM3U\n#EXTINF:4000,A\n/a.mp3\n#EXTINF:-1,\n/\xc3\xa9.mp3\n" },
        { PlaylistFile::extendedListAlternative, "#EXTM3U\n#EXTINF:4000,A\n/a.mp3\n#EXTINF:-1,\n/\xc3\xa9.mp3\n" },
        { PlaylistFile::plsList, "[playlist]\nFile0=/a.mp3\nTitle0=A\nLength0=4000\n\nFile1=/\xc3\xa9.mp3\nTitle1=\nLength1=-1\n\n"
                                 "NumberOfEntries=2\nVersion=2\n" },
        { PlaylistFile::ownList, "#KSINF\n#EXTINF:7,1000,5000\n/a.mp3\n#EXTINF:0,1000,500\n/\xc3\xa9.mp3\n" },
    };

    const auto out = folder.getChildFile ("out.txt");

    for (auto& c : cases)
    {
        // Longer or older content must be replaced, not appended to.
        out.replaceWithText ("old content\n");
        EXPECT_TRUE (list.savePlaylist (out.getFullPathName(), c.type));
        EXPECT_EQ (out.loadFileAsString(), juce::String::fromUTF8 (c.expected)) << c.type;
    }

    out.replaceWithText ("kept");
    // An unknown type has to be refused before the target is touched, or a failed save would
    // destroy the file already there.
    EXPECT_FALSE (list.savePlaylist (out.getFullPathName(), (PlaylistFile::PlaylistType) 6));
    EXPECT_EQ (out.loadFileAsString(), "kept");
}

//==============================================================================
namespace
{
class PlaylistImportTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        collection->addListener (&playlistMaker);
        // This empty playlist takes index 0, which is why the tests below look for the imported
        // one at index 1 and count two playlists in all.
        collection->getPlaylistsManager()->addPlaylistToMediaLibrary (new MediaPlaylist());
    }

    void TearDown() override
    {
        // The listener is a member of this fixture, so it is taken off the collection before the
        // base class cleans up.
        collection->removeListener (&playlistMaker);
        MediaLibraryTest::TearDown();
    }

    juce::File writeList (const std::string& bytes) const
    {
        // The accented name matters: without its extension it becomes the name of the new
        // playlist.
        const auto file = folder.getChildFile (juce::String::fromUTF8 ("Sets/\xc3\x89t\xc3\xa9 set.m3u"));
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    std::vector<juce::String> locations (int playlistIndex) const
    {
        std::vector<juce::String> result;
        auto* playlist = collection->getPlaylistsManager()->getMediaPlaylist (playlistIndex);
        // A playlist that does not exist gives an empty list instead of a crash, so a failed
        // import shows up as a plain mismatch.
        for (int row = 0; playlist != nullptr && row < playlist->getTrackCount(); ++row)
            result.push_back (collection->getMediaPropertyValue (playlist->getMediaId (row), "Location"));
        return result;
    }

    fixtures::TemporaryFolder folder { "import" };
    test::PlaylistMaker playlistMaker;
};
} // namespace

TEST_F (PlaylistImportTest, APlaylistFileBecomesAPlaylistWithItsRealFileNames)
{
    // The first two entries spell one file differently, once in Latin-1 with "./" and once in
    // UTF-8. The third is not an audio file.
    const auto list = writeList ("#EXTM3U\r\n#EXTINF:1,x\r\n./\xe9t\xe9.mp3\r\n#EXTINF:2,y\r\n\xc3\xa9t\xc3\xa9.mp3\r\n"
                                 "#EXTINF:3,z\r\nnotes.txt\r\n#EXTINF:4,w\r\n/abs/b.mp3\r\n");
    const auto ete = list.getParentDirectory().getChildFile (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9.mp3")).getFullPathName();

    const auto ids = collection->importFile (list.getFullPathName());

    // There is one id per entry, with 0 for the refused text file, so results can be matched to
    // lines. The playlist leaves the 0 out and keeps the duplicate: four entries, two media, three
    // rows.
    ASSERT_EQ (ids.size(), 4);
    EXPECT_EQ (ids[0], ids[1]); // one file, however it was spelled
    EXPECT_EQ (ids[2], 0);
    EXPECT_EQ (collection->getMediaCount(), 2);
    EXPECT_TRUE (recorder.events().contains (juce::String::fromUTF8 ("playlistAdded \xc3\x89t\xc3\xa9 set 1")));
    EXPECT_EQ (locations (1), (std::vector<juce::String> { ete, ete, "/abs/b.mp3" }));

    EXPECT_TRUE (collection->importFile (list.getFullPathName(), true).isEmpty());
    EXPECT_EQ (collection->getPlaylistsManager()->getNumberOfPlaylists(), 2);
}

TEST_F (PlaylistImportTest, AnImportJobChangesPlaylistsUnderTheMessageLockAndStopsWhenCancelled)
{
    std::string bytes;
    for (int i = 0; i < 20; ++i)
        bytes += "/m/" + std::to_string (i) + ".mp3\n";
    const auto list = writeList (bytes);

    // Runs the import off the message thread. The test reads ids only after the thread has ended,
    // so the field needs no lock.
    struct Job : juce::Thread
    {
        Job (OrvaMediaLibrary& c, juce::String p) : juce::Thread ("Orva Progress Window"), collection (c), path (std::move (p)) {}
        void run() override { ids = collection.importFile (path); }
        OrvaMediaLibrary& collection;
        juce::String path;
        Vector<int> ids;
    };

    {
        Job job (*collection, list.getFullPathName());
        job.startThread();
        // The job needs the message lock to change playlists and can get it only while this thread
        // dispatches messages. Waiting here without doing so would leave the job stuck.
        while (job.isThreadRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (job.ids.size(), 20);
        EXPECT_EQ (locations (1).size(), 20u);
    }

    // The message thread is busy (not dispatching): a cancelled job stops waiting for
    // the lock and ends its import there.
    {
        Job job (*collection, list.getFullPathName());
        job.startThread();
        // Gives the job time to reach the lock before it is cancelled.
        juce::Thread::sleep (100);
        job.signalThreadShouldExit();
        // The time limit turns a job that ignores the cancellation into a failed test instead of
        // an endless wait.
        EXPECT_TRUE (job.waitForThreadToExit (5000));
        EXPECT_TRUE (job.ids.isEmpty());
        // Still the playlist from the setup and the one from the first job: the cancelled import
        // has added none.
        EXPECT_EQ (collection->getPlaylistsManager()->getNumberOfPlaylists(), 2);
    }
}
