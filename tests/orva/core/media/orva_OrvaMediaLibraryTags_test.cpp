#include <gtest/gtest.h>

#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/TagFixtures.h"

using namespace orva;

namespace
{
class CollectionTagsTest : public test::MediaLibraryTest
{
protected:
    static void TearDownTestSuite() { MediaFormatManager::deleteInstance(); }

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

    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setTitle ("Renamed"));
    EXPECT_EQ (collection->importMediaFile (file.getFullPathName()), id);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), "Song");

    recorder.reset();
    EXPECT_EQ (collection->reloadMediaInfos (id, true), "1");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Name"), "Renamed");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Friendly Name"), "Renamed (00:02)");
    EXPECT_EQ (recorder.events(), test::lines ({ "mediaPropertiesChanged " + juce::String (id), "mediaLibraryChanged" }));
}

TEST_F (CollectionTagsTest, ADetectedTempoReachesTheFileUnlessOneIsKnown)
{
    const auto file = song();
    const auto id = collection->importMediaFile (file.getFullPathName());

    collection->setBpm (id, 128.0);
    EXPECT_EQ (collection->getMediaPropertyValue (id, "BPM"), "128.00");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).bpm, "128.00");

    collection->setBpm (id, 140.0);
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).bpm, "128.00");
}

TEST_F (CollectionTagsTest, PlaysAreCountedInTheFileWithTheRatingKept)
{
    const auto file = song();
    const auto id = collection->importMediaFile (file.getFullPathName());
    ASSERT_TRUE (MediaInfo (file.getFullPathName(), true).setRating (204));

    MediaReference reference (id, false);
    reference.hasBeenLoadedInPlayer();
    reference.hasBeenLoadedInPlayer();

    MediaInfo info (file.getFullPathName(), true);
    EXPECT_EQ (info.counter, "2");
    EXPECT_EQ (info.rating, "204");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Counter"), "2");

    reference.resetCounter();
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).counter, "0");
    EXPECT_EQ (MediaInfo (file.getFullPathName(), true).rating, "204");
    EXPECT_EQ (collection->getMediaPropertyValue (id, "Counter"), "0");
}

TEST_F (CollectionTagsTest, ADeckStreamingTheFilePlaysOnWhileItsCounterIsWritten)
{
    const auto file = folder.getChildFile ("untagged.mp3");
    ASSERT_TRUE (fixtures::encodeTone (file, 2, 4.0));
    const auto copy = folder.getChildFile ("reference.mp3");
    ASSERT_TRUE (file.copyFileTo (copy));
    const auto id = collection->importMediaFile (file.getFullPathName());

    auto* registry = MediaFormatManager::getInstance();
    MediaFormatManager::LoadingError error {};
    std::unique_ptr<ExtendedAudioFormatReader> deck (registry->createChainFor (file, error, false));
    std::unique_ptr<ExtendedAudioFormatReader> expected (registry->createChainFor (copy, error, false));
    ASSERT_NE (deck, nullptr);
    ASSERT_NE (expected, nullptr);

    const int blockSize = 8192;
    juce::AudioBuffer<float> played (2, blockSize), wanted (2, blockSize);
    ASSERT_TRUE (readBlock (*deck, played, 0));

    // The tag grows at the file's start, where the audio would move under the reader.
    MediaReference (id, false).hasBeenLoadedInPlayer();
    ASSERT_EQ (MediaInfo (file.getFullPathName(), true).counter, "1");

    for (juce::int64 start = blockSize; start + blockSize < deck->lengthInSamples; start += blockSize)
    {
        ASSERT_TRUE (readBlock (*deck, played, start));
        ASSERT_TRUE (readBlock (*expected, wanted, start));

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (played.getSample (c, i), wanted.getSample (c, i)) << "sample " << start + i;
    }
}
