/*
 * Checks the AAC and M4A readers by decoding generated tones and comparing the samples with what
 * ffmpeg decodes from the same files. files() hands out fixture files that are made on first
 * request in one temporary folder, and openReader turns one into a reader through either of two
 * formats. Readers of deckFormat must be read on from frame 0, while those of previewFormat may be
 * read from other positions. Reference audio is interleaved 16-bit and reader audio planar float,
 * so maxDifferenceFromReference brings the two together. Other tests cover interleaved delivery,
 * refused files, stream ownership and damaged data.
 */
#include "signal/oip_UMCAudioFormat.h"
#include "signal/oip_UMCReader.h"
#include "support/EncodedAudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using fixtures::TemporaryFolder;

// Three seconds are 132300 frames at 44100 Hz. The reposition test reads up to frame 110000, so a
// tone under about 2.5 seconds would have it compare silence past the end.
constexpr int toneSeconds = 3;

/** The fixture files of this test, each made from generated tones the first time a
    test of this process asks for it (an empty file when it could not be made). */
class UmcFixtures
{
public:
    // File names in here must stay distinct, because the existence of a name decides whether a
    // fixture is made again.
    TemporaryFolder folder { "umc" };

    // Without noise substitution: its noise differs after a decoder restart, and the
    // reposition tests compare samples.
    juce::File stereoM4a() { return encoded ("stereo.m4a", stereoWav(), { "-c:a", "aac", "-b:a", "160k", "-aac_pns", "0" }); }
    juce::File monoM4a() { return encoded ("mono.m4a", monoWav(), { "-c:a", "aac", "-b:a", "96k" }); }
    // ADTS is a bare run of frames without an index or a stored length, so the tests have to treat
    // its length as an estimate.
    juce::File stereoAdts() { return encoded ("stereo.aac", stereoWav(), { "-c:a", "aac", "-f", "adts" }); }
    // Uncompressed samples under the .m4a name: nothing is lost in encoding, so the decoded audio
    // can be compared with the tone itself.
    juce::File pcmInMov() { return encoded ("pcm.m4a", stereoWav(), { "-c:a", "pcm_s16le", "-f", "mov" }); }
    juce::File eightChannels() { return encoded ("eight.m4a", wav ("eight.wav", 8, 48000, 1), { "-c:a", "aac" }); }
    // The flag makes ffmpeg put the index ahead of the audio. Left at the end of the file, the
    // index would go with the last third that damaged() cuts off.
    juce::File fastStartM4a() { return encoded ("fast-start.m4a", stereoWav(), { "-c:a", "aac", "-movflags", "+faststart" }); }
    // The picture is the first stream and the sound the second, so a reader that simply took the
    // first track would fail.
    juce::File videoThenAudio() { return video ("video-first.m4a", true); }
    juce::File videoOnly() { return video ("video-only.m4a", false); }
    juce::File damagedM4a() { return damaged ("damaged.m4a", fastStartM4a()); }
    juce::File damagedAdts() { return damaged ("damaged.aac", stereoAdts()); }

    // Carries an accepted extension with plain text inside, so a refusal has to come from the
    // content.
    juce::File notAac()
    {
        auto file = folder.getChildFile ("not-aac.aac");

        if (! file.existsAsFile())
            file.replaceWithText ("This is not an AAC stream, only some text that looks nothing like one.\n");

        return file;
    }

private:
    juce::File stereoWav() { return wav ("stereo.wav", 2, 44100, toneSeconds); }
    juce::File monoWav() { return wav ("mono.wav", 1, 48000, toneSeconds); }

    // Writes rate * seconds frames, 44100 * 3 = 132300 for the stereo tone, which is the length
    // the opening test expects back.
    juce::File wav (const juce::String& name, int channels, int rate, int seconds)
    {
        auto file = folder.getChildFile (name);

        if (! file.existsAsFile())
            fixtures::writeWav (file, fixtures::makeTone (channels, rate * seconds, rate), rate);

        return file;
    }

    // The caller's source argument is evaluated before this body, so the WAV is made or looked up
    // even when the encoded file already exists. After a failed conversion the next request tries
    // again.
    juce::File encoded (const juce::String& name, const juce::File& source, const juce::StringArray& arguments)
    {
        auto file = folder.getChildFile (name);

        if (! file.existsAsFile())
            fixtures::ffmpegConvert (source, file, arguments);

        return file;
    }

