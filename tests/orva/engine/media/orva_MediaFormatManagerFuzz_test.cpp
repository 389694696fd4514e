/*
 * Damages small valid audio files in seeded ways and feeds each one to MediaFormatManager, as a
 * full chain and as a preview. The suite creates one clean seed per format, and the test mutates
 * copies of them in memory and writes each to disk before opening it. A chain that opens must
 * report no error, have a length and give finite samples. A refused file must come with one of the
 * expected load errors.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using orva::ExtendedAudioFormatReader;
using orva::MediaFormatManager;
using Error = MediaFormatManager::LoadingError;

/** Damaged files: truncated, with flipped bytes, with a scrambled header, or random
    bytes under a music extension. Each must give a chain that reads, or a load error:
    never a crash or a hang. The mutations are seeded, so a failure repeats. */
class DamagedFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<fixtures::TemporaryFolder> ("tarsk-fuzz");
        // Written first because the FLAC, Ogg, MP3 and AAC seeds are encoded from it.
        const auto wav = folder->getChildFile ("seed.wav");
        ASSERT_TRUE (chains::writeToneFile (wav, 2, 11025));
        ASSERT_TRUE (chains::writeToneFile (folder->getChildFile ("seed.aiff"), 1, 11025));
        ASSERT_TRUE (chains::encodeFlac (wav, folder->getChildFile ("seed.flac")));
        ASSERT_TRUE (chains::encodeOgg (wav, folder->getChildFile ("seed.ogg")));
        ASSERT_TRUE (chains::encodeMp3 (wav, folder->getChildFile ("seed.mp3")));
        ASSERT_TRUE (chains::encodeAac (wav, folder->getChildFile ("seed.m4a")));
    }

    static void TearDownTestSuite()
    {
        folder.reset();
        MediaFormatManager::deleteInstance();
    }

    // Returns a damaged copy and leaves the seed intact. The generator is shared by all calls, so
    // one mutation depends on the draws before it: repeating a failure means running the whole
    // sequence from the start, not a single case.
    static juce::MemoryBlock mutate (const juce::MemoryBlock& seed, int kind, juce::Random& random)
    {
        juce::MemoryBlock bytes (seed);
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        const auto size = (int) bytes.getSize();

        switch (kind)
        {
            case 0: // truncated anywhere, the header included
                // The new size lies between 0 and one byte less than the original, so the file
                // always shrinks and may become empty.
                bytes.setSize ((size_t) random.nextInt (size), false);
                break;
            case 1: // a few bytes changed anywhere
                // Changes 1 to 16 bytes. A position can be drawn twice, and a byte can get the
                // value it already had.
                for (int i = 0, n = 1 + random.nextInt (16); i < n; ++i)
                    data[random.nextInt (size)] = (juce::uint8) random.nextInt (256);
                break;
            case 2: // the header scrambled
                // Replaces about a quarter of the first 64 bytes and leaves the audio data after
                // them alone.
                for (int i = 0; i < juce::jmin (size, 64); ++i)
                    if (random.nextInt (4) == 0)
                        data[i] = (juce::uint8) random.nextInt (256);
                break;
            case 3: // lengths and counts pushed to extremes
                for (int i = 0, n = 1 + random.nextInt (4); i < n; ++i)
                {
                    // For files of 128 bytes or more this is 0 to 123, so the four bytes end at
                    // 126 at the latest. The lower bound keeps the range positive, as nextInt
                    // needs.
                    const int at = random.nextInt (juce::jmax (1, juce::jmin (size, 128) - 4));
                    const juce::uint8 extreme = random.nextBool() ? 0xff : 0x00;
                    for (int k = 0; k < 4; ++k)
                        data[at + k] = extreme;
                }
                break;
            default: // random bytes under the same name
                for (int i = 0; i < size; ++i)
                    data[i] = (juce::uint8) random.nextInt (256);
                break;
        }

        return bytes;
    }

    /** Reads the start, the middle and past the end; every sample must be a number. */
    static void readThrough (juce::AudioFormatReader& chain, const juce::String& what)
    {
        juce::AudioBuffer<float> block (2, 2048);
        // The first start lies before the file. The last one asks for 2048 samples from 1000
        // before the end, so 1048 of them lie past it.
        const juce::int64 starts[] = { -100, 0, chain.lengthInSamples / 2, chain.lengthInSamples - 1000 };

        for (auto start : starts)
        {
            // Without this, samples left by the previous read could pass for the result of this
            // one.
            block.clear();
            chain.read (&block, 0, block.getNumSamples(), start, true, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (c, i))) << what;
        }
    }

    // Shared by the whole suite, so the seeds are encoded once and not for each test.
    static inline std::unique_ptr<fixtures::TemporaryFolder> folder;
};

TEST_F (DamagedFiles, GiveALoadErrorOrAChainThatReads)
{
    const char* seeds[] = { "seed.wav", "seed.aiff", "seed.flac", "seed.ogg", "seed.mp3", "seed.m4a" };
    constexpr int perSeed = 50;

    auto* registry = MediaFormatManager::getInstance();
    ASSERT_NE (registry, nullptr);
    juce::Random random (20240611);
    int opened = 0, refused = 0;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (const auto* seedName : seeds)
    {
        const auto seedFile = folder->getChildFile (seedName);
        juce::MemoryBlock seed;
        ASSERT_TRUE (seedFile.loadFileAsData (seed));

        for (int i = 0; i < perSeed; ++i)
        {
            // The one name per extension is overwritten each time. The chain and the preview live
            // inside the loop body, so both have released the file before it is replaced.
            const auto damaged = folder->getChildFile ("damaged" + seedFile.getFileExtension());
            // Cycles through the five kinds, so each seed meets each kind 50 / 5 = 10 times.
            const auto bytes = mutate (seed, i % 5, random);
            // For an empty result the outcome of the write is ignored, so truncation to nothing
            // remains a valid case.
            ASSERT_TRUE (damaged.replaceWithData (bytes.getData(), bytes.getSize()) || bytes.isEmpty());
            const auto what = juce::String (seedName) + " #" + juce::String (i) + " (" + juce::String ((int) bytes.getSize()) + " bytes)";

            Error error = Error::noError;
            std::unique_ptr<ExtendedAudioFormatReader> chain (registry->createChainFor (damaged, error, false));

            if (chain != nullptr)
            {
                ++opened;
                EXPECT_EQ (error, Error::noError) << what;
                EXPECT_GT (chain->lengthInSamples, 0) << what;
                readThrough (*chain, what);
            }
            else
            {
                ++refused;
                EXPECT_TRUE (error == Error::fileTooBig || error == Error::unknownFormat || error == Error::invalidFile) << what << ": " << (int) error;
            }

            // Tried for refused files too. A null preview is accepted without an error code, but
            // one that opens must read as cleanly as a chain.
            std::unique_ptr<ExtendedAudioFormatReader> preview (registry->createPreviewFor (damaged));
            if (preview != nullptr)
                readThrough (*preview, what + " preview");
        }
    }

    // Both outcomes must occur, or the damage was too harsh or too mild and half of the checks
    // above never ran.
    EXPECT_GT (opened, 0);
    EXPECT_GT (refused, 0);
    RecordProperty ("opened", opened);
    RecordProperty ("refused", refused);
    RecordProperty ("milliseconds", (int) (juce::Time::getMillisecondCounterHiRes() - started));
}
} // namespace
