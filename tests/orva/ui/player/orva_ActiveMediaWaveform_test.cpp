// The waveform layer on a session's real deck: it follows the track the deck names,
// adopted by the audio thread or still pending, and never holds one the releaser deleted.
// A device thread of the fixture runs the blocks; the tracks are read on the shared
// AsynchronousAudioReader thread.

#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_ObjectReleaser.h"
#include "orva/ui/player/orva_ActiveMediaWaveform.h"

#include "support/MediaSourceFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"
#include "support/timeline_LayerPainting.h"
#include "support/waxel_TrackFixtures.h"

#include <memory>

using namespace orva;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

class WaveformOnDeck : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        deck->addListener (&waveform);
        waveform.changeScale (10.0);
    }

    void TearDown() override
    {
        if (deck != nullptr)
            deck->removeListener (&waveform);
        waveform.changeMedia (nullptr); // the deck and its tracks go before the layer
        DeckTest::TearDown();
    }

    juce::File music (const juce::String& name, int seed)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (waxeltest::writeMusic (file, 12.0, seed));
        return file;
    }

    /** The view's preparation of a 720-pixel window, settled. */
    bool show (double start)
    {
        const TimeRange window (start, 7200.0);
        waveform.prepareToPaint (window);
        waveform.prepareToPaint (window);
        return waxeltest::pumpUntil ([&]
                                     { return ! waveform.getReader().isReadInFlight() && waveform.getReader().getUnreadRange().isEmpty(); });
    }

    /** The buffer against the waxels of a fresh decode of the file; and some ink painted. */
    void expectDrawn (const juce::File& file)
    {
        std::unique_ptr<MediaSource> fresh (decktest::loadFile (file));
        ASSERT_NE (fresh, nullptr);
        const auto decoded = waxeltest::decodeAll (*fresh);
        const auto& reader = waveform.getReader();
        waxeltest::expectSameWaxels (reader.getWaxelBuffer(),
                                     waxeltest::waxelsOf (decoded, reader.getWaxelBuffer().getSamplesPerWaxel(),
                                                          reader.getReadStart(), reader.getReadSampleCount()));

        const auto image = timelinetest::paintLayer (waveform, 720, 100, reader.getBufferStartInMilliseconds() + 7200.0, 7200.0);
        int inked = 0;
        for (int x = 0; x < 720; ++x)
            inked += image.getPixelAt (x, 50).getAlpha() > 0;
        EXPECT_GT (inked, 600);
    }

    ActiveMediaWaveform waveform;
};
} // namespace

TEST_F (WaveformOnDeck, AfterTheDeviceClosedANewLoadIsDrawnAtOnceAndStaysCleanOnceTheOldTrackIsReleased)
{
    const auto fileA = music ("a.wav", 11);
    const auto fileB = music ("b.wav", 12);

    blocks.start (1000);
    ASSERT_TRUE (deck->open (locatorOf (fileA), true, true));
    ASSERT_TRUE (deck->isLoadedSourceAdopted());
    deck->play();
    ASSERT_TRUE (blocks.waitForBlocks (20));
    EXPECT_EQ (waveform.getReader().getMediaSource(), deck->getMediaSource());
    ASSERT_TRUE (show (0.0));

    blocks.stop();
    ASSERT_TRUE (deck->open (locatorOf (fileB), true, true));
    ASSERT_FALSE (deck->isLoadedSourceAdopted()) << "no device: the track is still pending";
    EXPECT_EQ (waveform.getReader().getMediaSource(), deck->getMediaSource()) << "the layers follow B at once";
    ASSERT_TRUE (show (1000.0));
    expectDrawn (fileB);

    blocks.start (1000);
    ASSERT_TRUE (playertest::pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));
    playertest::pump (ObjectReleaser<MediaSource>::releaseIntervalMs + 500);
    ASSERT_TRUE (show (4000.0)); // a scroll after the releaser ran
    expectDrawn (fileB);
    blocks.stop();
}

TEST_F (WaveformOnDeck, OnAnEmptyDeckWithNoDeviceTheTrackIsDrawnAndStillOnceTheDeviceRuns)
{
    const auto fileB = music ("b.wav", 13);
    ASSERT_TRUE (deck->open (locatorOf (fileB), true, true));
    ASSERT_FALSE (deck->isLoadedSourceAdopted());
    ASSERT_NE (deck->getMediaSource(), nullptr);
    EXPECT_EQ (waveform.getReader().getMediaSource(), deck->getMediaSource());
    ASSERT_TRUE (show (0.0));
    expectDrawn (fileB);

    blocks.start (1000);
    ASSERT_TRUE (playertest::pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));
    playertest::pump (ObjectReleaser<MediaSource>::releaseIntervalMs + 500);
    EXPECT_EQ (waveform.getReader().getMediaSource(), deck->getMediaSource());
    ASSERT_TRUE (show (3000.0));
    expectDrawn (fileB);
    blocks.stop();
}