    juce::File video (const juce::String& name, bool withAudio)
    {
        auto file = folder.getChildFile (name);

        if (file.existsAsFile())
            return file;

        juce::StringArray command { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                    "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=3" };

        // ffmpeg applies options to the file named after them, so the second input has to be added
        // before the output options. The order of the two -map options puts the video stream
        // first.
        if (withAudio)
            command.addArray ({ "-i", stereoWav().getFullPathName(), "-map", "0:v", "-map", "1:a", "-c:a", "aac" });

        command.addArray ({ "-c:v", "mpeg4", "-f", "mp4", file.getFullPathName() });
        fixtures::runTool (command);
        return file;
    }

    /** A copy cut short, with a run of garbage in the middle of its audio (the MP4 one
        has its index in front, so the damage falls on the audio). */
    juce::File damaged (const juce::String& name, const juce::File& source)
    {
        auto file = folder.getChildFile (name);
        juce::MemoryBlock data;

        // The size limit keeps the garbage inside the part that survives the cut. At 20000 bytes
        // the garbage covers 6666 to 10665 and the cut falls at 13333. A smaller or unreadable
        // source leaves the fixture unmade.
        if (file.existsAsFile() || ! source.loadFileAsData (data) || data.getSize() < 20000)
            return file;

        auto* bytes = static_cast<unsigned char*> (data.getData());
        // A constant seed gives the same garbage in each run, so a failure can be repeated.
        juce::Random random (42);

        for (size_t i = data.getSize() / 3; i < data.getSize() / 3 + 4000; ++i)
            bytes[i] = (unsigned char) random.nextInt (256);

        // Shrinking comes last: it may move the block, which would leave bytes pointing at
        // released memory, and the garbage range above is computed from the full size. The leading
        // two thirds keep their content.
        data.setSize (data.getSize() * 2 / 3);
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }
};

UmcFixtures& files()
{
    // Built at the first call and kept until the program ends, so tests in one process share the
    // files and ffmpeg converts a given fixture once.
    static UmcFixtures instance;
    return instance;
}

// Expects a non-empty file and returns whatever the format makes of it, possibly null, so callers
// assert on the result before using it. An EXPECT is used because a gtest ASSERT cannot stand in a
// function that returns a value.
std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormat& format, const juce::File& file)
{
    EXPECT_GT (file.getSize(), 0) << file.getFileName() << " could not be made with ffmpeg";
    // The stream is released to the format, and the true argument asks for its deletion if opening
    // fails. After success the reader owns it.
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

/** Reads the whole file in pieces of the given sizes, round and round, planar. */
juce::AudioBuffer<float> readInPieces (juce::AudioFormatReader& reader, std::initializer_list<int> pieces, bool expectAllTrue = true)
{
    juce::AudioBuffer<float> all ((int) reader.numChannels, (int) reader.lengthInSamples);
    juce::int64 start = 0;

    for (auto piece = pieces.begin(); start < reader.lengthInSamples;)
    {
        // The last piece is shortened so that no read passes the reported length. For 132300
        // frames in pieces of 3000, 44 full reads are followed by one of 300.
        const auto n = (int) std::min<juce::int64> (*piece, reader.lengthInSamples - start);
        std::vector<int*> channels;

        // readSamples takes int pointers even when the reader delivers floats, hence the cast. The
        // pointers already include the position in the buffer, which is why the offset passed
        // below is 0.
        for (int c = 0; c < all.getNumChannels(); ++c)
            channels.push_back (reinterpret_cast<int*> (all.getWritePointer (c, (int) start)));

        const auto ok = reader.readSamples (channels.data(), (int) channels.size(), 0, start, n);

        if (expectAllTrue)
            EXPECT_TRUE (ok) << "at " << start;
        // Moves on even after a failed read, so the loop ends for a reader that refuses to go
        // further.
        start += n;

        if (++piece == pieces.end())
            piece = pieces.begin();
    }

    return all;
}

/** Largest difference, in 16-bit steps, between a planar read and ffmpeg's own decode. */
int maxDifferenceFromReference (const juce::AudioBuffer<float>& audio, const std::vector<juce::int16>& reference,
                                int firstSample = 0)
{
    const auto channels = audio.getNumChannels();
    int worst = 0;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // The reference is interleaved and firstSample counts frames: for stereo, frame 100000
            // of the right channel is at 100000 * 2 + 1 = 200001.
            const auto index = (size_t) (firstSample + i) * (size_t) channels + (size_t) c;
            // Past the end of the reference silence is expected, so zeros delivered there count as
            // equal.
            const auto expected = index < reference.size() ? reference[index] : 0;
            // Undoes the division by 32768, so 0.5 becomes 16384. Rounding keeps a tiny float
            // error from being cut down to a whole step.
            const auto got = (int) std::lround (audio.getSample (c, i) * 32768.0f);
            worst = std::max (worst, std::abs (got - expected));
        }
    }

    return worst;
}

