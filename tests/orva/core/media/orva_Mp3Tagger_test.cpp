/*
 * Checks what the MP3 tagging code writes into real files: the rating and play counter in POPM
 * frames, the key, and the artwork. The tests change a file through MediaInfo, then read it back
 * in up to three ways: through a new MediaInfo, through TagLib and through the Python library
 * mutagen, so that a mistake shared by writer and reader would still show. Other tests cover
 * writes that must fail, and compare the file's bytes or hash from before and after. The encoded
 * fixtures are made once for the suite, and the tests work on copies.
 */
#include <sys/resource.h>
#include <csignal>

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "orva/core/media/orva_Mp3Tagger.h"
#include "orva/core/media/orva_RatingFrame.h"
#include "support/TagFixtures.h"

using namespace orva;
using tagfixtures::Library;

namespace
{
// Bytes as a text of escapes, so a failing case prints readably.
juce::String hex (const TagLib::ByteVector& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size());
}

// Takes ints, since a braced list of char would reject values such as 0xcc as narrowing where char
// is signed; the cast keeps the low eight bits.
TagLib::ByteVector bytes (std::initializer_list<int> values)
{
    TagLib::ByteVector v;
    for (auto b : values)
        v.append ((char) b);
    return v;
}

/** The bodies of the file's "POPM" frames, through TagLib's plain reading. */
std::vector<TagLib::ByteVector> popmBodies (const juce::File& file)
{
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8(), false);
    std::vector<TagLib::ByteVector> bodies;
    // TagLib can answer null here for a file without an ID3v2 tag, which then gives an empty list.
    if (auto* tag = mpeg.ID3v2Tag())
        for (auto* frame : tag->frameList ("POPM"))
            bodies.push_back (frame->render().mid (10));
    return bodies;
}

/** Runs a writer with the process unable to write files longer than `limit` bytes, as
    on a disk that fills up in the middle of the write. */
template <typename Write>
bool withFileSizeLimit (rlim_t limit, Write&& write)
{
    rlimit saved {};
    getrlimit (RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the code under test can handle.
    const auto previous = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards. The limit holds for the whole process, so other threads' file writes fall
    // under it too.
    limited.rlim_cur = limit;
    setrlimit (RLIMIT_FSIZE, &limited);
    const auto result = write();
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previous);
    return result;
}

/** MPEG audio inside a RIFF WAVE container (format tag 0x55, as some programs save MP3):
    frames a reader finds behind a header of another format. */
void writeRiffWrapped (const juce::File& mp3, const juce::File& target)
{
    juce::MemoryBlock audio;
    ASSERT_TRUE (mp3.loadFileAsData (audio)) << mp3.getFullPathName();
    juce::MemoryOutputStream out;
    // Writes the eight-byte chunk header; the caller writes the body. JUCE's writeInt is
    // little-endian, as RIFF demands.
    const auto chunk = [&out] (const char* id, uint32_t size)
    {
        out.write (id, 4);
        out.writeInt ((int) size);
    };
    // The RIFF size counts everything after itself: 4 for WAVE, 8 + 16 for the fmt chunk, 8 for
    // the data header, then the audio. That is 36 bytes more than the audio alone.
    chunk ("RIFF", (uint32_t) (4 + 8 + 16 + 8 + audio.getSize()));
    out.write ("WAVE", 4);
    chunk ("fmt ", 16);
    // The six fields below take 2 + 2 + 4 + 4 + 2 + 2 bytes, the 16 announced in the chunk header.
    out.writeShort (0x55); // MPEG layer 3
    out.writeShort (2);
    out.writeInt (44100);
    out.writeInt (16000);
    out.writeShort (1);
    out.writeShort (0);
    chunk ("data", (uint32_t) audio.getSize());
    out.write (audio.getData(), audio.getSize());
    ASSERT_TRUE (target.replaceWithData (out.getData(), out.getDataSize()));
}

