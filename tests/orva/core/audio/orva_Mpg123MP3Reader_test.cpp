/*
 * Checks the mpg123 based MP3 reader against a decode of the same file by the mpg123 command line.
 * The suite set-up writes tones as WAV files, encodes them, decodes the stereo one with the tool
 * and keeps that result in memory; the tests then open the files through the format class and
 * compare samples, lengths and failure behaviour. The files and the reference are shared by the
 * tests and only read by them. Set-up needs both command line tools to be runnable.
 */
#include <gtest/gtest.h>

#include <thread>

#include "orva/core/audio/orva_MP3AudioFormatMPG123.h"
#include "orva/core/audio/orva_Mpg123MP3Reader.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using orva::MP3AudioFormatMPG123;

/** A ten-second stereo and a two-second mono MP3 made by lame, with the same files
    decoded by the mpg123 command line: the reference decode of the same library. */
class Mpg123MP3ReaderTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, because encoding and decoding are slow. The order is fixed:
    // each MP3 needs its WAV file, and the reference needs the stereo MP3.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<fixtures::TemporaryFolder> ("tarsk-mp3");
        const auto wav = folder->getChildFile ("tone.wav");
        ASSERT_TRUE (fixtures::writeWav (wav, fixtures::makeTone (2, 441000, 44100.0), 44100.0));
        ASSERT_TRUE (chains::encodeMp3 (wav, stereoFile()));

        const auto monoWav = folder->getChildFile ("mono.wav");
        ASSERT_TRUE (fixtures::writeWav (monoWav, fixtures::makeTone (1, 88200, 44100.0), 44100.0));
        ASSERT_TRUE (chains::encodeMp3 (monoWav, monoFile(), { "-m", "m" }));

        ASSERT_EQ (fixtures::runTool ({ "mpg123", "-q", "-w", referenceFile().getFullPathName(), stereoFile().getFullPathName() }), 0);
        juce::WavAudioFormat wavFormat;
        // The stream is released into the WAV reader, which owns it from then on; the true flag
        // has it deleted if no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> decoded (wavFormat.createReaderFor (referenceFile().createInputStream().release(), true));
        ASSERT_NE (decoded, nullptr);
        // The buffer takes its length from the tool's output instead of assuming 441000, so the
        // length test has an independent figure to compare with.
        reference = std::make_unique<juce::AudioBuffer<float>> (2, (int) decoded->lengthInSamples);
        decoded->read (reference.get(), 0, (int) decoded->lengthInSamples, 0, true, true);
    }

    static void TearDownTestSuite()
    {
        reference.reset();
        folder.reset();
    }

    // These paths go through folder, so they can be used only between set-up and tear-down of the
    // suite.
    static juce::File stereoFile() { return folder->getChildFile ("tone.mp3"); }
    static juce::File monoFile() { return folder->getChildFile ("mono.mp3"); }
    static juce::File referenceFile() { return folder->getChildFile ("reference.wav"); }

    // The format object ends with this call, so the returned reader has to live without it. A
    // refused file gives a null pointer, with the stream already deleted.
    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        MP3AudioFormatMPG123 format;
        return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
    }

    // from counts in the buffer and fileStart in the file. The tolerance is far below one 16-bit
    // step, 1 / 32768 or about 3.1e-5, so a sample that is off by a single step fails. A mismatch
    // leaves this helper, not the calling test.
    static void expectReference (const juce::AudioBuffer<float>& buffer, int from, int count, int fileStart)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                ASSERT_NEAR (buffer.getSample (c, from + i), reference->getSample (c, fileStart + i), 1.0e-6)
                    << "channel " << c << " sample " << fileStart + i;
    }

    static inline std::unique_ptr<fixtures::TemporaryFolder> folder;
    static inline std::unique_ptr<juce::AudioBuffer<float>> reference;
};

