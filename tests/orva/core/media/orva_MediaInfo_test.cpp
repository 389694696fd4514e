/*
 * Checks MediaInfo across MP3, Ogg, FLAC, WAV, AIFF, M4A and raw AAC: what it reads, what it
 * writes, what it refuses and how it copes with broken files. One set of encoded fixtures serves
 * the whole suite; tests that change a file work on a copy, while tests of readers and refused
 * writes use the originals and compare bytes or hashes afterwards. Results are held against
 * outside tools, ffprobe for lengths and mutagen for tags, as well as against a second MediaInfo
 * on the same path.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "support/TagFixtures.h"

using namespace orva;
using tagfixtures::Library;

namespace
{
// Holds accented Latin letters and Chinese characters together, so a writer that fell back to a
// single-byte encoding could not return it intact.
const juce::String accented = juce::String::fromUTF8 ("Caf\xc3\xa9 d\xc3\xa9j\xc3\xa0 \xe6\x9d\xb1\xe4\xba\xac");

// The library is static, so encoding happens once per suite and the files are shared. A test that
// altered a fixture in place would change the input of those after it.
class MediaInfoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = std::make_unique<Library>();
        auto& l = *library;
        // 225 seconds give a duration with both minutes and seconds (03:45), while 8000 Hz at 8
        // kbit/s keeps the file near 225000 bytes. Only an ID3v2 tag is written.
        l.make ("song.mp3", 1, 225.0, { "-b", "8", "--tt", "Song", "--ta", "Artist", "--tl", "Album", "--ty", "2001", "--tn", "3",
                                        "--tg", "Rock", "--tc", "Comment", "--id3v2-only" }, 8000.0);
        l.make ("plain.mp3", 2, 2.0);
        // Has an artist but no title, so the fallback to the file name can be tested on a file
        // that does carry a tag.
        l.make ("untitled.mp3", 2, 2.0, { "--ta", "Artist", "--add-id3v2" });
        l.make ("tone.ogg", 2, 3.0, { "-t", "Title", "-a", "Artist", "-l", "Album", "-d", "1999", "-N", "4", "-G", "Jazz", "-c", "comment=Note" });
        l.make ("tone.flac", 1, 3.0, { "-T", "TITLE=Flac Title", "-T", "ARTIST=Artist" });
        l.make ("tagged.m4a", 2, 2.0, { "-metadata", "title=M4A Title", "-metadata", "artist=Artist", "-metadata", "album=Album",
                                        "-metadata", "date=2005-01-01", "-metadata", "track=3/12", "-metadata", "genre=House",
                                        "-metadata", "comment=Note", "-metadata", "composer=Producer", "-metadata", "grouping=Group" });
        l.make ("raw.aac", 2, 2.0);
        // Six channels, a count that is neither mono nor stereo.
        l.make ("six.m4a", 6, 1.0);
        // 44100 samples at 44100 Hz are exactly one second, which the read test expects as 1000
        // ms.
        EXPECT_TRUE (fixtures::writeWav (l.file ("mono.wav"), fixtures::makeTone (1, 44100, 44100.0), 44100.0, 16));
        EXPECT_TRUE (fixtures::writeAiff (l.file ("stereo.aiff"), fixtures::makeTone (2, 48000, 48000.0), 48000.0, 24));
    }

    static void TearDownTestSuite() { library.reset(); }

    static inline std::unique_ptr<Library> library;
};

// Pairs a fixture with the expected result of readTagAnswer and with the properties to compare.
// Properties left out of the list are not checked, so a case names just those that matter for its
// format.
struct ReadCase
{
    const char* file;
    bool answer;
    std::vector<std::pair<const char*, juce::String>> expected;
};
} // namespace

TEST_F (MediaInfoTest, ReadsTagsAndStreamDataOfEveryFormat)
{
    // Without a title the name falls back to the file name, as in "plain", "untitled" and "mono".
    // For raw.aac the answer is false and the length, rate and bitrate are empty texts, not "0".
    // The six-channel file is reported as "Mono", so that text does not prove a single channel.
    const std::vector<ReadCase> cases = {
        { "song.mp3", true, { { "Name", "Song" }, { "Artist", "Artist" }, { "Album", "Album" }, { "Genre", "Rock" },
                              { "Comments", "Comment" }, { "Year", "2001" }, { "Track Number", "3" }, { "Total Time", "225000" },
                              { "File Type", "MP3 File" }, { "Extension", "1" }, { "Sample Rate", "8000" }, { "Bitrate", "8" },
                              { "Channel Mode", "Single Channel" }, { "ID3 Version", "2.3" }, { "Rating", "0" }, { "Counter", "" } } },
        { "plain.mp3", true, { { "Name", "plain" }, { "Artist", "" }, { "ID3 Version", "1.0" }, { "Rating", "0" }, { "Counter", "" },
                               { "Channel Mode", "Joint Stereo" }, { "Sample Rate", "44100" }, { "Total Time", "2000" } } },
        { "untitled.mp3", true, { { "Name", "untitled" }, { "Artist", "Artist" }, { "ID3 Version", "2.3" } } },
        { "tone.ogg", true, { { "Name", "Title" }, { "Artist", "Artist" }, { "Album", "Album" }, { "Year", "1999" }, { "Track Number", "4" },
                              { "Genre", "Jazz" }, { "File Type", "OGG File" }, { "Extension", "7" }, { "Channel Mode", "Stereo" },
                              { "Total Time", "3000" }, { "Sample Rate", "44100" } } },
        { "tone.flac", true, { { "Name", "Flac Title" }, { "File Type", "FLAC File" }, { "Extension", "8" }, { "Channel Mode", "Mono" },
                               { "Sample Rate", "44100" }, { "Total Time", "3000" } } },
        { "mono.wav", true, { { "Name", "mono" }, { "Bitrate", "16" }, { "Channel Mode", "Mono" }, { "Sample Rate", "44100" },
                              { "File Type", "Wave File" }, { "Extension", "3" }, { "Total Time", "1000" }, { "Artist", "" }, { "Year", "" } } },
        { "stereo.aiff", true, { { "Bitrate", "24" }, { "Channel Mode", "Stereo" }, { "Sample Rate", "48000" }, { "File Type", "AIFF File" },
                                 { "Extension", "4" } } },
        { "tagged.m4a", true, { { "Name", "M4A Title" }, { "Artist", "Artist" }, { "Album", "Album" }, { "Year", "2005" }, { "Track Number", "3" },
                                { "Genre", "House" }, { "Comments", "Note" }, { "Producer", "Producer" }, { "Grouping", "Group" },
                                { "File Type", "AAC File" }, { "Extension", "2" }, { "Channel Mode", "Stereo" }, { "Sample Rate", "44100" } } },
        { "raw.aac", false, { { "Name", "raw" }, { "File Type", "AAC File" }, { "Channel Mode", "Mono" }, { "Total Time", "" },
                              { "Sample Rate", "" }, { "Bitrate", "" } } },
        { "six.m4a", true, { { "Channel Mode", "Mono" } } },
    };

    for (auto& c : cases)
    {
        const auto file = library->file (c.file);
        EXPECT_EQ (tagfixtures::readTagAnswer (file), c.answer) << c.file;

        // Read from the path again, so these values do not depend on the call to readTagAnswer
        // above.
        const auto values = MediaInfo (file.getFullPathName(), true).getSongProperties();

        for (auto& [name, value] : c.expected)
            EXPECT_EQ (values[name], value) << c.file << " " << name;

        // These four hold for each fixture, including raw.aac, whose tag answer is false: they
        // describe the file and not its tags.
        EXPECT_EQ (values["Location"], file.getFullPathName()) << c.file;
        EXPECT_EQ (values["File Name"], file.getFileName()) << c.file;
        EXPECT_EQ (values["Size"], juce::String (file.getSize())) << c.file;
        EXPECT_EQ (values["State"], "1") << c.file;
    }
}

TEST_F (MediaInfoTest, StreamDataAgreesWithFfprobe)
{
    for (auto* name : { "tagged.m4a", "tone.ogg", "tone.flac" })
    {
        const auto file = library->file (name);
        MediaInfo info (file.getFullPathName(), true);
        const auto samples = fixtures::ffprobeAudioLength (file, info.sampleRate);
        ASSERT_GT (samples, 0) << name;
        // Samples become milliseconds: 132300 at 44100 Hz are 3000. For Ogg and FLAC the division
        // by 1000 and the multiplication back drop the part below a second, so 3012 would be
        // compared as 3000.
        const auto probedMs = samples * 1000 / info.sampleRate;

        // MP4 lengths are in milliseconds; Ogg and FLAC in whole seconds.
        EXPECT_NEAR ((double) info.totalTime, (double) (juce::String (name).endsWith (".m4a") ? probedMs : probedMs / 1000 * 1000), 50.0) << name;
        EXPECT_GT (info.bitrate, 0) << name;
    }
}

TEST_F (MediaInfoTest, FriendlyNamesCarryTheDurationInEachFormsOwnWay)
{
    // MP3 puts one space before the duration, the others here two tabs, and M4A leaves the
    // friendly name empty. Code that shows or compares these names cannot rely on one layout.
    const std::pair<const char*, juce::String> cases[] = {
        { "song.mp3", "Song (03:45)" },
        { "tone.ogg", "Title\t\t(00:03)" },
        { "tone.flac", "Flac Title\t\t(00:03)" },
        { "mono.wav", "mono\t\t(00:01)" },
        { "tagged.m4a", "" },
    };

    for (auto& [name, friendly] : cases)
        EXPECT_EQ (MediaInfo (library->file (name).getFullPathName(), true).friendlyName, friendly) << name;
}

TEST_F (MediaInfoTest, ALongWaveFileReadsItsWholeLength)
{
    // 75 minutes at 1000 Hz: 4.5 million samples, whose product with 1000 single
    // precision cannot hold (it read 4499999 ms, 1:14:59).
    const auto file = library->file ("long.wav");
    // Only the length matters, so the buffer's samples are left unset, and 8 bits per sample keep
    // the file at about 4.5 MB.
    ASSERT_TRUE (fixtures::writeWav (file, juce::AudioBuffer<float> (1, 4500000), 1000.0, 8));

    MediaInfo info (file.getFullPathName(), true);
    EXPECT_EQ (info.totalTime, 4500000);
    // 4500 seconds are one hour and 15 minutes. From an hour on, a third part appears in front,
    // and it is not padded to two digits.
    EXPECT_EQ (info.friendlyName, "long\t\t(1:15:00)");
}

TEST_F (MediaInfoTest, SongPropertiesComeInTheirOrderWithTheIdAndTheSize)
{
    const auto mp3 = library->file ("song.mp3");
    const auto values = MediaInfo (mp3.getFullPathName(), true).getSongProperties();

    // The whole key list is compared as one text, so a property that is added, dropped or moved
    // makes this fail.
    EXPECT_EQ (values.getAllKeys().joinIntoString ("|"),
               "Location|Name|Artist|Album|Genre|Comments|BPM|Remixed By|Producer|Label|Key|Grouping|Rating|Counter|Track ID|Year|"
               "Track Number|Total Time|File Type|File Name|Size|Modification Time|Creation Time|Sample Rate|Channel Mode|Extension|"
               "Bitrate|ID3 Version|State");
    // The id comes from the full path and not from the tags, so a file keeps it when its title
    // changes and gets another when it is moved.
    EXPECT_EQ (values["Track ID"], juce::String (OrvaMediaLibrary::hashPath (mp3.getFullPathName())));
    EXPECT_EQ (values["Modification Time"], juce::String (mp3.getLastModificationTime().toMilliseconds()));
    // The key itself is absent for WAV, which differs from a key with an empty value.
    EXPECT_FALSE (MediaInfo (library->file ("mono.wav").getFullPathName(), true).getSongProperties().containsKey ("ID3 Version"));

    // Nine significant digits: a size past a thousand million bytes prints in exponent form.
    const auto big = library->file ("big.flac");
    ASSERT_TRUE (big.create());
    // Truncating upwards sets the length without writing the data, so a file of 1.5 thousand
    // million bytes costs little time. The number has ten digits, one more than fit, hence the
    // exponent.
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 1500000000), 0);
    EXPECT_EQ (MediaInfo (big.getFullPathName(), true).getSongProperties()["Size"], "1.5e+09");

    const juce::String gone ("/nowhere/gone.mp3");
    const auto missing = MediaInfo (gone, true).getSongProperties();
    // For a path with no file the name is the whole path, not the file name alone. Length and size
    // are empty, while "Extension" is still 1, as it is for the real MP3.
    EXPECT_EQ (missing["Name"], gone);
    EXPECT_EQ (missing["Total Time"], "");
    EXPECT_EQ (missing["Size"], "");
    EXPECT_EQ (missing["State"], "1");
    EXPECT_EQ (missing["Extension"], "1");
}

//==============================================================================
namespace
{
// Describes one write and its two checks: the Python expression with the text mutagen should
// print, and the property with the value MediaInfo should read. The two can differ, as for a track
// number stored as "(5, 12)" and read as "5".
struct WriteCase
{
    const char* fixture;
    const char* what;
    std::function<bool (MediaInfo&)> write;
    const char* mutagenExpression;
    juce::String mutagenValue;
    const char* property;
    juce::String value;
};
} // namespace

TEST_F (MediaInfoTest, EveryWriterIsReadBackByMutagenAndByTheReader)
{
    // Turns a pointer to a text setter into a writer that passes the accented string, so the table
    // can name setters directly. Setters that take a number, or need a particular text, have their
    // own lambdas.
    const auto text = [] (auto setter) { return [setter] (MediaInfo& m) { return (m.*setter) (accented); }; };
    // Formats differ in what they keep of the same call: "128.5" stays whole in an MP3, while M4A
    // stores "127.9" as 127. Track 5 in the M4A keeps the total of 12 that the fixture was made
    // with.
    const std::vector<WriteCase> cases = {
        { "plain.mp3", "title", text (&MediaInfo::setTitle), "f.tags['TIT2'].text[0]", accented, "Name", accented },
        { "plain.mp3", "artist", text (&MediaInfo::setArtist), "f.tags['TPE1'].text[0]", accented, "Artist", accented },
        { "plain.mp3", "album", text (&MediaInfo::setAlbum), "f.tags['TALB'].text[0]", accented, "Album", accented },
        { "plain.mp3", "comment", text (&MediaInfo::setComment), "f.tags.getall('COMM')[0].text[0]", accented, "Comments", accented },
        { "plain.mp3", "genre", text (&MediaInfo::setGenre), "f.tags['TCON'].text[0]", accented, "Genre", accented },
        { "plain.mp3", "year", [] (MediaInfo& m) { return m.setYear (1999); }, "str(f.tags['TDRC'].text[0])", "1999", "Year", "1999" },
        { "plain.mp3", "track", [] (MediaInfo& m) { return m.setTrack (5); }, "f.tags['TRCK'].text[0]", "5", "Track Number", "5" },
        { "plain.mp3", "bpm", [] (MediaInfo& m) { return m.setBPM ("128.5"); }, "f.tags['TBPM'].text[0]", "128.5", "BPM", "128.5" },
        { "plain.mp3", "remixer", text (&MediaInfo::setRemixer), "f.tags['TPE4'].text[0]", accented, "Remixed By", accented },
        { "plain.mp3", "producer", text (&MediaInfo::setProducer), "f.tags['TCOM'].text[0]", accented, "Producer", accented },
        { "plain.mp3", "label", text (&MediaInfo::setLabel), "f.tags['TPUB'].text[0]", accented, "Label", accented },
        { "plain.mp3", "key", [] (MediaInfo& m) { return m.setKey ("Am"); }, "f.tags['TKEY'].text[0]", "Am", "Key", "Am" },
        { "plain.mp3", "grouping", text (&MediaInfo::setGrouping), "f.tags['TIT1'].text[0]", accented, "Grouping", accented },

        { "tone.ogg", "title", text (&MediaInfo::setTitle), "f.tags['title'][0]", accented, "Name", accented },
        { "tone.ogg", "artist", text (&MediaInfo::setArtist), "f.tags['artist'][0]", accented, "Artist", accented },
        { "tone.ogg", "comment", text (&MediaInfo::setComment), "(f.tags.get('comment') or f.tags.get('description'))[0]", accented,
          "Comments", accented },
        { "tone.ogg", "year", [] (MediaInfo& m) { return m.setYear (1987); }, "f.tags['date'][0]", "1987", "Year", "1987" },
        { "tone.flac", "album", text (&MediaInfo::setAlbum), "f.tags['album'][0]", accented, "Album", accented },
        { "tone.flac", "genre", text (&MediaInfo::setGenre), "f.tags['genre'][0]", accented, "Genre", accented },
        { "tone.flac", "track", [] (MediaInfo& m) { return m.setTrack (7); }, "f.tags['tracknumber'][0]", "7", "Track Number", "7" },

        { "tagged.m4a", "title", text (&MediaInfo::setTitle), "f.tags['\xc2\xa9nam'][0]", accented, "Name", accented },
        { "tagged.m4a", "artist", text (&MediaInfo::setArtist), "f.tags['\xc2\xa9" "ART'][0]", accented, "Artist", accented },
        { "tagged.m4a", "album", text (&MediaInfo::setAlbum), "f.tags['\xc2\xa9" "alb'][0]", accented, "Album", accented },
        { "tagged.m4a", "comment", text (&MediaInfo::setComment), "f.tags['\xc2\xa9" "cmt'][0]", accented, "Comments", accented },
        { "tagged.m4a", "genre", text (&MediaInfo::setGenre), "f.tags['\xc2\xa9gen'][0]", accented, "Genre", accented },
        { "tagged.m4a", "year", [] (MediaInfo& m) { return m.setYear (1998); }, "f.tags['\xc2\xa9" "day'][0]", "1998", "Year", "1998" },
        { "tagged.m4a", "track", [] (MediaInfo& m) { return m.setTrack (5); }, "f.tags['trkn'][0]", "(5, 12)", "Track Number", "5" },
        { "tagged.m4a", "bpm", [] (MediaInfo& m) { return m.setBPM ("127.9"); }, "f.tags['tmpo'][0]", "127", "BPM", "127" },
        { "tagged.m4a", "producer", text (&MediaInfo::setProducer), "f.tags['\xc2\xa9wrt'][0]", accented, "Producer", accented },
        { "tagged.m4a", "grouping", text (&MediaInfo::setGrouping), "f.tags['\xc2\xa9grp'][0]", accented, "Grouping", accented },
    };

    for (auto& c : cases)
    {
        const auto what = juce::String (c.fixture) + " " + c.what;
        // A new copy for each case, so that the writes do not add up. The name is "w." plus the
        // extension without its dot, for example "w.mp3", because the extension has to stay.
        const auto file = library->copy (library->file (c.fixture), juce::String ("w.") + library->file (c.fixture).getFileExtension().substring (1));

        MediaInfo writer (file.getFullPathName(), true);
        EXPECT_TRUE (c.write (writer)) << what;
        // The expression is decoded as UTF-8 because the M4A field names begin with the two bytes
        // 0xC2 0xA9.
        EXPECT_EQ (fixtures::runMutagen (tagfixtures::mutagenPrint (juce::String::fromUTF8 (c.mutagenExpression)), file), c.mutagenValue) << what;
        EXPECT_EQ (MediaInfo (file.getFullPathName(), true).getSongProperties()[c.property], c.value) << what;
        // The tag must still be readable as a whole after the write, not just the one field.
        EXPECT_TRUE (tagfixtures::readTagAnswer (file)) << what;
    }
}

TEST_F (MediaInfoTest, WritersAFormatDoesNotKeepAnswerFalseAndLeaveTheFileAlone)
{
    const auto png = tagfixtures::writeImage (library->file ("cover.png"), juce::Colours::red, true);
    // The writers are named so that the refusal lists below can pick them by text; a misspelt name
    // there would match nothing and drop its check without notice.
    const std::pair<const char*, std::function<bool (MediaInfo&)>> writers[] = {
        { "title", [] (MediaInfo& m) { return m.setTitle ("x"); } },
        { "bpm", [] (MediaInfo& m) { return m.setBPM ("120"); } },
        { "remixer", [] (MediaInfo& m) { return m.setRemixer ("x"); } },
        { "label", [] (MediaInfo& m) { return m.setLabel ("x"); } },
        { "key", [] (MediaInfo& m) { return m.setKey ("Am"); } },
        { "rating", [] (MediaInfo& m) { return m.setRating (10); } },
        { "counter", [] (MediaInfo& m) { return m.incrementKsCounter (false); } },
        { "artwork", [png] (MediaInfo& m) { return m.setArtwork (png); } },
        { "remove artwork", [] (MediaInfo& m) { return m.removeArtwork(); } },
    };

    // Which of the writers above each format refuses.
    const std::pair<const char*, std::vector<juce::String>> refusals[] = {
        { "tone.ogg", { "bpm", "remixer", "label", "key", "rating", "counter", "artwork", "remove artwork" } },
        { "tone.flac", { "bpm", "remixer", "label", "key", "rating", "counter", "artwork", "remove artwork" } },
        { "mono.wav", { "title", "bpm", "remixer", "label", "key", "rating", "counter", "artwork", "remove artwork" } },
        { "stereo.aiff", { "title", "remixer", "rating" } },
        { "tagged.m4a", { "remixer", "label", "key", "rating", "counter", "remove artwork" } },
    };

    for (auto& [fixture, refused] : refusals)
    {
        const auto original = library->file (fixture);
        const auto hash = fixtures::fileHash (original);

        for (auto& [what, write] : writers)
        {
            // A writer that is not listed for a format is skipped, not expected to succeed. The
            // AIFF list is just a selection, and the M4A fixture refuses to remove artwork while
            // it has no cover.
            if (std::find (refused.begin(), refused.end(), juce::String (what)) == refused.end())
                continue;

            // Runs on the shared original without a copy, because a refused write must leave it as
            // it is. The hash after the inner loop covers all the refused writers of that format
            // together.
            MediaInfo info (original.getFullPathName(), true);
            // A refused increment must not raise the count held in memory either, or the object
            // would disagree with its file.
            const auto counterBefore = info.counter;
            EXPECT_FALSE (write (info)) << fixture << " " << what;
            EXPECT_EQ (info.counter, counterBefore) << fixture << " " << what;
        }

        EXPECT_EQ (fixtures::fileHash (original), hash) << fixture;
    }
}

//==============================================================================
namespace
{
// Replaces bytes of a file in place.
void patch (const juce::File& file, juce::int64 offset, std::initializer_list<juce::uint8> bytes)
{
    // Reads the whole file, overwrites bytes from the offset on and writes it back at the same
    // length. Nothing checks the range, so offset plus the number of bytes must stay within the
    // file.
    auto data = tagfixtures::bytesOf (file);
    auto* p = static_cast<juce::uint8*> (data.getData());
    for (auto b : bytes)
        p[offset++] = b;
    file.replaceWithData (data.getData(), data.getSize());
}

juce::File randomBytes (const juce::File& file, size_t size, unsigned seed)
{
    // The same seed gives the same bytes in each run. The cast keeps the low eight bits of each
    // number.
    std::mt19937 random (seed);
    juce::MemoryBlock data (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) random();
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}
} // namespace

TEST_F (MediaInfoTest, BadFilesReadAsClearedValuesAndStillImportUnderTheirName)
{
    std::vector<juce::File> bad;

    // The seven files hold identical bytes, since the seed is the same; only the extension
    // differs, and with it the reader that is tried.
    for (auto* extension : { ".mp3", ".m4a", ".aac", ".wav", ".aiff", ".ogg", ".flac" })
        bad.push_back (randomBytes (library->file (juce::String ("random") + extension), 20000, 7));

    for (auto* fixture : { "song.mp3", "tagged.m4a", "mono.wav", "stereo.aiff", "tone.ogg", "tone.flac" })
    {
        const auto original = library->file (fixture);
        const auto cut = library->file (juce::String ("cut-") + fixture);
        const auto data = tagfixtures::bytesOf (original);
        // 40 bytes keep the start of a header, so a reader may recognise the format and then run
        // out of data.
        cut.replaceWithData (data.getData(), 40);
        bad.push_back (cut);
    }

    // Rates of 0: the WAV "fmt " chunk's rate field, the AIFF "COMM" chunk's 80-bit rate.
    const auto chunkAt = [] (const juce::File& file, const char* id)
    {
        // Finds the first place where the four letters occur and returns its offset. If they are
        // missing, the result is the file's size, which is no valid place to patch, so the chunk
        // must exist.
        const auto data = tagfixtures::bytesOf (file);
        const auto* bytes = static_cast<const char*> (data.getData());
        return (int) (std::search (bytes, bytes + data.getSize(), id, id + 4) - bytes);
    };
    bad.push_back (library->copy (library->file ("mono.wav"), "zero-rate.wav"));
    // In a WAV file the rate lies 12 bytes after the chunk's start: 4 for the id, 4 for the size,
    // 2 for the format and 2 for the channel count.
    patch (bad.back(), chunkAt (bad.back(), "fmt ") + 12, { 0, 0, 0, 0 });
    bad.push_back (library->copy (library->file ("stereo.aiff"), "zero-rate.aiff"));
    // In an AIFF file it is 16 bytes: id and size take 8, the channel count 2, the frame count 4
    // and the sample size 2. The ten zeros then cover the 80-bit number.
    patch (bad.back(), chunkAt (bad.back(), "COMM") + 16, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });

    auto* collection = OrvaMediaLibrary::getInstance();

    for (auto& file : bad)
    {
        const auto before = tagfixtures::bytesOf (file);
        // The tag answer is false, yet the file must still import below. Callers should not take
        // the answer as a reason to leave a file out.
        EXPECT_FALSE (tagfixtures::readTagAnswer (file)) << file.getFileName();

        const auto values = MediaInfo (file.getFullPathName(), true).getSongProperties();
        EXPECT_EQ (values["Name"], file.getFileNameWithoutExtension()) << file.getFileName();
        EXPECT_EQ (values["Total Time"], "") << file.getFileName();
        EXPECT_EQ (values["Artist"], "") << file.getFileName();

        const auto id = collection->importMediaFile (file.getFullPathName());
        // An id of 0 stands for a failed import, and the name lookup that follows needs a real
        // one.
        ASSERT_NE (id, 0) << file.getFileName();
        EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), file.getFileNameWithoutExtension());
        EXPECT_EQ (tagfixtures::bytesOf (file), before) << file.getFileName();
    }

    // The library is a single shared instance, so the imported files are removed again for the
    // tests that run later in the same process.
    collection->clear();
}

TEST_F (MediaInfoTest, MutatedFilesNeverCrashHangOrChangeThroughTheReaders)
{
    std::mt19937 random (1234);
    const auto png = tagfixtures::writeImage (library->file ("fuzz-cover.png"), juce::Colours::blue, true);
    const auto withCover = library->copy (library->file ("song.mp3"), "cover.mp3");
    // With a cover inside, the damage can also hit image data, and getArtwork below has something
    // to decode.
    ASSERT_TRUE (MediaInfo (withCover.getFullPathName(), true).setArtwork (png));
    const auto m4aCover = library->copy (library->file ("tagged.m4a"), "cover.m4a");
    ASSERT_TRUE (MediaInfo (m4aCover.getFullPathName(), true).setArtwork (png));

    for (auto& original : { withCover, m4aCover, library->file ("tone.ogg"), library->file ("tone.flac"), library->file ("mono.wav") })
    {
        const auto source = tagfixtures::bytesOf (original);
        const auto target = library->file ("fuzz" + original.getFileExtension());

        for (int round = 0; round < 150; ++round)
        {
            // Starts from the undamaged bytes each round, so that damage does not build up and a
            // failure depends on that round's changes alone.
            juce::MemoryBlock data (source);
            auto* bytes = static_cast<juce::uint8*> (data.getData());
            // Damage where the headers and tags are, most of the time.
            const auto span = (size_t) (round % 3 == 0 ? data.getSize() : juce::jmin<size_t> (data.getSize(), 4096));

            // Writes 1 to 16 random bytes. A position may come up twice, and a new byte may equal
            // the old one.
            for (int flips = 1 + (int) (random() % 16); flips > 0; --flips)
                bytes[random() % span] = (juce::uint8) random();

            // Every fifth round also cuts the file to a random shorter length, which can be 0, so
            // the readers meet an empty file as well.
            if (round % 5 == 0)
                data.setSize (random() % data.getSize());

            target.replaceWithData (data.getData(), data.getSize());

            MediaInfo info (target.getFullPathName(), true);
            // The image is thrown away: what counts is that decoding damaged data returns.
            info.getArtwork();
            juce::StringPairArray values;
            tagfixtures::makeTagger (info)->fillFromTag (&values);

            // The readers ran over the file just before, so differing bytes would mean that one of
            // them wrote to it. Stopping at once keeps the round's number next to its cause.
            ASSERT_EQ (tagfixtures::bytesOf (target), data) << original.getFileName() << " round " << round;
        }
    }
}

TEST_F (MediaInfoTest, EachFormatNamesTheTagFieldsItHolds)
{
    // The order matters, because position i here is matched with letter i of each answer text
    // below. A field added to this list needs a letter in all seven texts.
    const juce::String* fields[] = { &PropertyNames::name,      &PropertyNames::artist,      &PropertyNames::album,
                                     &PropertyNames::comments,  &PropertyNames::year,        &PropertyNames::trackNumber,
                                     &PropertyNames::genre,     &PropertyNames::bpm,         &PropertyNames::remixedBy,
                                     &PropertyNames::producer,  &PropertyNames::label,       &PropertyNames::key,
                                     &PropertyNames::grouping,  &PropertyNames::rating,      &PropertyNames::location };
    // One letter per field above: the seven common ones, then BPM ... Rating, then a non-tag property.
    const std::pair<const char*, const char*> formats[] = {
        { "song.mp3", "yyyyyyyyyyyyyyn" },   { "tone.ogg", "yyyyyyynnnnnnnn" }, { "tone.flac", "yyyyyyynnnnnnnn" },
        { "tagged.m4a", "yyyyyyyynynnynn" }, { "mono.wav", "nnnnnnnnnnnnnnn" }, { "stereo.aiff", "nnnnnnnnnnnnnnn" },
        { "/no/such/file.txt", "nnnnnnnnnnnnnnn" },
    };

    for (auto& [fixture, answers] : formats)
    {
        // The last entry is an absolute path to no file and is used as it stands; the others are
        // names to look up in the library.
        const auto path = juce::File::isAbsolutePath (fixture) ? juce::String (fixture) : library->file (fixture).getFullPathName();
        const MediaInfo info (path, false);

        // For tagged.m4a, letters 8 to 14 are "ynynnyn": BPM, producer and grouping are held,
        // while remixer, label, key and rating are not. The last letter, for the location, is "n"
        // for all formats.
        for (size_t i = 0; i < std::size (fields); ++i)
            EXPECT_EQ (info.holdsField (*fields[i]), answers[i] == 'y') << fixture << " " << *fields[i];
    }

    // The answer follows the writers: a held field's writer succeeds on a writable copy.
    const auto copy = library->file ("holds-copy.m4a");
    // Works on a copy, since three of the four writes below succeed and would alter the shared
    // fixture.
    ASSERT_TRUE (library->file ("tagged.m4a").copyFileTo (copy));
    MediaInfo m4a (copy.getFullPathName(), true);
    // These three are the fields marked "y" for M4A beyond the common seven, and the label is
    // marked "n". If a writer is added to a format, its holdsField answer has to change with it.
    EXPECT_TRUE (m4a.setBPM ("128"));
    EXPECT_TRUE (m4a.setProducer ("P"));
    EXPECT_TRUE (m4a.setGrouping ("G"));
    EXPECT_FALSE (m4a.setLabel ("L"));
}
