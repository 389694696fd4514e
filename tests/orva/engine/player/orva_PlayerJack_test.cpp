// Loading tracks onto a deck of a session that runs on a JACK server with its dummy
// driver: the formats, the reload, "Security Mode", cues and loop restored from the peak
// file a first load wrote, and the automatic first cue of analysed music.

#include "orva/engine/player/orva_Player.h"

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/orva_PropertyNames.h"

#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::Player;
using PAP = orva::PlayerAudioProcessor;
using playertest::Id;
using playertest::pump;
using playertest::pumpUntil;
using playertest::setSetting;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

class DeckOnJack : public playertest::DeckTest
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<orvatest::JackDummyServer> (rate, blockSize);
        if (server->isRunning())
            openError = orvatest::openJackDevice (orva::AudioIO::getInstance()->getAudioDeviceManager(), rate, blockSize);
    }

    static void TearDownTestSuite()
    {
        orva::AudioIO::getInstance()->getAudioDeviceManager().closeAudioDevice();
        server.reset();
    }

    // The fixture's own set-up first: a failed assertion ends SetUp, and TearDown still
    // undoes what the fixture made.
    void SetUp() override
    {
        DeckTest::SetUp();
        ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
        ASSERT_TRUE (openError.isEmpty()) << openError;
        ASSERT_NE (orva::AudioIO::getInstance()->getCurrentDevice(), nullptr);
    }

    void play() { processor().setParameter (PAP::playbackStateIndex, 0.0f); }
    void pause() { processor().setParameter (PAP::playbackStateIndex, 0.5f); }

    static double deviceBlocks() { return orva::AudioIO::getInstance()->getMillisecondCounter() * rate / (1000.0 * blockSize); }

    /** Blocks of the running device: n more have run when it returns, the messages they
        sent delivered; the deadline only a hang misses. */
    void letBlocksRun (int n)
    {
        const auto target = deviceBlocks() + n;
        ASSERT_TRUE (pumpUntil ([&] { return deviceBlocks() >= target; }, 10000 + 100 * n)) << "the device ran no " << n << " blocks";
        playertest::settle();
    }

    static inline std::unique_ptr<orvatest::JackDummyServer> server;
    static inline juce::String openError;
};

//==============================================================================
struct FormatCase
{
    const char* extension;
    double lengthTolerance;
};

class DeckOnJackFormats : public DeckOnJack, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P (DeckOnJackFormats, ATrackLoadsWithinTheWaitIsAdoptedAndPlays)
{
    const auto file = folder.getChildFile (juce::String ("track") + GetParam().extension);
    if (juce::String (GetParam().extension) == ".wav")
        ASSERT_TRUE (fixtures::writeWav (file, fixtures::makeTone (2, static_cast<int> (4.0 * rate), rate), rate));
    else
        ASSERT_TRUE (fixtures::encodeTone (file, 2, 4.0));

    // The load returns once a block of the device has taken the track. How soon after is
    // the load benchmark's figure (open to the first audible block).
    const auto began = deviceBlocks();
    ASSERT_TRUE (deck->open (locatorOf (file), false, true));
    EXPECT_TRUE (deck->isLoadedSourceAdopted()) << "the load returned before a block took the track (device blocks "
                                                << began << " to " << deviceBlocks() << ")";
    EXPECT_EQ (events.count ("mediaHasChanged"), 1);
    EXPECT_NEAR (deck->getMediaLengthInMilliseconds(), 4000.0, GetParam().lengthTolerance);
    EXPECT_FALSE (deck->isPlaying());

    play();
    letBlocksRun (40);
    EXPECT_TRUE (deck->isPlaying());
    EXPECT_GT (deck->getCurrentPositionInMilliseconds(), 200.0);
    EXPECT_TRUE (pumpUntil ([&] { return ! events.positions.empty(); }, 10000)) << "no position report came";
}

INSTANTIATE_TEST_SUITE_P (Formats, DeckOnJackFormats,
                          ::testing::Values (FormatCase { ".wav", 0.1 }, FormatCase { ".mp3", 30.0 }, FormatCase { ".flac", 0.1 }),
                          [] (const auto& info) { return juce::String (info.param.extension).substring (1).toStdString(); });

