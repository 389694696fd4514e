/*
 * Checks how the collection and the tags of real, freshly encoded files keep in step: on import
 * and reload, when a tempo is detected, and when plays are counted. The collection's values change
 * at once, while counts and tempo reach the file through the TagWriter, so a test waits until it
 * is idle before reading the file. The last test lets a deck read on while its file's tag is
 * written, and compares the samples with those of a reader opened afterwards.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/TagFixtures.h"

using namespace orva;

namespace
{
class CollectionTagsTest : public test::MediaLibraryTest
{
protected:
    // The format manager outlives the single tests, so it is deleted when the last test of a suite
    // is done.
    static void TearDownTestSuite() { MediaFormatManager::deleteInstance(); }

    // The title, the artist and the two seconds passed to the encoder are the values the import
    // tests expect, for example Song (00:02).
    juce::File song (const juce::String& name = "song.mp3")
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (fixtures::encodeTone (file, 2, 2.0, { "--tt", "Song", "--ta", "Artist", "--add-id3v2" }));
        return file;
    }

    fixtures::TemporaryFolder folder { "tarsk-collection-tags" };
};

// Reads a block from a deck chain, waiting while its background reader catches up.
bool readBlock (ExtendedAudioFormatReader& chain, juce::AudioBuffer<float>& block, juce::int64 start)
{
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        if (chain.read (&block, 0, block.getNumSamples(), start, true, true))
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return false;
}
} // namespace

TEST_F (CollectionTagsTest, ImportReadsTheTagsOnceAndReloadReadsThemAgain)
{
    const auto file = song();
    const auto id = collection->importMediaFile (file.getFullPathName());
    ASSERT_EQ (id, OrvaMediaLibrary::hashPath (file.getFullPathName()));
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), "Song");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Artist"), "Artist");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Total Time"), "2000");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Friendly Name"), "Song (00:02)");
    EXPECT_NE (collection->getMediaPropertyValue (id, "Add Time"), "");

    // Changes the file behind the collection's back. Importing the same path again gives the same
    // id and keeps the old name; it takes a reload to read the tags again.
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setTitle ("Renamed"));
    EXPECT_EQ (collection->importMediaFile (file.getFullPathName()), id);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), "Song");

    recorder.reset();
    EXPECT_EQ (collection->reloadMediaInfos (id, true), "1");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), "Renamed");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Friendly Name"), "Renamed (00:02)");
    // The order matters: the medium's own change is announced before the general one. The friendly
    // name is rebuilt along with the title.
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaPropertiesChanged " + juce::String (id), "mediaLibraryChanged" }));
}

TEST_F (CollectionTagsTest, ADetectedTempoReachesTheFileUnlessOneIsKnown)
{
    const auto file = song();
    const auto id = collection->importMediaFile (file.getFullPathName());

    // The tempo is stored as text with two decimals. The second call meets a known BPM and changes
    // neither the collection nor the file, so 128.00 stays in both.
    collection->setBpm (id, 128.0);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "BPM"), "128.00");
    ASSERT_TRUE (TagWriter::getInstance()->waitUntilIdle (30000));
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).bpm, "128.00");

    collection->setBpm (id, 140.0);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "BPM"), "128.00");
    ASSERT_TRUE (TagWriter::getInstance()->waitUntilIdle (30000));
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).bpm, "128.00");
}

TEST_F (CollectionTagsTest, PlaysAreCountedInTheFileWithTheRatingKept)
{
    const auto file = song();
    const auto id = collection->importMediaFile (file.getFullPathName());
    // Written straight to the file after the import, so the rating must survive the counting that
    // follows.
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setRating (204));

    MediaReference reference (id, false);
    // Two loads with no wait between them: both must be counted, in memory and in the file, so
    // neither write may start from an outdated counter.
    reference.hasBeenLoadedInPlayer();
    reference.hasBeenLoadedInPlayer();
    ASSERT_TRUE (TagWriter::getInstance()->waitUntilIdle (30000));

    MediaInfo info (file.getFullPathName(), true);
    EXPECT_EQ (info.counter, "2");
    EXPECT_EQ (info.rating, "204");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Counter"), "2");

    // No wait for the writer here: the file is read right after the call, so the reset must have
    // reached it by the time it returns.
    reference.resetCounter();
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).counter, "0");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).rating, "204");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Counter"), "0");
}

struct StreamedFormat
{
    // Includes the dot, as it is appended directly to the file's base name.
    const char* extension;
    bool keepsACounter; // only MP3 files count plays in their tags
};

class CounterWhileStreaming : public CollectionTagsTest,
                              public testing::WithParamInterface<StreamedFormat>
{
};

TEST_P (CounterWhileStreaming, TheDeckReadsOnAndAReaderOpenedAfterTheRenameReadsTheSameSamples)
{
    // Without a tag of its own: the counter's tag grows at the file's start, where the
    // audio would move under a reader.
    const auto file = folder.getChildFile (juce::String ("streamed") + GetParam().extension);
    ASSERT_TRUE (fixtures::encodeTone (file, 2, 4.0));
    const auto sizeBefore = file.getSize();
    const auto id = collection->importMediaFile (file.getFullPathName());

    auto* registry = MediaFormatManager::getInstance();
    MediaFormatManager::LoadingError error {};
    std::unique_ptr<ExtendedAudioFormatReader> deck (registry->createChainFor (file, error, false));
    ASSERT_NE (deck, nullptr);

    const int blockSize = 8192;
    // The positions jump forwards and backwards, so the reader has to seek and cannot just run on.
    // The blocks near the end assume a track of at least two blocks, 16384 samples.
    const juce::int64 starts[] = { 0, deck->lengthInSamples / 2, blockSize, deck->lengthInSamples - 2 * blockSize,
                                   deck->lengthInSamples / 3 };
    std::vector<juce::AudioBuffer<float>> decoded;

    for (auto start : starts)
    {
        // Blocks are stored in the order of the start positions, so the same index serves both
        // lists in the comparison.
        decoded.emplace_back (2, blockSize);
        ASSERT_TRUE (readBlock (*deck, decoded.back(), start)) << start;
    }

    // The deck is still open while the counter is written, which is the situation under test.
    MediaReference (id, false).hasBeenLoadedInPlayer();
    ASSERT_TRUE (TagWriter::getInstance()->waitUntilIdle (60000));
    // For formats without a counter in their tags the field stays empty, and the file's growth is
    // not checked.
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).counter, GetParam().keepsACounter ? "1" : "");
    if (GetParam().keepsACounter)
        EXPECT_GT (file.getSize(), sizeBefore) << "the tag did not grow";

    std::unique_ptr<ExtendedAudioFormatReader> reopened (registry->createChainFor (file, error, false));
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->lengthInSamples, deck->lengthInSamples);

    // Seeks in another order than before, through the deck's reader and the new one.
    juce::AudioBuffer<float> block (2, blockSize);

    // Runs from the last position to the first. The samples must be exactly equal, since a shift
    // of the audio by the grown tag, or a different decoder start, would show as differing values.
    for (int k = (int) std::size (starts); --k >= 0;)
    {
        for (auto* reader : { deck.get(), reopened.get() })
        {
            ASSERT_TRUE (readBlock (*reader, block, starts[k])) << starts[k];

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (block.getSample (c, i), decoded[(size_t) k].getSample (c, i))
                        << (reader == deck.get() ? "deck" : "reopened") << ", sample " << starts[k] + i;
        }
    }
}

// GoogleTest allows just letters, digits and underscores in these names, so the generator skips
// the leading dot: .mp3 becomes mp3.
INSTANTIATE_TEST_SUITE_P (Formats, CounterWhileStreaming,
                          testing::Values (StreamedFormat { ".mp3", true }, StreamedFormat { ".flac", false },
                                           StreamedFormat { ".m4a", false }),
                          [] (const testing::TestParamInfo<StreamedFormat>& info)
                          { return std::string (info.param.extension + 1); });
