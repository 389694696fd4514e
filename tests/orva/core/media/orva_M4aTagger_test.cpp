/*
 * Checks how tags and cover art are written to M4A files, and that a raw AAC stream is refused.
 * Fixtures are encoded once for the whole suite; a test that writes takes a copy, changes it
 * through MediaInfo, and compares what mutagen finds in the file with what a newly made MediaInfo
 * reads back. Using an outside reader as well keeps a matching mistake in writer and reader from
 * going unnoticed.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_M4aTagger.h"
#include "support/TagFixtures.h"

using namespace orva;
using tagfixtures::Library;

namespace
{
class M4aTaggerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = std::make_unique<Library>();
        // "3/12" stores a track number together with a total, so a test can see whether the total
        // survives a new number.
        library->make ("tagged.m4a", 2, 1.0, { "-metadata", "track=3/12", "-metadata", "date=2005-01-01" });
        // Mapping the metadata from -1 makes ffmpeg drop it, so the writers start from a file
        // without these tags.
        library->make ("bare.m4a", 1, 1.0, { "-map_metadata", "-1" });
        library->make ("raw.aac", 2, 1.0);
    }

    static void TearDownTestSuite() { library.reset(); }

    // Each call copies the untouched fixture again, so one case does not see the tags written by
    // another.
    juce::File fresh (const char* fixture) { return library->copy (library->file (fixture), juce::String ("work-") + fixture); }

    static juce::String mutagen (const juce::File& file, const juce::String& expression)
    {
        return fixtures::runMutagen (tagfixtures::mutagenPrint (expression), file);
    }

    static inline std::unique_ptr<Library> library;
};
} // namespace

TEST_F (M4aTaggerTest, TrackNumbersKeepTheTotalAndTemposTheirIntegerPart)
{
    struct Case
    {
        const char* fixture;
        std::function<bool (MediaInfo&)> write;
        const char* expression;
        const char* stored;
        const char* property;
        const char* read;
    };

    // Setting track 5 keeps the total of 12 where there was one and stores 0 where there was none.
    // The tempo is cut, not rounded: "127.9" becomes 127. A year of 0 is stored as the text "0"
    // but read back as empty. The literal is split before "day" because a hex escape would swallow
    // the "d" and "a" as further digits; "gen" starts with no hex digit and needs no split.
    const Case cases[] = {
        { "tagged.m4a", [] (MediaInfo& m) { return m.setTrack (5); }, "f.tags['trkn']", "[(5, 12)]", "Track Number", "5" },
        { "bare.m4a", [] (MediaInfo& m) { return m.setTrack (5); }, "f.tags['trkn']", "[(5, 0)]", "Track Number", "5" },
        { "bare.m4a", [] (MediaInfo& m) { return m.setBPM ("127.9"); }, "f.tags['tmpo']", "[127]", "BPM", "127" },
        { "bare.m4a", [] (MediaInfo& m) { return m.setYear (1998); }, "f.tags['\xc2\xa9" "day']", "['1998']", "Year", "1998" },
        { "bare.m4a", [] (MediaInfo& m) { return m.setYear (0); }, "f.tags['\xc2\xa9" "day']", "['0']", "Year", "" },
        { "tagged.m4a", [] (MediaInfo& m) { return m.setGenre ("Techno"); }, "f.tags['\xc2\xa9gen']", "['Techno']", "Genre", "Techno" },
    };

    for (auto& c : cases)
    {
        const auto file = fresh (c.fixture);
        MediaInfo info (file.getFullPathName(), true);
        EXPECT_TRUE (c.write (info)) << c.expression;
        EXPECT_EQ (mutagen (file, juce::String::fromUTF8 (c.expression)), c.stored) << c.expression;
        // Read through a new MediaInfo, so the value comes from the file and not from the object
        // that wrote it.
        EXPECT_EQ (MediaInfo (file.getFullPathName(), true).getSongProperties()[c.property], c.read) << c.expression;
    }

    EXPECT_EQ (MediaInfo (library->file ("tagged.m4a").getFullPathName(), true).year, 2005);
}

TEST_F (M4aTaggerTest, TheAudioTrackIsReadWhereverItIs)
{
    // A video track before the audio one does not hide the audio's stream data.
    const auto video = library->file ("video.mp4");
    // Maps the one-second picture stream first and copies the audio after it unchanged, so a
    // reader that took the first track would find no sample rate or channels.
    ASSERT_EQ (fixtures::runTool ({ "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=16x16:d=1",
                                    "-i", library->file ("bare.m4a").getFullPathName(), "-map", "0:v", "-map", "1:a", "-c:v", "mpeg4",
                                    "-c:a", "copy", video.getFullPathName() }),
               0);
    MediaInfo info (video.getFullPathName(), true);
    EXPECT_EQ (info.sampleRate, 44100);
    EXPECT_EQ (info.channelMode, "Mono");
    EXPECT_NEAR ((double) info.totalTime, 1000.0, 50.0);
}

TEST_F (M4aTaggerTest, CoverArtAcceptsJpgAndPngOnlyAndReplacesTheOldCover)
{
    const auto file = fresh ("tagged.m4a");
    const auto red = tagfixtures::writeImage (library->file ("COVER.JPG"), juce::Colours::red, false);
    const auto green = tagfixtures::writeImage (library->file ("green.png"), juce::Colours::green, true);
    const auto gif = library->file ("cover.gif");
    // The .gif holds PNG data and the .jpeg holds JPEG data. Both are refused below, so the file
    // extension decides and not the content, while the upper-case COVER.JPG is accepted.
    green.copyFileTo (gif);
    const auto jpeg = library->file ("cover.jpeg");
    red.copyFileTo (jpeg);

    EXPECT_TRUE (M4aTagger::isValidArtwork (red));
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setArtwork (red));
    // MP4 marks JPEG covers with 13 and PNG covers with 14. The list has one entry after each
    // write, which shows that the new cover replaced the old one.
    EXPECT_EQ (mutagen (file, "[int(c.imageformat) for c in f.tags['covr']]"), "[13]");

    const auto hash = fixtures::fileHash (file);
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).setArtwork (gif));
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).setArtwork (jpeg));
    EXPECT_EQ (fixtures::fileHash (file), hash);

    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setArtwork (green));
    EXPECT_EQ (mutagen (file, "[int(c.imageformat) for c in f.tags['covr']]"), "[14]");
    // PNG is lossless, so the pixel can be compared exactly.
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).getArtwork().getPixelAt (1, 1), juce::Colours::green);

    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).removeArtwork());
    EXPECT_EQ (mutagen (file, "'covr' in f.tags"), "False");
    EXPECT_FALSE (MediaInfo (file.getFullPathName(), true).getArtwork().isValid());
}

TEST_F (M4aTaggerTest, ARawAacStreamIsReadAsLittleAndNeverWritten)
{
    // Works on the shared fixture itself, because none of the calls below may change it; the hash
    // at the end confirms that.
    const auto file = library->file ("raw.aac");
    const auto hash = fixtures::fileHash (file);
    const auto png = tagfixtures::writeImage (library->file ("x.png"), juce::Colours::red, true);

    MediaInfo info (file.getFullPathName(), true);
    EXPECT_EQ (info.fileType, "AAC File");
    // The stream was made with two channels, yet the answer is "Mono", next to a length and sample
    // rate of 0: the stream's real data is not reported.
    EXPECT_EQ (info.channelMode, "Mono");
    EXPECT_EQ (info.totalTime, 0);
    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_EQ (info.name, "raw");
    EXPECT_FALSE (info.setTitle ("x"));
    EXPECT_FALSE (info.setTrack (2));
    EXPECT_FALSE (info.setArtwork (png));
    EXPECT_FALSE (info.removeArtwork());
    EXPECT_FALSE (info.getArtwork().isValid());
    EXPECT_EQ (fixtures::fileHash (file), hash);
}