// Shares one library of fixtures among the tests, since encoding is slow compared with copying. A
// test takes its own copy before it writes, because a changed fixture would carry over into the
// tests that follow.
class Mp3TaggerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = std::make_unique<Library>();
        library->make ("plain.mp3", 2, 1.0);
        library->make ("tagged.mp3", 2, 1.0, { "--tt", "Title", "--add-id3v2" });
        library->make ("tagged.m4a", 2, 1.0);
        library->make ("raw.aac", 2, 1.0);
        EXPECT_TRUE (fixtures::writeWav (library->file ("tone.wav"), fixtures::makeTone (2, 44100, 44100.0), 44100.0));
        writeRiffWrapped (library->file ("plain.mp3"), library->file ("riff.wav"));
    }

    static void TearDownTestSuite() { library.reset(); }

    // The copy has the same name whichever fixture it comes from, so a test should work with one
    // such file at a time.
    juce::File fresh (const char* fixture = "plain.mp3") { return library->copy (library->file (fixture), "work.mp3"); }

    // Evaluates a Python expression in which f is the opened file, and returns what it prints.
    // Expected values are therefore written in Python's notation.
    static juce::String mutagen (const juce::File& file, const juce::String& expression)
    {
        return fixtures::runMutagen (tagfixtures::mutagenPrint (expression), file);
    }

    // Changes the file's ID3 tag from Python: t is the tag found, or an empty one if the file has
    // none, and it is saved after the given lines. These are pasted in at the top level, so they
    // must start without indentation. The script prints nothing itself, hence the empty answer
    // expected.
    static void runPython (const juce::File& file, const juce::String& lines)
    {
        const juce::String open ("import sys\nfrom mutagen.id3 import ID3, ID3NoHeaderError, APIC, POPM, TKEY\ntry:\n    t = ID3(sys.argv[1])\nexcept ID3NoHeaderError:\n    t = ID3()\n");
        ASSERT_EQ (fixtures::runMutagen (open + lines + "\nt.save(sys.argv[1])", file), "");
    }

    // Set from SetUpTestSuite to TearDownTestSuite, and null outside that span.
    static inline std::unique_ptr<Library> library;
};
} // namespace

TEST_F (Mp3TaggerTest, TheRatingFrameReadsAndWritesItsBody)
{
    struct Case
    {
        TagLib::ByteVector body;
        const char* owner;
        int rating;
        unsigned counter;
    };

    // A body is the owner's text, a zero byte, the rating and a big-endian counter of varying
    // length: 0, 0, 1, 0x2c is 256 + 44 = 300. Six bytes are the shortest body parsed here, and a
    // rejected body leaves all three fields at their empty values.
    const Case cases[] = {
        { bytes ({ 'K', 'e', 's', 't', 'r', 'u', 'n', 'e', 0, 0xcc, 0, 0, 1, 0x2c }), "Kestrune", 204, 300 },
        { bytes ({ 'a', 'b', 'c', 'd', 0, 0x20, 7 }), "abcd", 32, 7 }, // a one-byte counter
        { bytes ({ 'a', 0, 0x10, 0, 0, 1 }), "a", 16, 1 },
        { bytes ({ 'a', 'b', 0, 0x10, 1 }), "", 0, 0 }, // five bytes: not parsed
        { bytes ({ 'a', 'b', 'c', 'd', 'e', 'f' }), "", 0, 0 }, // no terminator
    };

    for (auto& c : cases)
    {
        // Puts a frame header before the body. ID3v2.4 stores sizes with seven bits per byte, but
        // below 128 this equals a plain integer, and the longest body here has 14 bytes.
        auto frameBytes = TagLib::ByteVector ("POPM") + TagLib::ByteVector::fromUInt (c.body.size()) + bytes ({ 0, 0 }) + c.body;
        RatingFrame frame (frameBytes);
        EXPECT_EQ (frame.getEMail(), c.owner) << hex (c.body);
        EXPECT_EQ (frame.getRating(), c.rating) << hex (c.body);
        EXPECT_EQ (frame.getCounter(), c.counter) << hex (c.body);
    }

    RatingFrame written;
    written.setEMail ("Kestrune");
    written.setRating (204);
    written.setCounter (300);
    EXPECT_EQ (hex (written.render().mid (10)), hex (cases[0].body));
}