// gtest builds a new object for each test, so the formats are not shared between tests, unlike the
// files behind files().
class UmcTest : public testing::Test
{
protected:

    oip::UMCAudioFormat deckFormat;
    oip::SeekableUMCAudioFormat previewFormat;
};

//==============================================================================
TEST_F (UmcTest, FormatsDescribeThemselves)
{
    struct Row
    {
        juce::AudioFormat* format;
        const char* name;
        bool seekable;
    };

    // The factory functions return raw pointers that the caller has to delete, so they go straight
    // into owners. Their formats must describe themselves just like the directly built ones.
    std::unique_ptr<juce::AudioFormat> created (oip::createUMCAudioFormat());
    std::unique_ptr<juce::AudioFormat> createdSeekable (oip::createSeekableUMCAudioFormat());

    for (const auto& row : { Row { &deckFormat, "UMC file", false }, Row { &previewFormat, "Seekable UMC file", true },
                             Row { created.get(), "UMC file", false }, Row { createdSeekable.get(), "Seekable UMC file", true } })
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.format->getFormatName(), row.name);
        EXPECT_EQ (row.format->getFileExtensions(), juce::StringArray (".aac", ".m4a"));
        EXPECT_EQ (row.format->getPossibleSampleRates(), juce::Array<int> ({ 22050, 32000, 44100, 48000 }));
        EXPECT_EQ (row.format->getPossibleBitDepths(), juce::Array<int> (16));
        EXPECT_TRUE (row.format->canDoStereo());
        EXPECT_TRUE (row.format->canDoMono());
        EXPECT_TRUE (row.format->isCompressed());
        // These paths need not exist, because the decision is made on the extension.
        EXPECT_TRUE (row.format->canHandleFile (juce::File ("/music/track.m4a")));
        EXPECT_TRUE (row.format->canHandleFile (juce::File ("/music/track.aac")));
        EXPECT_FALSE (row.format->canHandleFile (juce::File ("/music/track.mp3")));
        EXPECT_EQ (oip::isSeekableUMCAudioFormat (row.format), row.seekable);

        // When no writer is made the stream stays with the caller, which is what allows a stack
        // object to be passed here.
        juce::MemoryOutputStream sink;
        EXPECT_EQ (row.format->createWriterFor (&sink, 44100.0, 2, 16, {}, 0), nullptr);
    }

    juce::WavAudioFormat wav;
    EXPECT_FALSE (oip::isSeekableUMCAudioFormat (nullptr));
    EXPECT_FALSE (oip::isSeekableUMCAudioFormat (&wav));
}

TEST_F (UmcTest, OpensWithTheTracksRateChannelsAndLength)
{
    struct Row
    {
        juce::File file;
        int rate, channels;
        juce::int64 generatedLength; // -1 where the container only estimates it
    };

    const Row rows[] = {
        { files().stereoM4a(), 44100, 2, 44100 * toneSeconds },
        { files().monoM4a(), 48000, 1, 48000 * toneSeconds },
        { files().pcmInMov(), 44100, 2, 44100 * toneSeconds },
        { files().videoThenAudio(), 44100, 2, -1 },
        { files().stereoAdts(), 44100, 2, -1 },
    };

    for (const auto& row : rows)
    {
        // The casts give both list elements one type; without them the braced list could not be
        // deduced.
        for (auto* format : { (juce::AudioFormat*) &deckFormat, (juce::AudioFormat*) &previewFormat })
        {
            SCOPED_TRACE ((row.file.getFileName() + " / " + format->getFormatName()).toStdString());
            auto reader = openReader (*format, row.file);
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->sampleRate, row.rate);
            EXPECT_EQ ((int) reader->numChannels, row.channels);
            // The depth describes the 16-bit source, while the samples themselves are delivered as
            // floats.
            EXPECT_EQ (reader->bitsPerSample, 16u);
            EXPECT_TRUE (reader->usesFloatingPointData);
            EXPECT_EQ (reader->getFormatName(), format->getFormatName());
            EXPECT_EQ (reader->lengthInSamples, fixtures::ffprobeAudioLength (row.file, row.rate));

            // AAC is coded in blocks of 1024 frames, and 132300 is not a multiple of 1024.
            // Equality here therefore means that the encoder's padding is not counted in the
            // length.
            if (row.generatedLength >= 0)
                EXPECT_EQ (reader->lengthInSamples, row.generatedLength);
        }
    }
}

