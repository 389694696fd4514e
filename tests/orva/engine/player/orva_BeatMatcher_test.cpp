#include "orva/engine/player/orva_BeatMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using namespace orva;
using playertest::Id;
using playertest::pumpUntil;

struct WindowLog : BeatMatcherListener
{
    void analysisWindowChanged (const Player* deck, bool centred, double width) override
    {
        calls.push_back ({ deck, centred, width });
    }

    struct Call { const Player* deck; bool centred; double width; };
    std::vector<Call> calls;
};

class BeatMatcherTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        deckA = &session->getPlayer (0);
        deckB = &session->getPlayer (1);
        matcher = &session->getBeatMatcher();
        // Both decks in hybrid mode, as the deck panels start them: a tempo near the
        // track's own is time-stretched, and what the stretch stage holds ahead of the
        // output must show neither in the positions nor in where a seek lands.
        for (auto* d : { deckA, deckB })
            ASSERT_TRUE (pumpUntil ([d] { return d->getPlayerAudioProcessor()->getWarpingSource().getWarpingMode()
                                                 == WarpingAudioSource::hybrid; }, 10000))
                << "the deck's start-up pitch mode applied";
        blocks.start();
    }

    /** Generated music at a tempo with its first beat `offsetMs` in, encoded by flac. */
    juce::File writeMusic (const juce::String& name, double bpm, double offsetMs, double seconds = 20.0)
    {
        analysis::MusicStyle style;
        style.bpm = bpm;
        style.seconds = seconds;
        style.seed = (int) bpm;
        const auto audio = analysis::renderMusicAfterSilence (style, (int) std::lround (offsetMs * style.sampleRate / 1000.0));

        const auto wav = folder.getChildFile (name + ".wav");
        const auto flac = folder.getChildFile (name + ".flac");
        EXPECT_TRUE (fixtures::writeWav (wav, audio, style.sampleRate));
        EXPECT_EQ (fixtures::runTool ({ "flac", "--silent", "-f", "-o", flac.getFullPathName(), wav.getFullPathName() }), 0);
        return flac;
    }

    void loadAndAnalyse (Player& player, const juce::File& file)
    {
        ASSERT_TRUE (player.open (locatorOf (file), false, true));
        ASSERT_TRUE (pumpUntil ([&] { return player.getMediaSource() != nullptr && player.getMediaSource()->isPeakComplete()
                                             && player.getBpmAt (1.0f) > 0.0; }, 60000));
        // The matcher hears the finished envelope from the deck's later notices.
        const int side = &player == deckA ? 0 : 1;
        ASSERT_TRUE (pumpUntil ([&] { return matcher->getPeakBuffer (side) != nullptr && matcher->getAnalysisProgress (side) >= 1.0f; }, 10000))
            << "the whole envelope reached the matcher";
    }

    void loadBoth()
    {
        loadAndAnalyse (*deckA, writeMusic ("a128", 128.0, offsetA));
        loadAndAnalyse (*deckB, writeMusic ("b120", 120.0, offsetB));
    }

    double speedOf (Player& p) { return p.getPlayerAudioProcessor()->getActualSpeedValue(); }

    bool settle (Player& p, double speed)
    {
        return pumpUntil ([&] { return std::abs (speedOf (p) - speed) < 1.0e-6; }, 5000);
    }

    /** Until the audio thread has taken both decks' pending seeks and finished the block
        that moves them (the slot empties before the position is set). */
    bool seeksLanded()
    {
        double ignored = 0.0;
        return pumpUntil ([&] { return ! deckA->getPlayerAudioProcessor()->getPendingSeekPosition (ignored)
                                       && ! deckB->getPlayerAudioProcessor()->getPendingSeekPosition (ignored); }, 10000)
               && blocks.waitForBlocks (1, 10000);
    }

    /** The real-time distance in ms between the beats of the two paused decks. */
    double beatOffsetMs()
    {
        const double beatA = 60000.0 / 128.0, beatB = 60000.0 / 120.0;
        const double phaseA = std::fmod (deckA->getCurrentPositionInMilliseconds() - offsetA + 100 * beatA, beatA) / speedOf (*deckA);
        const double phaseB = std::fmod (deckB->getCurrentPositionInMilliseconds() - offsetB + 100 * beatB, beatB) / speedOf (*deckB);
        const double period = beatA / speedOf (*deckA);
        double d = std::fmod (phaseA - phaseB + 10 * period, period);
        return d > period / 2 ? d - period : d;
    }

    const double offsetA = 80.0, offsetB = 210.0;
    Player* deckA = nullptr;
    Player* deckB = nullptr;
    BeatMatcher* matcher = nullptr;
};

TEST_F (BeatMatcherTest, TempoSyncGivesTheFollowerTheLeadersTempoOnceBothEnvelopesAreKnown)
{
    EXPECT_EQ (matcher->getMethodUsed(), BeatMatching::correlationWithComb); // as the session sets it
    loadBoth();

    // A synchroniser that has seen no envelope changes nothing, not even the tempo.
    {
        BeatMatcher fresh (deckA, deckB);
        fresh.matchWithA (true);
        playertest::pump (100);
        EXPECT_DOUBLE_EQ (speedOf (*deckB), 1.0);
    }

    const auto expected = deckA->getBpm() / deckB->getBpmAt (1.0f);
    matcher->matchWithA (true);
    ASSERT_TRUE (settle (*deckB, expected)) << speedOf (*deckB) << " vs " << expected;
    EXPECT_NEAR (speedOf (*deckB), expected, 1.0e-6);
    // The deck's tempo is what its processor writes at each block, so the new speed
    // shows there from the first block begun after it.
    ASSERT_TRUE (blocks.waitForBlocks (2, 10000)) << "two blocks after the new tempo";
    EXPECT_NEAR (deckB->getBpm(), deckA->getBpm(), 0.05);
    EXPECT_EQ (matcher->getMethodUsed(), BeatMatching::maximum); // setting 11's default

    // A new track on B forgets B's envelope until B delivers one again.
    ASSERT_TRUE (deckB->open (locatorOf (writeMusic ("b100", 100.0, 0.0, 12.0)), false, true));
    const auto before = speedOf (*deckB);
    matcher->matchWithB (true);
    EXPECT_DOUBLE_EQ (speedOf (*deckA), 1.0);
    EXPECT_DOUBLE_EQ (speedOf (*deckB), before);
}