TEST_F (Mpg123MP3ReaderTest, FormatDescribesAReadOnlyMp3Format)
{
    MP3AudioFormatMPG123 format;
    EXPECT_EQ (format.getFormatName(), "MP3 file (mpg123)");
    EXPECT_EQ (format.getFileExtensions(), juce::StringArray (".mp3"));
    // The extension matches in any case, and the file need not exist.
    EXPECT_TRUE (format.canHandleFile (juce::File ("/music/a.MP3")));
    EXPECT_EQ (format.getPossibleSampleRates(), juce::Array<int> ({ 22050, 32000, 44100, 48000 }));
    EXPECT_EQ (format.getPossibleBitDepths(), juce::Array<int> ({ 16 }));
    EXPECT_TRUE (format.canDoStereo());
    EXPECT_TRUE (format.canDoMono());
    EXPECT_TRUE (format.isCompressed());

    juce::MemoryOutputStream out;
    // With no writer made, nobody takes over the stream, which is why one on the stack can be
    // passed.
    EXPECT_EQ (format.createWriterFor (&out, 44100.0, 2, 16, {}, 0), nullptr);
}

TEST_F (Mpg123MP3ReaderTest, LengthIsExactlyTheFullDecode)
{
    auto reader = open (stereoFile());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "MP3 file (mpg123)");
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, reference->getNumSamples());
    EXPECT_EQ (reader->lengthInSamples, 441000) << "gapless: the encoder's delay and padding are not counted";
}

TEST_F (Mpg123MP3ReaderTest, ReadsAnywhereMatchTheFullDecode)
{
    auto reader = open (stereoFile());
    ASSERT_NE (reader, nullptr);

    // One reader serves these ranges in turn, and none starts where the one before it ended, so
    // each needs a seek, forwards or back. { 440000, 1000 } ends exactly on the last sample, and {
    // 1, 1 } asks for a single one just after the start.
    const struct
    {
        juce::int64 start;
        int count;
    } cases[] = { { 220000, 1000 }, { 0, 5000 }, { 123457, 32768 }, { 1, 1 }, { 440000, 1000 }, { 5000, 100 } };

    for (const auto& c : cases)
    {
        bool ok = false;
        auto buffer = chains::readRange (*reader, c.start, c.count, 2, &ok);
        EXPECT_TRUE (ok);
        expectReference (buffer, 0, c.count, (int) c.start);
    }
}

TEST_F (Mpg123MP3ReaderTest, SamplesBeforeTheStartAndPastTheEndAreZeros)
{
    auto reader = open (stereoFile());
    ASSERT_NE (reader, nullptr);

    bool ok = false;
    // Frames -300 to -1 fill the first 300 places, so file sample 0 has to appear at buffer index
    // 300.
    auto early = chains::readRange (*reader, -300, 1000, 2, &ok);
    EXPECT_TRUE (ok);
    EXPECT_TRUE (chains::isSilent (early, 0, 0, 300));
    EXPECT_TRUE (chains::isSilent (early, 1, 0, 300));
    expectReference (early, 300, 700, 0);

    const auto end = (int) reader->lengthInSamples;
    // 900 frames are left in the file, and the last 100 of the block lie past its end. The read
    // still succeeds.
    auto late = chains::readRange (*reader, end - 900, 1000, 2, &ok);
    EXPECT_TRUE (ok);
    expectReference (late, 0, 900, end - 900);
    EXPECT_TRUE (chains::isSilent (late, 0, 900, 100));
    EXPECT_TRUE (chains::isSilent (late, 1, 900, 100));

    // Straight to the decoder's own read, past the end entirely.
    juce::AudioBuffer<float> beyond (2, 64);
    beyond.clear();
    // The reader interface passes int pointers even for floating-point data, hence the casts; the
    // memory holds floats.
    int* list[] = { reinterpret_cast<int*> (beyond.getWritePointer (0)), reinterpret_cast<int*> (beyond.getWritePointer (1)) };
    EXPECT_TRUE (reader->readSamples (list, 2, 0, end + 10, 64));
    EXPECT_TRUE (chains::isSilent (beyond, 0, 0, 64));
}