//==============================================================================
TEST_F (DeckOnJack, LoadingTheLoadedMediumAgainPausesAtTheStartWithPitchResetAndKeepsCuesAndLoop)
{
    // Cues set by hand: the analysis's first cue would replace cue 0.
    setSetting (Id::autoCue, false);
    const auto locator = locatorOf (writeTone ("again.wav", 6.0));
    ASSERT_TRUE (deck->open (locator, false, true));
    ASSERT_TRUE (deck->setCuePoint (0, 1000.0));
    ASSERT_TRUE (deck->setCuePoint (2, 4000.0));
    ASSERT_TRUE (deck->setOutLoop (0, 2000.0));
    processor().setParameter (PAP::pitchValueIndex, 0.3f);
    play();
    letBlocksRun (20);
    auto* source = deck->getMediaSource();
    events.clear();

    // Forced: "Security Mode" refuses any load on a playing deck, this one included. The
    // same track stays: nothing is handed to the device, so the load waits for no block.
    ASSERT_TRUE (deck->open (locator, true, true));
    EXPECT_EQ (deck->getMediaSource(), source) << "the same track stays";
    EXPECT_EQ (processor().getMediaSource(), source);
    EXPECT_EQ (events.count ("mediaHasChanged"), 0);
    EXPECT_FALSE (deck->isPlaying());
    EXPECT_NEAR (processor().getParameter (PAP::pitchValueIndex), 0.5f, 1e-6f);
    EXPECT_NEAR (deck->getCue (0), 1000.0, 0.5);
    EXPECT_NEAR (deck->getCue (2), 4000.0, 0.5);
    const auto loop = deck->getLoopConst (0);
    EXPECT_TRUE (loop.isValid());
    EXPECT_NEAR (loop.getRange().start, 1000.0, 0.5);

    // The transport's few samples of stop ramp aside.
    letBlocksRun (4);
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 0.0, 1.0);
}

TEST_F (DeckOnJack, SecurityModeKeepsAPlayingDecksTrackUnlessTheLoadIsForced)
{
    const auto a = locatorOf (writeTone ("playing.wav", 5.0));
    const auto b = locatorOf (writeTone ("refused.wav", 5.0));
    const auto c = locatorOf (writeTone ("accepted.wav", 5.0));
    ASSERT_TRUE (deck->open (a, false, false));
    auto* playing = deck->getMediaSource();
    play();
    letBlocksRun (10);
    ASSERT_TRUE (deck->isPlaying());

    EXPECT_FALSE (deck->open (b, false, false));
    EXPECT_EQ (deck->getMediaSource(), playing);
    EXPECT_TRUE (deck->isPlaying());

    setSetting (Id::securityMode, false);
    EXPECT_TRUE (deck->open (b, false, false)) << "without Security Mode";
    setSetting (Id::securityMode, true);
    play();
    letBlocksRun (10);

    EXPECT_TRUE (deck->open (c, true, false)) << "forced";
    EXPECT_NE (deck->getMediaSource(), playing);

    pause();
    EXPECT_TRUE (deck->open (b, false, false)) << "a paused deck accepts";

    // A text naming several media loads the first.
    EXPECT_TRUE (deck->open (a + "\n" + c, false, false));
    EXPECT_EQ (orva::mediaLocatorString + juce::String (deck->getMedia()), a);
}

//==============================================================================
struct StoredMarks
{
    const char* name;
    double loopIn, loopOut;
    double expectedIn;
};

class DeckOnJackRestore : public DeckOnJack, public ::testing::WithParamInterface<StoredMarks>
{
};