// The piece sizes end inside decoded blocks, so samples left over from one call must be handed out
// by the next. One round is 32873 frames; four rounds reach 131492 of 132300, and a piece of 808
// ends the file.
TEST_F (UmcTest, ForwardReadsInAnyPiecesGiveTheDecodedAudio)
{
    for (const auto& file : { files().stereoM4a(), files().monoM4a(), files().stereoAdts(), files().pcmInMov(), files().videoThenAudio() })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        auto reader = openReader (deckFormat, file);
        ASSERT_NE (reader, nullptr);

        // ADTS has only an estimated length; the frames after its real end are zeros.
        const auto estimatedLength = file.hasFileExtension (".aac");
        const auto reference = fixtures::ffmpegDecodeToShorts (file);
        // Guards against a reference that is too short, whose absent samples would be taken as
        // silence. An ADTS reference may fall up to a tenth below the estimated length.
        ASSERT_GE (reference.size(), (size_t) reader->lengthInSamples * reader->numChannels * (estimatedLength ? 9 : 10) / 10);

        const auto audio = readInPieces (*reader, { 1000, 4095, 1, 7777, 20000 }, ! estimatedLength);
        EXPECT_EQ (maxDifferenceFromReference (audio, reference), 0);
        // Two silent signals would also be equal, so the level shows that a tone was really
        // decoded.
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.4f);
    }
}

TEST_F (UmcTest, UncompressedTrackGivesTheOriginalSamples)
{
    auto reader = openReader (deckFormat, files().pcmInMov());
    ASSERT_NE (reader, nullptr);
    const auto audio = readInPieces (*reader, { 3000 });
    const auto tone = fixtures::makeTone (2, 44100 * toneSeconds, 44100);

    // The tolerance of one 16-bit step covers the rounding from the float tone to the WAV file.
    // Looking at every 37th frame is enough to show a shift or a swapped channel.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); i += 37)
            ASSERT_NEAR (audio.getSample (c, i), tone.getSample (c, i), 1.0f / 32768.0f) << c << " " << i;
}

// The split at 1000 lies inside the first 1024-frame block, so the second read has to continue
// from samples already decoded. Two readers are needed because each keeps its own position.
TEST_F (UmcTest, TwoReadsOfAThousandEqualOneOfTwoThousand)
{
    for (auto* format : { (juce::AudioFormat*) &deckFormat, (juce::AudioFormat*) &previewFormat })
    {
        auto split = openReader (*format, files().stereoM4a());
        auto whole = openReader (*format, files().stereoM4a());
        ASSERT_NE (split, nullptr);
        ASSERT_NE (whole, nullptr);

        juce::AudioBuffer<float> a (2, 2000), b (2, 2000);
        ASSERT_TRUE (split->read (&a, 0, 1000, 0, true, true));
        ASSERT_TRUE (split->read (&a, 1000, 1000, 1000, true, true));
        ASSERT_TRUE (whole->read (&b, 0, 2000, 0, true, true));

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
    }
}

// After 4096 frames the reader stands at 4096. The starts tried are further ahead, at the
// beginning, and one frame to either side, so even an error of one frame must be refused. The
// value 7 lies outside the audio range and would show a write.
TEST_F (UmcTest, ForwardReaderRefusesAnyOtherStartAndLeavesTheBufferAlone)
{
    auto reader = openReader (deckFormat, files().stereoM4a());
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> buffer (2, 4096);
    ASSERT_TRUE (reader->read (&buffer, 0, 4096, 0, true, true));

    for (const juce::int64 start : { juce::int64 (5000), juce::int64 (0), juce::int64 (4095), juce::int64 (4097) })
    {
        SCOPED_TRACE (start);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 7.0f, 4096);

        EXPECT_FALSE (reader->read (&buffer, 0, 1000, start, true, true));

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 7.0f);
    }

    // It still goes on from where it was.
    EXPECT_TRUE (reader->read (&buffer, 0, 1000, 4096, true, true));
}