TEST_F (BeatMatcherTest, CorrelationMethodsSyncTempoAndPlayStateButNeverSeek)
{
    loadBoth();

    for (int method : { 0, 1 })
    {
        SCOPED_TRACE (method);
        playertest::setSetting (Id::beatSyncMode, PropertyValue (method));
        deckA->seekTo (3000.0, false, false);
        deckB->seekTo (5123.0, false, false);
        ASSERT_TRUE (seeksLanded()) << "the audio thread carried out the seeks";
        const auto positionB = deckB->getCurrentPositionInMilliseconds();
        EXPECT_NEAR (positionB, 5123.0, 0.05); // a seek lands where it was asked to

        matcher->matchWithA (false);
        const auto expected = deckA->getBpm() / deckB->getBpmAt (1.0f);
        EXPECT_TRUE (settle (*deckB, expected)) << "the follower's new speed applied: " << speedOf (*deckB) << " vs " << expected;
        EXPECT_EQ (matcher->getMethodUsed(), method);
        EXPECT_DOUBLE_EQ (deckB->getCurrentPositionInMilliseconds(), positionB);
        EXPECT_NEAR (speedOf (*deckB), deckA->getBpm() / deckB->getBpmAt (1.0f), 1.0e-6);
    }

    // The follower starts with the leader.
    deckA->play();
    ASSERT_TRUE (pumpUntil ([&] { return deckA->isPlaying(); }, 10000)) << "the leader playing";
    matcher->matchWithA (false);
    EXPECT_TRUE (deckB->isPlaying());
    deckA->pause();
    deckB->pause();
}

TEST_F (BeatMatcherTest, FullMatchWithMaximumLinesUpTheBeats)
{
    loadBoth();
    playertest::setSetting (Id::beatSyncMode, PropertyValue (2));
    juce::Random random (20261217);

    for (int round = 0; round < 4; ++round)
    {
        deckA->seekTo (2000.0 + random.nextDouble() * 12000.0, false, false);
        deckB->seekTo (2000.0 + random.nextDouble() * 12000.0, false, false);
        ASSERT_TRUE (seeksLanded()) << "the audio thread carried out the seeks";

        const auto start = juce::Time::getMillisecondCounterHiRes();
        matcher->matchWithA (false);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        ASSERT_TRUE (seeksLanded()) << "the audio thread carried out the matcher's seeks";

        std::cout << "[ report ] round " << round << ": beat offset " << beatOffsetMs()
                  << " ms (target 10 ms or less), request " << elapsed << " ms\n";
        EXPECT_LE (std::abs (beatOffsetMs()), 10.0);
        // The tries refine on the positions their seeks lead to: what is left to move
        // is within a grain.
        const auto residual = matcher->match (deckA, deckB, BeatMatching::maximum);
        std::cout << "[ report ] residual " << residual << " ms\n";
        EXPECT_LE (std::abs (residual), MediaSource::getDefaultPeakGrainSizeInMs());
        EXPECT_FALSE (deckB->isPlaying());
        EXPECT_LT (deckB->getCurrentPositionInMilliseconds(), deckB->getMediaLengthInMilliseconds());
    }
}

TEST_F (BeatMatcherTest, AnalysisWindowsUseTheTracksGrainOrFiveMs)
{
    WindowLog log;
    matcher->addListener (&log);
    playertest::setSetting (Id::beatSyncMode, PropertyValue (1));

    // No track, method 1: the reference's tempo is unknown, nothing is told.
    EXPECT_FALSE (matcher->updateAnalysisWindows (true));
    EXPECT_TRUE (log.calls.empty());

    playertest::setSetting (Id::beatSyncMode, PropertyValue (2));
    EXPECT_FALSE (matcher->updateAnalysisWindows (true));
    ASSERT_EQ (log.calls.size(), 2u);
    EXPECT_EQ (log.calls[0].deck, deckA);
    EXPECT_EQ (log.calls[1].deck, deckB);
    EXPECT_TRUE (log.calls[0].centred && log.calls[1].centred);

    loadBoth();
    log.calls.clear();
    EXPECT_TRUE (matcher->updateAnalysisWindows (false));
    ASSERT_EQ (log.calls.size(), 2u);
    EXPECT_GT (log.calls[0].width, 0.0);
    EXPECT_GT (log.calls[1].width, 0.0);
    EXPECT_FALSE (matcher->isReferenceA());
    EXPECT_DOUBLE_EQ (matcher->getPeakGrainSizeInMs (1), MediaSource::getDefaultPeakGrainSizeInMs());
    EXPECT_EQ (matcher->getPeakGrainSizeInMs (2), 0.0);
    matcher->removeListener (&log);
}
} // namespace
