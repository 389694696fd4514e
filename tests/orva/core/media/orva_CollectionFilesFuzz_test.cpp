/*
 * Feeds damaged text to the readers of collection and playlist files, DataBase and PlaylistFile,
 * and to the XML parser SafeXmlDocument. One test mutates three valid samples at random, writes
 * them to a folder and loads them, expecting no crash and a fair share of successes. The other
 * gives hand-written XML that has to be refused and then probes the nesting limit from both sides.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_DataBase.h"
#include "orva/core/media/orva_PlaylistFile.h"
#include "orva/utility/orva_SafeXmlDocument.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

// Damaged and hostile collection and playlist files: the readers answer false or skip
// what they cannot use, and never crash or hang (the run is under the sanitizers and
// the test's time limit).
namespace
{
// Uses element and attribute names that begin with a digit, which standard XML does not allow but
// this format relies on. It also has a negative track id, blank lines after the declaration, and
// one location as a URL beside one as a plain path.
const std::string session =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n\r\n<Collection>\r\n  <Tracks>\r\n"
    "    <1 State=\"1\" Name=\"&#233; &amp; &quot;x&quot;\" TotalTime=\"185000\" Location=\"file://localhost/Music/a%20b.mp3\"\r\n"
    "       TrackID=\"-5\" FriendlyName=\"Intro (03:05)\"/>\r\n    <2 Location=\"/plain.mp3\" TrackID=\"6\"/>\r\n"
    "  </Tracks>\r\n  <Playlists>\r\n    <Playlist1 Name=\"Set\" 1=\"-5\" 2=\"6\"/>\r\n  </Playlists>\r\n</Collection>\r\n";

const std::string plist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict><key>Tracks</key><dict>"
    "<key>1</key><dict><key>Track ID</key><integer>1</integer><key>Location</key><string>file://localhost/a%20b.mp3</string>"
    "<key>Date Added</key><date>2007-05-12T15:33:40Z</date></dict><key>2</key><dict><key>Name</key><string>&lt;n&gt;</string></dict>"
    "</dict><key>Playlists</key><array><dict><key>Name</key><string>P</string><key>Playlist Items</key><array>"
    "<dict><key>Track ID</key><integer>1</integer></dict></array></dict></array><key>Groups</key><array>"
    "<dict><key>Name</key><string>G</string><key>Items</key><array><dict><key>Track ID</key><integer>1</integer></dict>"
    "</array></dict></array></dict></plist>\n";

// Holds an extended M3U list and a PLS section in one text, with both kinds of line ending, so
// that a single sample reaches the code for either format.
const std::string playlist = "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nmusic/a.mp3\r\n#EXTINF:1,B\r\n/b.mp3\n"
                             "[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=-1\n";

// Pieces that mean something to one of the readers. Inserted at random places they open, close or
// break a construct far more often than random bytes would.
const char* const tokens[] = { "<", ">", "/>", "</", "\"", "'", "&", "&#0;", "&#x110000;", "&lt", "<!--", "-->", "<![CDATA[",
                               "]]>", "<?", "?>", "<!DOCTYPE x [<!ENTITY a \"<b>\">]>", "&a;", "<dict>", "</dict>", "%00",
                               "%", "\0", "\r", "\n", "\xff", "\xc3", "#EXTINF:", "File1=", "[playlist]", "=" };

// Applies one to three random edits to its own copy of the text. The loop also ends once the text
// is empty, because a random position needs a range above zero.
std::string mutate (std::string text, juce::Random& random)
{
    for (int n = 1 + random.nextInt (3); --n >= 0 && ! text.empty();)
    {
        const auto at = (size_t) random.nextInt ((int) text.size());

        switch (random.nextInt (5))
        {
            case 0: text[at] = (char) random.nextInt (256); break;
            // Erases up to 11 bytes; near the end of the text it takes just those that are left.
            case 1: text.erase (at, (size_t) random.nextInt (12)); break;
            // In about half of the insertions a NUL byte follows the token. It is built from a
            // count and a character, since a string literal would end at it.
            case 2: text.insert (at, std::string (tokens[random.nextInt ((int) std::size (tokens))]) + (random.nextBool() ? "" : std::string (1, '\0'))); break;
            case 3: text.resize (at); break;
            // Repeats up to 39 bytes of the text at the same place, which doubles attributes, tags
            // or whole lines.
            default: text.insert (at, text.substr (at, (size_t) random.nextInt (40))); break;
        }
    }

    return text;
}

class CollectionFilesFuzzTest : public test::MediaLibraryTest
{
protected:
    // Overwrites the file of that name, so all rounds share a few files. The size is passed along,
    // so NUL bytes in the text reach the disk.
    juce::File write (const juce::String& name, const std::string& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    fixtures::TemporaryFolder folder { "fuzz" };
};
} // namespace

TEST_F (CollectionFilesFuzzTest, MutatedFilesAreReadOrRefusedNeverCrash)
{
    // With a fixed seed the 300 rounds are the same on every run, and so are the three counts
    // below.
    juce::Random random (22);
    int sessionsRead = 0, plistsRead = 0, listsRead = 0;

    for (int i = 0; i < 300; ++i)
    {
        const auto own = write ("s.tlx", mutate (session, random));
        DataBase a (own.getFullPathName());
        sessionsRead += a.load() ? 1 : 0;

        // Both collection formats are written with the same extension, so the file's name cannot
        // tell DataBase which one it holds.
        const auto property = write ("p.tlx", mutate (plist, random));
        DataBase b (property.getFullPathName());
        plistsRead += b.load() ? 1 : 0;

        const auto list = write ("l.m3u", mutate (playlist, random));
        PlaylistFile c (list.getFullPathName());
        listsRead += c.readPlaylistFile() ? 1 : 0;

        // Entries are checked whether or not the read succeeded. A NUL within a location would end
        // the path early for code that takes it as a C string.
        for (int e = 0; e < c.getNumberOfSongs(); ++e)
            EXPECT_FALSE (c.getEntry (e)->getValue ("Location", {}).containsChar (0));
    }

    // The mutations leave many files readable, so the readers' inner paths ran too.
    EXPECT_GT (sessionsRead, 20);
    EXPECT_GT (plistsRead, 20);
    EXPECT_GT (listsRead, 200);
}

TEST_F (CollectionFilesFuzzTest, HostileXmlIsRefused)
{
    using namespace std::string_literals;
    // 100000 opening tags and no closing one: a parser that calls itself for each level could run
    // out of stack here.
    std::string deep = "<Collection><Tracks>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // In the entity case each level multiplies by eight: a is 8 characters, b 64 and c 512. The
    // case with a NUL byte has the s suffix because a plain literal would be cut at that byte and
    // become another test.
    const std::string cases[] = {
        deep,
        "<Collection><Tracks>" + std::string (100000, '<'),
        // Entities of an internal subset: nested markup, exponential growth, self-reference.
        "<!DOCTYPE c [<!ENTITY a \"<1 Location='/x.mp3'/>\">]><Collection><Tracks>&a;</Tracks></Collection>",
        "<!DOCTYPE c [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<Collection><Tracks><1 Name=\"&c;\"/></Tracks></Collection>",
        "<!DOCTYPE c [<!ENTITY a \"&a;\">]><Collection><Tracks><1 Name=\"&a;\"/></Tracks></Collection>",
        // An external DTD would have the parser read another file.
        "<!DOCTYPE c SYSTEM \"/etc/passwd\"><Collection><Tracks><1 Name=\"&root;\"/></Tracks></Collection>",
        "<Collection><Tracks>&<1 Location='/x.mp3'/>;</Tracks></Collection>",
        "<Collection><Tracks><1 Name=\"&#0;\"/></Tracks></Collection>",
        "<Collection><Tracks><1 Name=\"&#xD800;\"/></Tracks></Collection>",
        "<Collection><Tracks><1 Name=unquoted/></Tracks></Collection>",
        "<Collection><Tracks><1 Name=\"a\0b\"/></Tracks></Collection>"s,
        "<Collection><Tracks><1 Name=\"\xff\xfe\"/></Tracks></Collection>",
    };

    for (auto& bytes : cases)
    {
        const auto file = write ("hostile.tlx", bytes);
        DataBase dataBase (file.getFullPathName());
        // The message shows the first 80 bytes, as some cases run to 100000 bytes and more.
        EXPECT_FALSE (dataBase.load()) << bytes.substr (0, 80);
    }

    // Nesting as deep as the limit still parses; one level more does not.
    std::string atLimit, overLimit;
    // Builds exactly maxDepth nested elements. Wrapping them in one more makes maxDepth + 1, so
    // the two checks below meet the limit from either side.
    for (int i = 0; i < SafeXmlDocument::maxDepth; ++i)
        atLimit += "<a>";
    for (int i = 0; i < SafeXmlDocument::maxDepth; ++i)
        atLimit += "</a>";
    overLimit = "<b>" + atLimit + "</b>";
    EXPECT_NE (SafeXmlDocument::parse (atLimit.data(), atLimit.size()), nullptr);
    EXPECT_EQ (SafeXmlDocument::parse (overLimit.data(), overLimit.size()), nullptr);
}