TEST_F (Mp3TaggerTest, RatingAnUntaggedFileWritesOneFrameOfOurs)
{
    const auto file = fresh();
    MediaInfo info (file.getFullPathName(), true);
    ASSERT_EQ (info.counter, "");
    ASSERT_TRUE (info.setRating (204));

    const auto bodies = popmBodies (file);
    ASSERT_EQ (bodies.size(), 1u);
    // Rating alone still writes a full four-byte counter of zero; 0xcc is 204.
    EXPECT_EQ (hex (bodies[0]), hex (bytes ({ 'K', 'e', 's', 't', 'r', 'u', 'n', 'e', 0, 0xcc, 0, 0, 0, 0 })));
    EXPECT_EQ (mutagen (file, "[(p.email, p.rating) for p in f.tags.getall('POPM')]"), "[('Kestrune', 204)]");

    const auto values = MediaInfo (file.getFullPathName(), true).getSongProperties();
    EXPECT_EQ (values["Rating"], "204");
    EXPECT_EQ (values["ID3 Version"], "2.4");
}

TEST_F (Mp3TaggerTest, CountingKeepsTheRatingAndCountsInFourBytes)
{
    const auto file = fresh();
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setRating (51));

    MediaInfo info (file.getFullPathName(), true);
    // Counting goes on from the object's own field, not from the file, which still holds 0 here.
    // 299 becomes 300, stored as 0, 0, 1, 0x2c.
    info.counter = "299";
    ASSERT_TRUE (info.incrementKsCounter (false));
    EXPECT_EQ (info.counter, "300");
    EXPECT_EQ (hex (popmBodies (file).at (0)), hex (bytes ({ 'K', 'e', 's', 't', 'r', 'u', 'n', 'e', 0, 51, 0, 0, 1, 0x2c })));
    EXPECT_EQ (mutagen (file, "f.tags['POPM:Kestrune'].count"), "300");

    MediaInfo reread (file.getFullPathName(), true);
    EXPECT_EQ (reread.counter, "300");
    EXPECT_EQ (reread.rating, "51");
    // With true the counter is reset: the field in memory becomes empty, while the file holds a
    // zero that a new MediaInfo reads as 0.
    ASSERT_TRUE (reread.incrementKsCounter (true));
    EXPECT_EQ (reread.counter, "");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).counter, "0");
}

TEST_F (Mp3TaggerTest, AnotherOwnersFrameIsReadWhenOursIsAbsentAndKept)
{
    const auto file = fresh();
    runPython (file, "t.add(POPM(email='player@example.org', rating=50, count=7))");

    MediaInfo info (file.getFullPathName(), true);
    EXPECT_EQ (info.rating, "50");
    EXPECT_EQ (info.counter, "7");

    // The new frame takes over the count of 7 that was read from the other owner's frame, and that
    // frame stays as it was. Sorting puts the capital K before the small p. The count is optional
    // in mutagen, hence the default of 0.
    ASSERT_TRUE (info.setRating (204));
    EXPECT_EQ (mutagen (file, "sorted((p.email, p.rating, getattr(p, 'count', 0)) for p in f.tags.getall('POPM'))"),
               "[('Kestrune', 204, 7), ('player@example.org', 50, 7)]");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).rating, "204");
}