TEST_P (DeckOnJackRestore, CuesAndLoopComeBackFromThePeakFileAFirstLoadWrote)
{
    const auto& marks = GetParam();
    const auto first = locatorOf (writeTone (juce::String (marks.name) + ".wav", 6.0));
    const auto other = locatorOf (writeTone ("in-between.wav", 2.0));

    // The first load: analysed, then marked, and its peak file written.
    setSetting (Id::autoCue, false);
    ASSERT_TRUE (deck->open (first, false, true));
    waitForAnalysis();
    auto* peak = deck->getMediaSource()->getPeak();
    peak->setCuePos (0, 1500.0, true);
    peak->setCuePos (1, 700.0, true);
    peak->setCuePos (3, 2900.0, true);
    peak->setLoop (marks.loopIn, marks.loopOut);
    deck->savePeak (true);
    setSetting (Id::autoCue, true);

    ASSERT_TRUE (deck->open (other, false, true));
    events.clear();
    ASSERT_TRUE (deck->open (first, false, true));

    // The loop before the cues, in then out, not active.
    const int firstLoop = events.events.indexOf ("loopChanged 0", false, events.events.indexOf ("mediaHasChanged"));
    const int firstCue = events.events.indexOf ("cuePositionChanged 0", false, firstLoop);
    EXPECT_GE (firstLoop, 0);
    EXPECT_GT (firstCue, firstLoop) << events.events.joinIntoString (", ");

    const auto loop = deck->getLoopConst (0);
    EXPECT_EQ (loop.isValid(), marks.loopOut >= 0.0);
    EXPECT_TRUE (loop.isInSet());
    EXPECT_FALSE (loop.isActive());
    EXPECT_NEAR (loop.getIn(), marks.expectedIn, 0.5);
    if (loop.isValid())
        EXPECT_NEAR (loop.getOut(), marks.loopOut, 0.5);

    EXPECT_NEAR (deck->getCue (0), 1500.0, 0.5);
    EXPECT_NEAR (deck->getCue (1), 700.0, 0.5);
    EXPECT_NEAR (deck->getCue (3), 2900.0, 0.5);
    for (int cue : { 0, 1, 3 })
    {
        bool told = false;
        for (const auto& c : events.cues)
            told = told || (c.cue == cue && c.set && std::abs (c.ms - deck->getCue (cue)) < 0.5);
        EXPECT_TRUE (told) << cue;
    }

    letBlocksRun (4);
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 1500.0, 15.0) << "the deck stands at cue 0";

    // Restored cues keep Auto Cue off when the analysis messages come.
    EXPECT_TRUE (pumpUntil ([&] { return deck->hasHandledAnalysis(); }, 30000)) << "the analysis messages never came";
    playertest::settle();
    EXPECT_NEAR (deck->getCue (0), 1500.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P (Marks, DeckOnJackRestore,
                          ::testing::Values (StoredMarks { "complete", 1000.0, 2500.0, 1000.0 },
                                             // Cue 0 moves the in point of a loop that has no out point.
                                             StoredMarks { "incomplete", 800.0, -1.0, 1500.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (DeckOnJack, AutoCuePutsCueZeroOnTheFirstBeatAndMovesADeckStandingAtTheStart)
{
    // Drums at 120 BPM whose first beat sounds 250 ms in.
    analysis::MusicStyle style;
    style.seconds = 16.0;
    const auto track = analysis::renderMusicAfterSilence (style, static_cast<int> (0.25 * rate));

    const auto file = folder.getChildFile ("first-beat.wav");
    ASSERT_TRUE (fixtures::writeWav (file, track, rate));
    const auto locator = locatorOf (file);
    const int id = locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue();
    collection->setPropertyValue (id, orva::PropertyNames::bpm, {});

    ASSERT_TRUE (deck->open (locator, false, true));
    waitForAnalysis();

    auto* source = deck->getMediaSource();
    EXPECT_NEAR (deck->getCue (0), source->getFirstBeatLocation(), 0.5);
    EXPECT_NEAR (deck->getCue (0), 250.0, 4 * source->getPeakGrainSizeInMs());
    letBlocksRun (4);
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), deck->getCue (0), 15.0);

    // The tempo reached the collection as the track's own.
    const double stored = collection->getMediaProperties (id)->getPropertyValue (orva::PropertyNames::bpm).getDoubleValue();
    EXPECT_NEAR (stored, source->getBpm(), 0.005 + 1e-9);
    EXPECT_GT (stored, 0.0);
    EXPECT_GT (events.count ("bpmChanged"), 0);
    EXPECT_GT (events.count ("peakBufferChanged"), 0);
}

TEST_F (DeckOnJack, AutoCueLeavesADeckThatAlreadyMovedWhereItIs)
{
    analysis::MusicStyle style;
    style.seconds = 30.0;
    const auto file = folder.getChildFile ("moved.wav");
    ASSERT_TRUE (fixtures::writeWav (file, analysis::renderMusic (style), rate));

    ASSERT_TRUE (deck->open (locatorOf (file), false, true));
    deck->seekTo (5000.0, false, false);
    waitForAnalysis();
    letBlocksRun (4);
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 5000.0, 15.0);
    EXPECT_NEAR (deck->getCue (0), deck->getMediaSource()->getFirstBeatLocation(), 0.5);
}
} // namespace