TEST_F (UmcTest, ReadPastTheEndGivesZerosAndMovesOnlyByTheDecodedPart)
{
    auto reader = openReader (deckFormat, files().stereoM4a());
    ASSERT_NE (reader, nullptr);
    const auto length = reader->lengthInSamples;
    const auto reference = fixtures::ffmpegDecodeToShorts (files().stereoM4a());

    juce::AudioBuffer<float> skip (2, 10000);
    juce::int64 position = 0;

    // Stops with more than 500 frames left, so the tail holds both real audio and the end. With
    // 132300 frames the loop ends at 130000, which leaves 2300 frames inside and 3000 beyond.
    while (position + 10000 < length - 500)
    {
        ASSERT_TRUE (reader->read (&skip, 0, 10000, position, true, true));
        position += 10000;
    }

    const auto tailStart = position;
    const auto inside = (int) (length - tailStart);
    juce::AudioBuffer<float> tail (2, inside + 3000);

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (tail.getWritePointer (c), 7.0f, tail.getNumSamples());

    EXPECT_TRUE (reader->read (&tail, 0, tail.getNumSamples(), tailStart, true, true));

    juce::AudioBuffer<float> decoded (2, inside);
    decoded.copyFrom (0, 0, tail, 0, 0, inside);
    decoded.copyFrom (1, 0, tail, 1, 0, inside);
    EXPECT_EQ (maxDifferenceFromReference (decoded, reference, (int) tailStart), 0);

    for (int c = 0; c < 2; ++c)
        for (int i = inside; i < tail.getNumSamples(); ++i)
            ASSERT_EQ (tail.getSample (c, i), 0.0f) << i;

    // The position moved by the samples before the end only.
    EXPECT_FALSE (reader->read (&tail, 0, 100, tailStart + tail.getNumSamples(), true, true));
    // Reading exactly at the end still succeeds, although no sample of the file is left there.
    EXPECT_TRUE (reader->read (&tail, 0, 100, length, true, true));
}

// The starts mix a jump ahead, an exact continuation at 105000, jumps back and positions off the
// block grid. One step of difference is allowed because the decoder may be restarted. The fixture
// encoded without noise substitution is needed for this to hold.
TEST_F (UmcTest, SeekableReaderRepositionsAndGoesOnForward)
{
    auto reader = openReader (previewFormat, files().stereoM4a());
    ASSERT_NE (reader, nullptr);
    const auto reference = fixtures::ffmpegDecodeToShorts (files().stereoM4a());
    constexpr int n = 5000;

    for (const juce::int64 start : { juce::int64 (0), juce::int64 (100000), juce::int64 (100000 + n), juce::int64 (3),
                                     juce::int64 (60001), juce::int64 (20000) })
    {
        SCOPED_TRACE (start);
        juce::AudioBuffer<float> block (2, n);
        ASSERT_TRUE (reader->read (&block, 0, n, start, true, true));

        EXPECT_LE (maxDifferenceFromReference (block, reference, (int) start), 1);
    }
}

TEST_F (UmcTest, SeekableReaderPlaysAgainAfterTheEnd)
{
    auto reader = openReader (previewFormat, files().stereoAdts());
    ASSERT_NE (reader, nullptr);
    const auto length = reader->lengthInSamples;

    juce::AudioBuffer<float> block (2, 8192);
    // Begins 1000 frames before the estimated length. The real audio may end earlier, so just the
    // 7192 frames after that length are checked for silence.
    ASSERT_TRUE (reader->read (&block, 0, 8192, length - 1000, true, true));

    for (int i = 1000; i < 8192; ++i)
        ASSERT_EQ (block.getSample (0, i), 0.0f);

    // This start is length - 1000 + 8192, the next block in sequence, so playing on beyond the end
    // has to succeed before the jump back to 0.
    ASSERT_TRUE (reader->read (&block, 0, 8192, length + 7192, true, true));
    ASSERT_TRUE (reader->read (&block, 0, 8192, 0, true, true));
    // The first 2048 frames are left out, so a quiet lead-in at the start of the stream does not
    // matter.
    EXPECT_GT (block.getMagnitude (0, 2048, 6144), 0.4f);
}