TEST_F (Mp3TaggerTest, TwoFramesOfOursBecomeOne)
{
    const auto file = fresh ("tagged.mp3");

    {
        TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8(), false);
        for (auto rating : { 10, 20 })
        {
            auto* frame = new RatingFrame();
            // The tag takes ownership of an added frame, so the test does not delete it. The
            // enclosing block closes the file before it is read again.
            frame->setEMail ("Kestrune");
            frame->setRating (rating);
            mpeg.ID3v2Tag (true)->addFrame (frame);
        }
        ASSERT_TRUE (mpeg.save());
    }

    ASSERT_EQ (popmBodies (file).size(), 2u);
    MediaInfo info (file.getFullPathName(), true);
    // With two frames of the same owner the first one is read; a write then leaves a single frame.
    EXPECT_EQ (info.rating, "10");
    ASSERT_TRUE (info.setRating (30));

    const auto bodies = popmBodies (file);
    ASSERT_EQ (bodies.size(), 1u);
    // Index 9 is the rating: eight letters of the owner and the zero byte come before it.
    EXPECT_EQ ((unsigned char) bodies[0][9], 30);
}

TEST_F (Mp3TaggerTest, ExtendedFramesAreReplacedInPlaceOrAdded)
{
    const auto file = fresh();
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setKey ("Am"));
    EXPECT_EQ (mutagen (file, "f.tags['TKEY'].text"), "['Am']");

    // A frame another program wrote is replaced, not joined by a second one.
    runPython (file, "t.delall('TKEY')\nt.add(TKEY(encoding=1, text=['C']))");
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setKey ("Fm"));
    EXPECT_EQ (mutagen (file, "(f.tags['TKEY'].text, len(f.tags.getall('TKEY')))"), "(['Fm'], 1)");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).key, "Fm");
}

TEST_F (Mp3TaggerTest, ArtworkTypesComeFromTheExtension)
{
    // Case does not matter, but .jpeg is not accepted although .jpg is; an empty type means the
    // picture is refused. The files need not exist, as only the name is looked at.
    const std::pair<const char*, const char*> cases[] = {
        { "a.jpg", "image/jpeg" }, { "A.JPG", "image/jpeg" }, { "a.gif", "image/gif" },
        { "a.png", "image/png" },  { "a.jpeg", "" },          { "a.bmp", "" },
    };

    for (auto& [name, type] : cases)
        EXPECT_EQ (Mp3Tagger::getArtworkType (juce::File ("/tmp").getChildFile (name)), type) << name;
}

TEST_F (Mp3TaggerTest, ArtworkReplacesTheFirstPictureAndReadsTheFirstThatDecodes)
{
    const auto file = fresh();
    const auto red = tagfixtures::writeImage (library->file ("red.png"), juce::Colours::red, true);
    const auto green = tagfixtures::writeImage (library->file ("green.png"), juce::Colours::green, true);
    // The first picture cannot be decoded, so reading has to go on to the second, the red one.
    runPython (file, "t.add(APIC(mime='image/png', type=0, desc='broken', data=b'not an image'))\n"
                     "t.add(APIC(mime='image/png', type=3, desc='second', data=open('" + red.getFullPathName() + "', 'rb').read()))");

    auto image = MediaInfo (file.getFullPathName(), true).getArtwork();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::red);

    // The content is a proper picture, but the extension .jpeg has no artwork type, so the write
    // is refused and the hash must stay the same.
    const auto jpeg = library->file ("photo.jpeg");
    tagfixtures::writeImage (jpeg, juce::Colours::blue, false);
    const auto hash = fixtures::fileHash (file);
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).setArtwork (jpeg));
    EXPECT_EQ (fixtures::fileHash (file), hash);

    // The broken first picture goes and the new one is added at the end, which is why the green
    // data is found at index 1 and the red picture now comes first.
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setArtwork (green));
    EXPECT_EQ (mutagen (file, "[(p.desc, p.mime, int(p.type)) for p in f.tags.getall('APIC')]"),
               "[('second', 'image/png', 3), ('', 'image/png', 0)]");
    EXPECT_EQ (mutagen (file, "f.tags.getall('APIC')[1].data == open('" + green.getFullPathName() + "', 'rb').read()"), "True");

    // One call removes one picture. Two are left, so the third call finds none and answers false.
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).removeArtwork());
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).removeArtwork());
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).removeArtwork());
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).getArtwork().isValid());
}