TEST_F (Mpg123MP3ReaderTest, MonoFileIntoTwoChannelsGivesTheSameSamplesInBoth)
{
    auto reader = open (monoFile());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 88200);

    // The decoder's own read with two destinations: the stream's one channel goes to both.
    juce::AudioBuffer<float> both (2, 2000);
    // The buffer is not cleared, so equal channels have to come from the decoder writing both.
    int* list[] = { reinterpret_cast<int*> (both.getWritePointer (0)), reinterpret_cast<int*> (both.getWritePointer (1)) };
    ASSERT_TRUE (reader->readSamples (list, 2, 0, 40000, 2000));

    bool anySound = false;
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ (both.getSample (0, i), both.getSample (1, i));
        // Two silent channels would be equal too; this makes sure that the tone itself was
        // compared.
        anySound = anySound || std::abs (both.getSample (0, i)) > 0.1f;
    }
    EXPECT_TRUE (anySound);
}

TEST_F (Mpg123MP3ReaderTest, StreamsWithoutMpegAudioAreRefusedAndCanSurvive)
{
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "empty", juce::MemoryBlock() },
        { "text", juce::MemoryBlock ("this is not an mp3 file at all\n", 31) },
        { "zeros", juce::MemoryBlock (20000, true) },
    };

    MP3AudioFormatMPG123 format;

    for (const auto& c : cases)
    {
        // With false the stream stays the caller's after a refusal, so it has to be usable and is
        // deleted here. It is rewound because probing may have moved it. The stream reads the
        // bytes of the case in place, without a copy.
        auto* stream = new juce::MemoryInputStream (c.bytes, false);
        EXPECT_EQ (format.createReaderFor (stream, false), nullptr) << c.name;
        stream->setPosition (0);
        EXPECT_EQ (stream->getTotalLength(), (juce::int64) c.bytes.getSize()) << "the stream is still usable";
        delete stream;

        // With true the refusal deletes the stream, so no pointer to it is kept.
        EXPECT_EQ (format.createReaderFor (new juce::MemoryInputStream (c.bytes, false), true), nullptr) << c.name;
    }

    // Refused streams must not leave a reader counted.
    EXPECT_EQ (orva::Mpg123MP3Reader::getNumLiveReaders(), 0);
}

TEST_F (Mpg123MP3ReaderTest, TheLibraryLivesWhileAnyReaderDoes)
{
    EXPECT_EQ (orva::Mpg123MP3Reader::getNumLiveReaders(), 0);

    std::unique_ptr<juce::AudioFormatReader> first, second;
    // Two first openings at the same time test that starting the library and counting readers hold
    // up between threads. Each thread writes its own pointer, and the joins come before either is
    // looked at.
    std::thread a ([&] { first = open (stereoFile()); });
    std::thread b ([&] { second = open (monoFile()); });
    a.join();
    b.join();

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (orva::Mpg123MP3Reader::getNumLiveReaders(), 2);

    // The last two readers go at the same time on different threads, neither of them the thread
    // that opened the reader. The count has to reach exactly 0.
    std::thread c ([&] { first.reset(); });
    second.reset();
    c.join();
    EXPECT_EQ (orva::Mpg123MP3Reader::getNumLiveReaders(), 0);

    auto again = open (stereoFile());
    ASSERT_NE (again, nullptr) << "the library starts again for a later reader";
    EXPECT_EQ (again->lengthInSamples, 441000);
}

// The sign does not decide: -11 and -12 are messages and pass, while -1 and 1 are errors. A null
// handle is accepted in both cases.
TEST (Mpg123ErrorChecking, AcceptsSuccessAndMessagesButNotErrors)
{
    EXPECT_TRUE (orva::Mpg123MP3Reader::mpg123ErrorChecking ("ok: ", 0, nullptr));
    EXPECT_TRUE (orva::Mpg123MP3Reader::mpg123ErrorChecking ("new format: ", -11, nullptr));
    EXPECT_TRUE (orva::Mpg123MP3Reader::mpg123ErrorChecking ("done: ", -12, nullptr));
    EXPECT_FALSE (orva::Mpg123MP3Reader::mpg123ErrorChecking ("error: ", -1, nullptr));
    EXPECT_FALSE (orva::Mpg123MP3Reader::mpg123ErrorChecking ("bad handle: ", 1, nullptr));
}
} // namespace