TEST_F (UmcTest, SeekableReaderGivesZerosBeforeTheStart)
{
    auto reader = openReader (previewFormat, files().stereoM4a());
    ASSERT_NE (reader, nullptr);
    const auto reference = fixtures::ffmpegDecodeToShorts (files().stereoM4a());

    std::vector<float> left (3000, 7.0f), right (3000, 7.0f);
    int* channels[] = { reinterpret_cast<int*> (left.data()), reinterpret_cast<int*> (right.data()) };
    // Frame -1000 lands at index 0 and the file's first frame at index 1000, so 1000 zeros are
    // followed by 2000 real frames.
    ASSERT_TRUE (reader->readSamples (channels, 2, 0, -1000, 3000));

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (left[(size_t) i], 0.0f);

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ ((int) std::lround (left[(size_t) (1000 + i)] * 32768.0f), reference[(size_t) i * 2]) << i;

    // The next read expected is at 2000, so it goes on without a reposition.
    ASSERT_TRUE (reader->readSamples (channels, 2, 0, 2000, 3000));
    // Frame 2000 of the left channel is at 2000 * 2 in the interleaved reference. The match is
    // exact here, without the tolerance used after a jump.
    EXPECT_EQ ((int) std::lround (left[0] * 32768.0f), reference[4000]);
}

TEST_F (UmcTest, MonoIsDeliveredAsTwoEqualChannels)
{
    for (auto* format : { (juce::AudioFormat*) &deckFormat, (juce::AudioFormat*) &previewFormat })
    {
        auto reader = openReader (*format, files().monoM4a());
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->numChannels, 1u);

        // Through the framework's stereo read, and asking the reader for two channels itself.
        juce::AudioBuffer<float> stereo (2, 10000);
        ASSERT_TRUE (reader->read (&stereo, 0, 5000, 0, true, true));

        std::vector<float> left (5000), right (5000);
        int* channels[] = { reinterpret_cast<int*> (left.data()), reinterpret_cast<int*> (right.data()) };
        // Starting at 5000 continues the read above, which the forward reader requires. Here the
        // reader itself must fill the second channel from its single one.
        ASSERT_TRUE (reader->readSamples (channels, 2, 0, 5000, 5000));
        std::copy (left.begin(), left.end(), stereo.getWritePointer (0, 5000));
        std::copy (right.begin(), right.end(), stereo.getWritePointer (1, 5000));

        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ (stereo.getSample (0, i), stereo.getSample (1, i)) << i;

        EXPECT_GT (stereo.getMagnitude (0, 0, 10000), 0.4f);
    }
}

TEST_F (UmcTest, InterleavedReaderGivesTheDecodedFramesAsTheyAre)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        oip::createReaderFor (&deckFormat, files().stereoM4a().createInputStream().release(), true, true));
    // A borrowed pointer to the same object; reader stays the owner.
    auto* interleaved = dynamic_cast<oip::InterleavedUMCReader*> (reader.get());
    ASSERT_NE (interleaved, nullptr);
    EXPECT_EQ (reader->getFormatName(), "UMC file");

    const auto reference = fixtures::ffmpegDecodeToShorts (files().stereoM4a());
    // The spare 2000 values hold 1000 stereo frames, enough for the last block to run past the
    // end. The reads reach 14429 and then go on by 1000 to 132429, which is 129 frames beyond
    // 132300.
    std::vector<juce::int16> frames ((size_t) reader->lengthInSamples * 2 + 2000, 7);
    juce::int64 start = 0;

    for (const int n : { 333, 4096, 10000 })
    {
        ASSERT_TRUE (interleaved->readInterleaved (frames.data() + start * 2, start, n));
        start += n;
    }

    // The refusal must leave the position alone, or the loop below would fail at its first read.
    EXPECT_FALSE (interleaved->readInterleaved (frames.data(), 0, 10));

    while (start < reader->lengthInSamples)
    {
        ASSERT_TRUE (interleaved->readInterleaved (frames.data() + start * 2, start, 1000));
        start += 1000;
    }

    for (size_t i = 0; i < (size_t) reader->lengthInSamples * 2; ++i)
        ASSERT_EQ (frames[i], reference[i]) << i;

    // Ends at start and not at the end of the vector, since values after the last block still hold
    // the 7 they were filled with.
    for (size_t i = (size_t) reader->lengthInSamples * 2; i < (size_t) start * 2; ++i)
        ASSERT_EQ (frames[i], 0) << i;
}