TEST_F (Mp3TaggerTest, AFailedPictureWriteKeepsTheOldPictureAndSaysSo)
{
    const auto file = fresh();
    const auto red = tagfixtures::writeImage (library->file ("red.png"), juce::Colours::red, true);
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setArtwork (red));

    // A large picture, so the new file cannot be written under the limit.
    juce::Image noise (juce::Image::RGB, 128, 128, false);
    // A fixed seed gives the same noise on each run. Random pixels barely compress, so the PNG
    // stays near 128 * 128 * 3 = 49152 bytes, far above the 1000 bytes of room granted below.
    juce::Random random (3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    const auto big = library->file ("big.png");
    {
        // A JUCE file stream appends to an existing file, so an old one has to go first. The block
        // then closes the stream, so the picture is complete on disk before it is used.
        big.deleteFile();
        juce::FileOutputStream out (big);
        juce::PNGImageFormat().writeImageToStream (noise, out);
    }

    const auto before = tagfixtures::bytesOf (file);
    EXPECT_FALSE (withFileSizeLimit ((rlim_t) before.getSize() + 1000, [&] { return MediaInfo (file.getFullPathName(), true).setArtwork (big); }));
    EXPECT_EQ (tagfixtures::bytesOf (file), before);

    // Removal makes the file smaller, but rewriting it still needs more than 1000 bytes, so this
    // fails as well and the red picture must survive.
    EXPECT_FALSE (withFileSizeLimit (1000, [&] { return MediaInfo (file.getFullPathName(), true).removeArtwork(); }));
    EXPECT_EQ (tagfixtures::bytesOf (file), before);
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).getArtwork().getPixelAt (1, 1), juce::Colours::red);
}

TEST_F (Mp3TaggerTest, AFileThatIsNotMpegUnderAnMp3NameIsNeverWritten)
{
    const auto png = tagfixtures::writeImage (library->file ("cover.png"), juce::Colours::red, true);
    // Covers the different setters, since one that skipped the check would be enough to damage the
    // file. The artwork writer gets a valid PNG, so its refusal must come from the audio file.
    const std::pair<const char*, std::function<bool (MediaInfo&)>> writers[] = {
        { "title", [] (MediaInfo& m) { return m.setTitle ("x"); } },
        { "year", [] (MediaInfo& m) { return m.setYear (2000); } },
        { "bpm", [] (MediaInfo& m) { return m.setBPM ("120"); } },
        { "key", [] (MediaInfo& m) { return m.setKey ("Am"); } },
        { "rating", [] (MediaInfo& m) { return m.setRating (10); } },
        { "counter", [] (MediaInfo& m) { return m.incrementKsCounter (false); } },
        { "artwork", [png] (MediaInfo& m) { return m.setArtwork (png); } },
        { "remove artwork", [] (MediaInfo& m) { return m.removeArtwork(); } },
    };

    // The first three hold no MPEG frames; TagLib finds the RIFF one's frames and would
    // put a tag in front of its container.
    for (auto* fixture : { "tagged.m4a", "raw.aac", "tone.wav", "riff.wav" })
    {
        const auto file = library->copy (library->file (fixture), juce::String (fixture) + ".mp3");
        const auto hash = fixtures::fileHash (file);
        EXPECT_FALSE (tagfixtures::readTagAnswer (file)) << fixture;

        for (auto& [what, write] : writers)
        {
            // A new MediaInfo for each writer keeps one refused change from influencing the next.
            // The hash is compared once, after all writers have run on the same copy.
            MediaInfo info (file.getFullPathName(), true);
            EXPECT_FALSE (write (info)) << fixture << " " << what;
        }

        EXPECT_EQ (fixtures::fileHash (file), hash) << fixture;
    }
}