// The four files have no audio track, no AAC data, eight channels and no bytes at all. They go to
// createReaderFor directly, because openReader expects a file with content.
TEST_F (UmcTest, FilesItCannotPlayGiveNoReaderAndTheStreamIsKeptWhenAsked)
{
    const auto empty = files().folder.getChildFile ("empty.m4a");
    ASSERT_TRUE (empty.create());

    for (const auto& file : { files().videoOnly(), files().notAac(), files().eightChannels(), empty })
    {
        for (auto* format : { (juce::AudioFormat*) &deckFormat, (juce::AudioFormat*) &previewFormat })
        {
            SCOPED_TRACE ((file.getFileName() + " / " + format->getFormatName()).toStdString());

            // Kept: still usable by the caller afterwards.
            auto stream = file.createInputStream();
            ASSERT_NE (stream, nullptr);
            // With false the caller keeps the stream even after a failure. Using it afterwards,
            // and its deletion by the unique_ptr, both depend on that.
            EXPECT_EQ (format->createReaderFor (stream.get(), false), nullptr);
            stream->setPosition (0);
            EXPECT_EQ (stream->getPosition(), 0);

            // Given away: deleted (the leak checker would say otherwise).
            EXPECT_EQ (format->createReaderFor (file.createInputStream().release(), true), nullptr);
        }
    }
}

TEST_F (UmcTest, GenericCreateReaderForTakesOnlyTheDeckFormat)
{
    juce::WavAudioFormat wav;

    // The seekable format, a foreign format and null must all be turned down by this function,
    // whatever the file holds.
    for (auto* format : { (juce::AudioFormat*) &previewFormat, (juce::AudioFormat*) &wav, (juce::AudioFormat*) nullptr })
    {
        auto kept = files().stereoM4a().createInputStream();
        EXPECT_EQ (oip::createReaderFor (format, kept.get(), false, false), nullptr);
        EXPECT_EQ (kept->getTotalLength(), files().stereoM4a().getSize());

        EXPECT_EQ (oip::createReaderFor (format, files().stereoM4a().createInputStream().release(), true, false), nullptr);
    }

    std::unique_ptr<juce::AudioFormatReader> reader (
        oip::createReaderFor (&deckFormat, files().stereoM4a().createInputStream().release(), true, false));
    ASSERT_NE (reader, nullptr);
    // The last argument chooses the kind of reader: false gives the planar one, true the
    // interleaved one used in the test above.
    EXPECT_NE (dynamic_cast<oip::UMCReader*> (reader.get()), nullptr);
    EXPECT_EQ (dynamic_cast<oip::InterleavedUMCReader*> (reader.get()), nullptr);
}

TEST_F (UmcTest, DamagedFileEndsEveryReadInBoundedTime)
{
    int opened = 0;

    for (const auto& file : { files().damagedM4a(), files().damagedAdts() })
    for (auto* format : { (juce::AudioFormat*) &deckFormat, (juce::AudioFormat*) &previewFormat })
    {
        SCOPED_TRACE ((file.getFileName() + " / " + format->getFormatName()).toStdString());
        auto reader = openReader (*format, file);

        if (reader == nullptr)
            continue; // refusing it at opening is as good

        ++opened;
        const auto started = std::chrono::steady_clock::now();
        juce::AudioBuffer<float> block ((int) reader->numChannels, 8192);

        // Results are ignored because a damaged block may fail. Running one block beyond the
        // length makes sure that the end is reached.
        for (juce::int64 start = 0; start < reader->lengthInSamples + 8192; start += 8192)
            reader->read (&block, 0, 8192, start, true, true);

        // Both readers now stand at the end: a read there gives zeros.
        block.applyGain (0.0f);
        // One value that is not zero in a cleared block, so the check below fails if the read
        // writes nothing.
        block.setSample (0, 0, 7.0f);
        EXPECT_TRUE (reader->read (&block, 0, 8192, reader->lengthInSamples, true, true));
        EXPECT_EQ (block.getMagnitude (0, 8192), 0.0f);
        // The clock starts after opening and covers the loop and the final read. The wide limit is
        // there to notice a reader stuck on the damage, not to measure speed.
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
    }

    EXPECT_GT (opened, 0) << "the damage should fall on the audio, not only on the headers";
}
} // namespace
