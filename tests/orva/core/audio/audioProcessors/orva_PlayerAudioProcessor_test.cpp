/*
 * Drives a complete deck without an audio device: tests write parameters, run processBlock() by
 * hand and read back state, position and samples. Parameter writes act on the state machine at
 * once, while speed, tempo, seeks and a newly set media source take effect in the next block, so
 * many tests run a block before they check. Tracks are generated, either constant or a ramp whose
 * sample value equals the normalised position, which lets the output tell where the deck reads.
 * Notifications raised on another thread and deletions of replaced sources need the message loop
 * to run.
 */
#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"

#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "orva/engine/main/orva_AudioIO.h"

#include <gtest/gtest.h>

#include "support/MediaSourceFixtures.h"

#include <cmath>
#include <deque>
#include <thread>
#include <map>
#include <vector>

namespace
{
using Player = orva::PlayerAudioProcessor;

/** The hand-over takes AudioIO's lock, which brings up the device owner; it goes with
    the framework still running. */
class AudioIOEnvironment : public testing::Environment
{
public:
    void TearDown() override { orva::AudioIO::deleteInstance(); }
};

// googletest takes ownership of the environment. The initializer runs before main(), so the
// environment is registered before the tests start.
const auto* const environment = testing::AddGlobalTestEnvironment (new AudioIOEnvironment);

constexpr double sampleRate = 44100.0;
// One block lasts 512 / 44100 s, about 11.6 ms, the unit behind the positions and hand movements
// computed below.
constexpr int blockSize = 512;

/** Remembers every parameter notification: index, value and whether it came on the
    message thread. */
class NotificationLog : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        entries.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int countFor (int index) const
    {
        int count = 0;
        for (const auto& entry : entries)
            count += entry.index == index ? 1 : 0;
        return count;
    }

    struct Entry
    {
        int index;
        float value;
    };

    std::vector<Entry> entries;
};

/** A track of constant samples (the value rises with the sample index when ramp is
    set), so the deck's output tells where it reads. */
juce::AudioSampleBuffer makeTrack (int numSamples, bool ramp = false)
{
    juce::AudioSampleBuffer track (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // In a ramp of 441000 samples, sample 220500 holds 0.5, so an output of 0.5 means the deck
        // reads at 5 s.
        const float value = ramp ? static_cast<float> (i) / static_cast<float> (numSamples) : 0.5f;
        track.setSample (0, i, value);
        track.setSample (1, i, value);
    }

    return track;
}

/** A reader chain over a generated track. */
orva::ExtendedAudioFormatReader* makeTrackChain (int numSamples, bool ramp = false)
{
    return decktest::makeChain (new decktest::BufferReader (makeTrack (numSamples, ramp), sampleRate));
}

/** A media source whose deletion is logged, with the thread it happened on. */
class LoggedMediaSource : public orva::MediaSource
{
public:
    // The default length of 441000 samples is 10 s at the test rate, which makes a normalised
    // position of 0.1 equal to 1000 ms. Either log may be null, and that record is then left out.
    LoggedMediaSource (int idToUse, std::vector<int>* logToUse, std::vector<bool>* threadsToUse, int numSamples = 441000)
        : orva::MediaSource (orva::MediaReference(), makeTrackChain (numSamples)),
          id (idToUse), log (logToUse), threads (threadsToUse)
    {
    }

    ~LoggedMediaSource() override
    {
        if (log != nullptr)
            log->push_back (id);
        if (threads != nullptr)
            threads->push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    int id;
    std::vector<int>* log;
    std::vector<bool>* threads;
};

// A prepared deck with a listener attached. Blocks run on the test's own thread, so the order of
// parameter writes and blocks is exactly the order in the test body.
class PlayerTest : public testing::Test
{
protected:
    PlayerTest()
    {
        player.addListener (&notifications);
        player.prepareToPlay (sampleRate, blockSize);
        // Resampling at speed 1 passes the track frame for frame, with no stretch latency.
        player.setParameter (player.pitchModeIndex, 0.0f);
    }

    // The log is declared after the player and is destroyed first, so it has to be detached here,
    // while both are alive.
    ~PlayerTest() override { player.removeListener (&notifications); }

    // Leaves the deck with the source adopted and paused. The order matters: setMediaSource() only
    // hands the source over, the wait lets its audio be buffered, and the block that follows is
    // what makes it current.
    orva::MediaSource* load (int numSamples = 441000, bool ramp = false)
    {
        tracks.push_back (makeTrack (numSamples, ramp));
        auto* source = decktest::makeMediaSource (tracks.back(), sampleRate);
        player.setMediaSource (source);
        EXPECT_TRUE (source->waitForBufferedAudio (0, 16384, 5000));
        runBlock();
        return source;
    }

    juce::AudioSampleBuffer runBlock (int numSamples = blockSize)
    {
        juce::AudioSampleBuffer buffer (2, numSamples);
        // A new buffer's contents are not initialised, so it is cleared to keep leftovers out of
        // the measured output.
        buffer.clear();
        juce::MidiBuffer midi;
        player.processBlock (buffer, midi);
        return buffer;
    }

    float value (int index) { return player.getParameter (index); }

    /** The time-stretch stage stays in the chain at any speed and holds a few thousand
        samples; the last of these blocks is well past what it held. */
    juce::AudioSampleBuffer runBlocksPastTheStretcher()
    {
        // Runs 8192 / 512 = 16 blocks and returns the 17th, so its first sample comes 8192 samples
        // after the call.
        for (int i = 0; i < 8192 / blockSize; ++i)
            runBlock();
        return runBlock();
    }

    // A deque keeps every track where its source refers to it.
    std::deque<juce::AudioSampleBuffer> tracks;
    Player player;
    NotificationLog notifications;
};

float peak (const juce::AudioSampleBuffer& buffer) { return buffer.getMagnitude (0, buffer.getNumSamples()); }

//==============================================================================
TEST_F (PlayerTest, AFreshDeckHasItsTwentyParametersInOrderWithTheirDefaults)
{
    const char* names[] = { "Pitch Mode", "Pitch Range", "Pitch Value", "Vinyl Mode", "Legato Mode", "BPM",
                            "Cue State", "Playback State", "Bend State", "Cue Point", "Locator 1", "Locator 2",
                            "Locator 3", "Locator 1 set", "Locator 2 set", "Locator 3 set", "Pitch State",
                            "Pitch Bend", "Resultant Pitch", "Reverse Mode" };

    // A deck of its own, because the fixture has already changed the pitch mode and prepared its
    // player.
    Player fresh;
    ASSERT_EQ (fresh.getNumParameters(), 20);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (fresh.getParameterName (i), names[i]) << i;

    // Ties each index member to its position in the name list above. Inserting a parameter
    // anywhere but at the end shifts the ones after it and fails here.
    const std::vector<int> indices { fresh.pitchModeIndex, fresh.pitchRangeIndex, fresh.pitchValueIndex, fresh.vinylModeIndex,
                                     fresh.legatoModeIndex, fresh.bpmIndex, fresh.cueStateIndex, fresh.playbackStateIndex,
                                     fresh.bendStateIndex, fresh.cuePointIndex, fresh.locator1Index, fresh.locator2Index,
                                     fresh.locator3Index, fresh.locator1SetIndex, fresh.locator2SetIndex, fresh.locator3SetIndex,
                                     fresh.pitchStateIndex, fresh.pitchBendIndex, fresh.resultantPitchIndex, fresh.reverseModeIndex };
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (indices[static_cast<size_t> (i)], i);

    EXPECT_EQ (fresh.getParameter (fresh.pitchValueIndex), 0.5f);
    EXPECT_EQ (fresh.getParameter (fresh.resultantPitchIndex), 0.5f);
    // The playback state is a code divided by 2: 0 is playing, 0.5 paused and 1 playing from the
    // cue point.
    EXPECT_EQ (fresh.getParameter (fresh.playbackStateIndex), 0.5f);
    EXPECT_EQ (fresh.getParameter (fresh.vinylModeIndex), 1.0f);
    EXPECT_EQ (fresh.getParameter (fresh.pitchBendIndex), 0.5f);
    EXPECT_EQ (fresh.getParameter (fresh.bpmIndex), 0.0f);
    EXPECT_EQ (fresh.getActualSpeedValue(), 1.0);
    EXPECT_EQ (fresh.getActivePitchRangeId(), Player::pitchRange4);
    EXPECT_FALSE (fresh.isPlaying());
    // The vinyl switch is inverted: its parameter defaults to 1, and that means off.
    EXPECT_FALSE (fresh.isVinylModeOn());
    EXPECT_TRUE (fresh.isCumulativePitchBend());
    EXPECT_EQ (fresh.getName(), "player");
    EXPECT_EQ (fresh.getTotalNumInputChannels(), 0);
    EXPECT_EQ (fresh.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (fresh.isOutputChannelStereoPair (0));
    EXPECT_FALSE (fresh.isOutputChannelStereoPair (1));
    EXPECT_FALSE (fresh.isInputChannelStereoPair (0));
    EXPECT_EQ (fresh.getMedia(), 0);
    EXPECT_EQ (fresh.getPeakGrainSizeInMs(), 5.0);
}

// A parameter value, the factor that spreads it over the codes, and the integer code expected.
struct DecodeCase
{
    float value;
    float factor;
    int code;
};

class PlayerDecodeTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P (PlayerDecodeTest, CodesAreTruncatedProducts)
{
    EXPECT_EQ (Player::decode (GetParam().value, GetParam().factor), GetParam().code);
}

// The product is cut towards zero: 0.3 * 5 = 1.5 gives 1, and -0.3 * 2 = -0.6 gives 0 where
// rounding down would give -1. The cases in sixths and sevenths check that a code survives its
// trip through a float, since a product just below the whole number would lose one.
INSTANTIATE_TEST_SUITE_P (PlayerAudioProcessor, PlayerDecodeTest,
                          testing::Values (DecodeCase { 0.3f, 5.0f, 1 }, DecodeCase { 1.0f, 5.0f, 5 },
                                           DecodeCase { 1.0f / 6.0f, 6.0f, 1 }, DecodeCase { 2.0f / 6.0f, 6.0f, 2 },
                                           DecodeCase { 5.0f / 7.0f, 7.0f, 5 }, DecodeCase { 0.74f, 2.0f, 1 },
                                           DecodeCase { -0.3f, 2.0f, 0 }, DecodeCase { 0.5f, 1.0f, 0 }));

TEST (PlayerDecode, ValuesThatCannotBeDecodedGiveNoValidCode)
{
    // Neither value can be represented as an int, and C++ leaves such a conversion undefined, so
    // decode() has to settle these before converting. The test asks only for a number far below
    // the valid codes.
    EXPECT_LT (Player::decode (std::nanf (""), 2.0f), -1000);
    EXPECT_LT (Player::decode (1.0e30f, 2.0f), -1000);
}

TEST (PlayerSpeed, FormulasOfTheFaderAndTheBend)
{
    const Player::PitchRangeBounds range8 { 0.92f, 1.08f };
    // The fader runs downwards: 0 is the fastest speed and 1 the slowest. At 0.25 the speed is
    // 1.08 - 0.25 * 0.16 = 1.04.
    EXPECT_FLOAT_EQ (Player::getPitchSpeed (0.25f, range8), 1.04f);
    EXPECT_FLOAT_EQ (Player::getPitchSpeed (0.5f, range8), 1.0f);
    EXPECT_FLOAT_EQ (Player::getPitchSpeed (0.0f, range8), 1.08f);
    EXPECT_FLOAT_EQ (Player::getPitchSpeed (1.0f, range8), 0.92f);
    // A stored bend of 0.52 means 2 * 0.52 - 1 = 0.04, which is added to the fader's 1.04.
    EXPECT_FLOAT_EQ (Player::getActualSpeed (0.25f, 0.52f, range8), 1.08f);
    EXPECT_EQ (Player::getResultantPitch (Player::getActualSpeed (0.25f, 0.52f, range8), range8), 0.0f);
    // 0.5 is slower than the range's low end of 0.92, so the resultant pitch stops at 1 instead of
    // going beyond it.
    EXPECT_EQ (Player::getResultantPitch (0.5f, range8), 1.0f);
    EXPECT_NEAR (Player::getResultantPitch (1.04f, range8), 0.25f, 1e-6f);
    EXPECT_NEAR (Player::getPitchValueForSpeed (1.04f, range8), 0.25f, 1e-6f);

    // A full bend down at the bottom of the widest range stops the deck, never reverses it.
    EXPECT_EQ (Player::getActualSpeed (1.0f, 0.0f, { 0.0f, 2.0f }), 0.0f);
}

TEST (PlayerSpeed, ScratchGlidesAreWholeBlocksOfAtLeastTheMinimum)
{
    // A minimum of 1024 samples needs two blocks of 768, which is 1536 samples or 34.83 ms. An
    // exact multiple gains no extra block, while one sample over, 1025 with blocks of 512, takes a
    // third.
    EXPECT_EQ (Player::getScratchGlideSamples (1024, 768), 1536);
    EXPECT_DOUBLE_EQ (Player::getScratchGlideTimeMs (1024, 768, 44100.0), 34.829931972789115);
    EXPECT_EQ (Player::getScratchGlideSamples (1536, 512), 1536);
    EXPECT_EQ (Player::getScratchGlideSamples (100, 512), 512);
    EXPECT_EQ (Player::getScratchGlideSamples (1025, 512), 1536);
}

TEST_F (PlayerTest, PitchRangesAndTheirLookUp)
{
    const float deltas[] = { 0.04f, 0.06f, 0.08f, 0.16f, 0.32f, 1.0f };
    for (int id = 0; id < Player::numPitchRanges; ++id)
        EXPECT_EQ (player.getPitchRangeDelta (static_cast<Player::PitchRange> (id)), deltas[id]);

    // Picks the narrowest range that reaches the speed: 1.05 misses 4 % and gets 6 %, 1.04 just
    // fits 4 %, and 2.5 is beyond them all and gets the widest.
    EXPECT_EQ (player.getFirstPitchRangeIdFor (1.05f), 1);
    EXPECT_EQ (player.getFirstPitchRangeIdFor (1.04f), 0);
    EXPECT_EQ (player.getFirstPitchRangeIdFor (2.5f), 5);

    // 0.3 * 5 = 1.5 is cut to code 1, the 6 % range.
    player.setParameter (player.pitchRangeIndex, 0.3f);
    EXPECT_EQ (player.getActivePitchRangeId(), 1);
    EXPECT_FLOAT_EQ (player.getActivePitchRange().low, 0.94f);
    EXPECT_FLOAT_EQ (player.getActivePitchRange().high, 1.06f);
    player.setParameter (player.pitchRangeIndex, 1.0f);
    EXPECT_EQ (player.getActivePitchRangeId(), 5);
}

TEST_F (PlayerTest, PitchAndBendGiveTheActualSpeedAndTheResultantPitchAtTheNextBlock)
{
    player.setParameter (player.pitchRangeIndex, 0.4f); // +-8 %
    player.setParameter (player.pitchValueIndex, 0.25f);
    runBlock();
    EXPECT_NEAR (player.getActualSpeedValue(), 1.04, 1e-6);
    EXPECT_NEAR (value (player.resultantPitchIndex), 0.25f, 1e-6f);

    // This deck is in cumulative mode with no bend in force, so the write adds 0.04 to zero and is
    // stored as given. Together with the fader's 1.04 the speed becomes 1.08, the top of the
    // range, hence the resultant pitch of 0.
    player.setParameter (player.pitchBendIndex, 0.52f);
    EXPECT_FLOAT_EQ (value (player.pitchBendIndex), 0.52f);
    // Drops what the setup announced, so the count below covers only the next block.
    notifications.entries.clear();
    runBlock();
    EXPECT_NEAR (player.getActualSpeedValue(), 1.08, 1e-6);
    EXPECT_EQ (value (player.resultantPitchIndex), 0.0f);
    EXPECT_NEAR (player.getWarpingSource().getTargetSpeed(), 1.08f, 1e-6);

    // "Resultant Pitch" reaches the listeners on the message thread, once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (notifications.countFor (player.resultantPitchIndex), 1);
    EXPECT_EQ (notifications.entries.back().value, 0.0f);
}

TEST_F (PlayerTest, TheTempoIsTheMediaTempoAtTheActualSpeedOverAThousand)
{
    auto* source = load();
    // The parameter holds tempo times speed over a thousand: 128 * 1 / 1000 = 0.128. getBpmAt()
    // takes a speed of its own, so 2 gives 256.
    source->setBpm (128.0);
    runBlock();
    EXPECT_FLOAT_EQ (value (player.bpmIndex), 0.128f);
    EXPECT_DOUBLE_EQ (player.getMediaSourceBpm(), 128.0);
    EXPECT_DOUBLE_EQ (player.getBpmAt (2.0f), 256.0);

    // Written on every block, announced only when it moves.
    notifications.entries.clear();
    runBlock();
    runBlock();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (notifications.countFor (player.bpmIndex), 0);
    source->setBpm (130.0);
    // Two blocks run after the change, and still one notification is expected: the second block
    // computes the same value.
    runBlock();
    runBlock();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (notifications.countFor (player.bpmIndex), 1);

    player.setMediaSource (nullptr);
    runBlock();
    EXPECT_EQ (value (player.bpmIndex), 0.0f);
}

//==============================================================================
TEST_F (PlayerTest, PlayAndPauseFollowTheStateMachineAndRepeatsDoNothing)
{
    load();

    notifications.entries.clear();
    // The deck is already paused, so this repeat must not reach the listeners.
    player.setParameter (player.playbackStateIndex, 0.5f);
    EXPECT_TRUE (notifications.entries.empty());

    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_TRUE (player.getMediaSource()->isPlaying());

    notifications.entries.clear();
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_TRUE (notifications.entries.empty());

    // playingFromCue is reached only by play while cueing.
    player.setParameter (player.playbackStateIndex, 1.0f);
    EXPECT_EQ (value (player.playbackStateIndex), 0.0f);

    player.setParameter (player.playbackStateIndex, 0.5f);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_FALSE (player.getMediaSource()->isPlaying());
    // Pausing with media loaded sets the cue state to 1, which is cueSet; 0 is no cue and 0.5 is
    // cueing.
    EXPECT_EQ (value (player.cueStateIndex), 1.0f);
}

TEST_F (PlayerTest, WithoutMediaPlayDoesNothingAndPauseClearsTheCue)
{
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_FALSE (player.isPlaying());

    load();
    player.setParameter (player.playbackStateIndex, 0.0f);
    // The deck was playing when its media was taken away. A pause now gives cue state 0, where the
    // same pause with media gives 1, because there is no position to cue.
    player.setMediaSource (nullptr);
    runBlock();
    ASSERT_EQ (player.getMediaSource(), nullptr);
    EXPECT_EQ (player.getMediaLengthInMilliseconds(), 0.0);

    player.setParameter (player.playbackStateIndex, 0.5f);
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);
}

TEST_F (PlayerTest, HoldingCueThenPlayThenReleasingKeepsPlayingFromTheCuePoint)
{
    load (441000, true);
    // 0.5 of a 10 s track is 5 s, where the ramp also has the value 0.5.
    player.setParameter (player.cuePointIndex, 0.5f);
    ASSERT_EQ (value (player.cueStateIndex), 0.0f);

    player.setParameter (player.cueStateIndex, 0.5f);
    EXPECT_TRUE (player.isCueing());
    EXPECT_EQ (value (player.playbackStateIndex), 0.5f);

    auto block = runBlocksPastTheStretcher();
    // Sounding from the cue point (the ramp's middle) while reporting itself paused.
    EXPECT_GT (block.getSample (0, 100), 0.5f);
    // At most 8192 + 100 samples have passed since the cue point, about 0.019 of the track, so the
    // sample stays below 0.53.
    EXPECT_LT (block.getSample (0, 100), 0.53f);
    EXPECT_TRUE (player.getMediaSource()->isPlaying());
    EXPECT_EQ (value (player.playbackStateIndex), 0.5f);

    // Play while cue is held gives playingFromCue. Releasing cue then turns that into plain
    // playing instead of jumping back.
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_EQ (value (player.playbackStateIndex), 1.0f);

    player.setParameter (player.cueStateIndex, 0.0f);
    EXPECT_EQ (value (player.playbackStateIndex), 0.0f);
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);

    block = runBlocksPastTheStretcher();
    EXPECT_GT (block.getSample (0, 100), 0.5f);
    EXPECT_TRUE (player.isPlaying());
}

TEST_F (PlayerTest, ReleasingCueWithoutPlayReturnsToTheCuePointPaused)
{
    load (441000, true);
    // 0.25 of 10 s is the 2500 ms expected below.
    player.setParameter (player.cuePointIndex, 0.25f);
    player.setParameter (player.cueStateIndex, 0.5f);
    runBlock();
    runBlock();

    player.setParameter (player.cueStateIndex, 0.0f);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);

    runBlock();
    // The stopping block fades out from the cue point, so the deck rests at most a block past it.
    EXPECT_NEAR (player.getCurrentPositionInMilliseconds(), 2500.0, blockSize * 1000.0 / sampleRate);
    EXPECT_GE (player.getCurrentPositionInMilliseconds(), 2500.0 - 0.05);
    EXPECT_FALSE (player.getMediaSource()->isPlaying());
}

TEST_F (PlayerTest, SettingTheCuePointWhileCueSetClearsTheCueState)
{
    load();
    player.setParameter (player.playbackStateIndex, 0.0f);
    runBlock();
    player.setParameter (player.playbackStateIndex, 0.5f);
    ASSERT_EQ (value (player.cueStateIndex), 1.0f);

    // A cue point of -1 asks for the current position. The deck stores that position divided by
    // the track length, 10000 ms here, not the -1.
    player.setParameter (player.cuePointIndex, -1.0f);
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);
    EXPECT_NEAR (value (player.cuePointIndex), player.getCurrentPositionInMilliseconds() / 10000.0, 1e-6);
}

TEST_F (PlayerTest, TheCuePointAtTheCurrentPositionWhileStutteringIsTheStutterStart)
{
    load();
    player.seekTo (3000.0);
    runBlock();
    player.startStuttering();
    EXPECT_TRUE (player.isStuttering());
    // Four blocks of normal playback would move the deck by about 46 ms. While stuttering it goes
    // on reporting the start of the segment, and that is what the cue point takes: 3000 / 10000 =
    // 0.3.
    for (int i = 0; i < 4; ++i)
        runBlock();

    EXPECT_EQ (player.getCurrentPositionInMilliseconds(), 3000.0);
    player.setParameter (player.cuePointIndex, -1.0f);
    EXPECT_FLOAT_EQ (value (player.cuePointIndex), 0.3f);

    player.stopStuttering();
    EXPECT_FALSE (player.isStuttering());
    // The deck was paused when the stutter began, so ending it must stop the source too.
    EXPECT_FALSE (player.getMediaSource()->isPlaying());
}

// startBend is the signed bend from -1 to 1, while expectedPitchBend is the stored parameter, (1 +
// bend) / 2. The commands are codes that the test divides by 6.
struct BendCase
{
    bool cumulative;
    float startBend;
    std::vector<int> commands;
    float expectedPitchBend;
    float expectedBendState;
};

class PlayerBendTest : public testing::TestWithParam<BendCase>
{
};

TEST_P (PlayerBendTest, BendCommandsMoveThePitchBend)
{
    const auto& c = GetParam();
    Player player;
    // Cumulative mode would add the start value to the bend in force, so it is off while the start
    // bend is set and switched to the tested mode afterwards.
    player.setCumulativePicthBend (false);
    player.setParameter (player.pitchBendIndex, (1.0f + c.startBend) / 2.0f);
    player.setCumulativePicthBend (c.cumulative);

    for (int command : c.commands)
        player.setParameter (player.bendStateIndex, static_cast<float> (command) / 6.0f);

    EXPECT_FLOAT_EQ (player.getParameter (player.pitchBendIndex), c.expectedPitchBend);
    EXPECT_FLOAT_EQ (player.getParameter (player.bendStateIndex), c.expectedBendState);
}

// Codes 1 and 2 bend by 0.001 up and down in cumulative mode, 3 and 4 by 0.08, limited to -1 and
// 1: -0.95 - 0.08 ends at -1, stored as 0. Without cumulative mode the old bend is replaced: code
// 1 from 0.3 gives 0.04, stored as 0.52. Code 0 clears the bend and code 7 is ignored. The bend
// state keeps only the direction, 1/6 for up and 2/6 for down.
INSTANTIATE_TEST_SUITE_P (
    PlayerAudioProcessor, PlayerBendTest,
    testing::Values (BendCase { true, 0.0f, { 1 }, 0.5005f, 1.0f / 6.0f },
                     BendCase { true, 0.0f, { 1, 1 }, 0.501f, 1.0f / 6.0f },
                     // From a bend down, a bend up moves up by the amount; it does not jump to 0.
                     BendCase { true, -0.3f, { 1 }, (1.0f - 0.299f) / 2.0f, 1.0f / 6.0f },
                     BendCase { true, -0.95f, { 4 }, 0.0f, 2.0f / 6.0f },
                     BendCase { true, 0.95f, { 3 }, 1.0f, 1.0f / 6.0f },
                     BendCase { true, 0.2f, { 2 }, 0.5995f, 2.0f / 6.0f },
                     BendCase { false, 0.0f, { 3 }, 0.54f, 1.0f / 6.0f },
                     BendCase { false, 0.0f, { 4 }, 0.46f, 2.0f / 6.0f },
                     BendCase { false, 0.3f, { 1 }, 0.52f, 1.0f / 6.0f },
                     BendCase { false, 0.0f, { 5, 6 }, 0.495f, 2.0f / 6.0f },
                     BendCase { false, 0.3f, { 0 }, 0.5f, 0.0f },
                     BendCase { true, 0.3f, { 1, 7 }, 0.6505f, 1.0f / 6.0f }));

TEST_F (PlayerTest, WritingThePitchBendAddsToTheBendInForceInCumulativeMode)
{
    player.setCumulativePicthBend (false);
    player.setParameter (player.pitchBendIndex, 0.55f); // bend 0.1
    player.setCumulativePicthBend (true);

    player.setParameter (player.pitchBendIndex, 0.6f); // c = 0.2
    // The bend of 0.1 in force plus the written 0.2 gives 0.3, stored as (1 + 0.3) / 2 = 0.65.
    EXPECT_FLOAT_EQ (value (player.pitchBendIndex), 0.65f);

    notifications.entries.clear();
    // The centre value clears the bend even in cumulative mode, where adding a zero bend would
    // change nothing. The bend state is announced before the pitch bend.
    player.setParameter (player.pitchBendIndex, 0.5f);
    EXPECT_EQ (value (player.pitchBendIndex), 0.5f);
    EXPECT_EQ (value (player.bendStateIndex), 0.0f);
    ASSERT_EQ (notifications.entries.size(), 2u);
    EXPECT_EQ (notifications.entries[0].index, player.bendStateIndex);
    EXPECT_EQ (notifications.entries[1].index, player.pitchBendIndex);

    // NaN is dropped at the door; added to the bend in force it would make the sum NaN as well.
    player.setParameter (player.pitchBendIndex, std::nanf (""));
    EXPECT_EQ (value (player.pitchBendIndex), 0.5f);
}

// The range parameter, the speed the fader starts at, the step code and the speed expected after
// the step.
struct PitchStepCase
{
    float rangeValue;
    float startSpeed;
    int state;
    float expectedSpeed;
};

class PlayerPitchStepTest : public testing::TestWithParam<PitchStepCase>
{
};

TEST_P (PlayerPitchStepTest, PitchStepsMoveTheFaderWithinTheRange)
{
    const auto& c = GetParam();
    Player player;
    player.setParameter (player.pitchRangeIndex, c.rangeValue);
    const auto range = player.getActivePitchRange();
    // Turns the wanted start speed into a fader value; the same range is used afterwards to turn
    // the fader back into a speed.
    player.setParameter (player.pitchValueIndex, Player::getPitchValueForSpeed (c.startSpeed, range));

    player.setParameter (player.pitchStateIndex, static_cast<float> (c.state) / 7.0f);

    EXPECT_NEAR (Player::getPitchSpeed (player.getParameter (player.pitchValueIndex), range), c.expectedSpeed, 1e-5f);
    EXPECT_EQ (player.getParameter (player.pitchStateIndex), 0.0f);
}

// A coarse step is 0.01, a plain one 0.0001 and a fine one 0.00001. In the 4 % range a coarse step
// up from 1.035 would reach 1.045 and stops at 1.04, and one down from 0.965 stops at 0.96. A
// reset returns to speed 1.
INSTANTIATE_TEST_SUITE_P (PlayerAudioProcessor, PlayerPitchStepTest,
                          testing::Values (PitchStepCase { 0.0f, 1.035f, Player::pitchStepCoarseUp, 1.04f },
                                           PitchStepCase { 0.0f, 1.0f, Player::pitchStepCoarseUp, 1.01f },
                                           PitchStepCase { 0.0f, 1.0f, Player::pitchStepUp, 1.0001f },
                                           PitchStepCase { 0.0f, 1.0f, Player::pitchStepFineDown, 0.99999f },
                                           PitchStepCase { 0.0f, 0.965f, Player::pitchStepCoarseDown, 0.96f },
                                           PitchStepCase { 0.4f, 1.05f, Player::pitchStepReset, 1.0f }));

TEST_F (PlayerTest, APitchStepAnnouncesItselfAndFallsBackToNone)
{
    notifications.entries.clear();
    player.setParameter (player.pitchStateIndex, 5.0f / 7.0f);
    // One notification carries the step code and the second the return to 0, so the same step can
    // be sent again and still count as a change.
    ASSERT_EQ (notifications.countFor (player.pitchStateIndex), 2);
    EXPECT_FLOAT_EQ (notifications.entries.front().value, 5.0f / 7.0f);

    notifications.entries.clear();
    player.setParameter (player.pitchStateIndex, 0.0f);
    // Code 9 lies outside the eight step codes, 0 to 7, and is ignored without a notification.
    player.setParameter (player.pitchStateIndex, 9.0f / 7.0f);
    EXPECT_TRUE (notifications.entries.empty());
}

// A fader value set under one range, the range switched to, and the fader value that should then
// stand for the same speed.
struct RangeChangeCase
{
    float fromRange;
    float pitchValue;
    float toRange;
    float expectedPitchValue;
};

class PlayerRangeChangeTest : public testing::TestWithParam<RangeChangeCase>
{
};

TEST_P (PlayerRangeChangeTest, ChangingTheRangeKeepsTheSpeedWhereTheFaderCanShowIt)
{
    const auto& c = GetParam();
    Player player;
    player.setParameter (player.pitchRangeIndex, c.fromRange);
    player.setParameter (player.pitchValueIndex, c.pitchValue);
    player.setParameter (player.pitchRangeIndex, c.toRange);
    EXPECT_NEAR (player.getParameter (player.pitchValueIndex), c.expectedPitchValue, 1e-5f);
}

// The speed is kept and the fader moves: 0.25 in the 8 % range is 1.04, the very top, 0, of the 4
// % range. In the other direction, 0.75 in the 4 % range is 0.98, which the widest range shows at
// (2 - 0.98) / 2 = 0.51.
INSTANTIATE_TEST_SUITE_P (PlayerAudioProcessor, PlayerRangeChangeTest,
                          testing::Values (RangeChangeCase { 0.4f, 0.25f, 0.0f, 0.0f },
                                           // 1.08 is beyond +-4 %: the fader stops at its top
                                           RangeChangeCase { 0.4f, 0.0f, 0.0f, 0.0f },
                                           RangeChangeCase { 0.4f, 1.0f, 0.0f, 1.0f },
                                           RangeChangeCase { 0.0f, 0.0f, 0.4f, 0.25f },
                                           RangeChangeCase { 0.0f, 0.75f, 1.0f, 0.51f }));

TEST_F (PlayerTest, ReverseModeAndVinylModeAreSwitches)
{
    player.setReverse (true);
    EXPECT_TRUE (player.isReverse());
    EXPECT_EQ (value (player.reverseModeIndex), 1.0f);
    // 0.49 counts as off, so the switch does not need an exact 0.
    player.setParameter (player.reverseModeIndex, 0.49f);
    EXPECT_FALSE (player.isReverse());

    player.setParameter (player.vinylModeIndex, 0.0f);
    EXPECT_TRUE (player.isVinylModeOn());
    EXPECT_TRUE (player.isScratchingAllowed());

    // Plain parameters store, notify and do nothing else.
    notifications.entries.clear();
    player.setParameter (player.locator2Index, 0.3f);
    // The repeat equals the stored value and must not be announced again.
    player.setParameter (player.locator2Index, 0.3f);
    EXPECT_EQ (notifications.countFor (player.locator2Index), 1);
}

//==============================================================================
TEST_F (PlayerTest, AForwardDeckReachingTheEndWithItsSourceStoppedPausesAndGoesBackToTheStart)
{
    load (4 * blockSize);
    player.setParameter (player.playbackStateIndex, 0.0f);

    // The track is four blocks long; the limit of eight keeps a deck that fails to stop from
    // looping for ever.
    for (int i = 0; i < 8 && player.isPlaying(); ++i)
        runBlock();

    EXPECT_EQ (value (player.playbackStateIndex), 0.5f);
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);

    // The rewind is carried out by the block after the one that paused the deck.
    runBlock();
    EXPECT_EQ (player.getCurrentPositionInMilliseconds(), 0.0);
}

TEST_F (PlayerTest, AReversedDeckReachingTheStartDoesTheSame)
{
    load (20 * blockSize);
    // Two blocks from the start leaves the reversed deck little to play, and the block that
    // follows carries out the seek before the direction changes.
    player.seekTo (2.0 * blockSize * 1000.0 / sampleRate);
    runBlock();
    player.setReverse (true);
    player.setParameter (player.playbackStateIndex, 0.0f);

    for (int i = 0; i < 8 && player.isPlaying(); ++i)
        runBlock();

    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (value (player.playbackStateIndex), 0.5f);
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);

    runBlock();
    EXPECT_EQ (player.getCurrentPositionInMilliseconds(), 0.0);
}

TEST_F (PlayerTest, ReachingTheEndWhileStutteringChangesNothing)
{
    // The segment (3087 samples) starts a block before the end and reaches past it.
    load (4 * blockSize);
    // One block before the end, so plain playback would run out within the eight blocks below.
    player.seekTo (3.0 * blockSize * 1000.0 / sampleRate);
    runBlock();
    player.setParameter (player.playbackStateIndex, 0.0f);
    player.startStuttering();

    for (int i = 0; i < 8; ++i)
        runBlock();

    EXPECT_TRUE (player.isStuttering());
    EXPECT_EQ (value (player.playbackStateIndex), 0.0f);
    EXPECT_TRUE (player.getMediaSource()->isPlaying()) << "a stuttering transport does not end";
}

TEST_F (PlayerTest, APausedDeckAtTheEndIsLeftAlone)
{
    load (4 * blockSize);
    // Places the paused deck exactly at the end. The end handling must apply only to a playing
    // deck, or the cue state set below would be cleared.
    player.seekTo (4.0 * blockSize * 1000.0 / sampleRate);
    runBlock();
    player.setParameter (player.cueStateIndex, 1.0f); // cueSet
    runBlock();
    EXPECT_EQ (value (player.cueStateIndex), 1.0f);
    EXPECT_EQ (value (player.playbackStateIndex), 0.5f);
}

TEST_F (PlayerTest, WhileCueIsHeldTheSourcePlaysAndTheDeckReportsPaused)
{
    load();
    player.setParameter (player.cueStateIndex, 0.5f);
    runBlocksPastTheStretcher();

    for (int i = 0; i < 3; ++i)
    {
        const auto block = runBlock();
        EXPECT_GT (peak (block), 0.4f);
        EXPECT_EQ (value (player.playbackStateIndex), 0.5f);
    }
}

TEST_F (PlayerTest, AStoppedTransportUnderAPlayingStatePausesTheDeck)
{
    load();
    player.setParameter (player.playbackStateIndex, 0.0f);
    runBlock();
    // Stops the source without telling the deck. The next block notices the mismatch and sets the
    // deck to paused with cueSet; starting the source the same way brings the deck back to
    // playing.
    player.getMediaSource()->stop();
    runBlock();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (value (player.cueStateIndex), 1.0f);

    player.getMediaSource()->start();
    runBlock();
    EXPECT_TRUE (player.isPlaying());
}

/** Moves the hand by a fixed distance per call. */
double steadyHand (void* data) { return *static_cast<double*> (data); }

TEST_F (PlayerTest, AScratchOnAPausedDeckPlaysTheSourceAndStopsItWhenItEnds)
{
    load();
    player.setParameter (player.vinylModeIndex, 0.0f);
    // One block's duration in milliseconds, so the hand moves the track at normal speed.
    double movement = blockSize * 1000.0 / sampleRate;
    player.setScratchRelativeCallback (&steadyHand, &movement);

    player.startScratching();
    EXPECT_TRUE (player.isScratching());

    float loudest = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        loudest = juce::jmax (loudest, peak (runBlock()));
        EXPECT_TRUE (player.getMediaSource()->isPlaying());
        // The source runs for the scratch while the deck still reports paused, which is why the
        // end of the scratch has to stop it.
        EXPECT_EQ (value (player.playbackStateIndex), 0.5f);
    }
    EXPECT_GT (loudest, 0.2f);
    // Twelve blocks of about 11.6 ms could cover 139 ms; the low bound leaves room for the speed
    // to build up.
    EXPECT_GT (player.getCurrentPositionInMilliseconds(), 20.0);

    player.stopScratching();
    runBlock();
    EXPECT_FALSE (player.getMediaSource()->isPlaying());
    EXPECT_FALSE (player.isPlaying());
}

TEST_F (PlayerTest, PlayDuringAScratchOnlyDecidesWhetherTheDeckPlaysAfterIt)
{
    load();
    player.setParameter (player.vinylModeIndex, 0.0f);
    player.startScratching();
    runBlock();

    // Play is accepted during the scratch and changes the reported state at once, so ending the
    // scratch leaves the source running.
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_TRUE (player.isPlaying());
    runBlock();

    player.stopScratching();
    runBlock();
    EXPECT_TRUE (player.getMediaSource()->isPlaying());
    EXPECT_TRUE (player.isPlaying());
}

TEST_F (PlayerTest, ScratchingNeedsVinylModeAndMedia)
{
    player.setParameter (player.vinylModeIndex, 0.0f);
    // Vinyl mode is on here but there is no media; further down it is the other way round. Either
    // lack alone refuses the scratch.
    player.startScratching();
    EXPECT_FALSE (player.isScratching());

    load();
    player.setParameter (player.vinylModeIndex, 1.0f);
    player.startScratching();
    EXPECT_FALSE (player.isScratching());
}

TEST_F (PlayerTest, ReachingTheEndWhileScratchingChangesNothing)
{
    load (8 * blockSize);
    player.setParameter (player.vinylModeIndex, 0.0f);
    player.setParameter (player.playbackStateIndex, 0.0f);
    player.startScratching();
    // Four blocks of movement per block, so sixteen blocks would pass the end of an eight-block
    // track many times over.
    double movement = 4.0 * blockSize * 1000.0 / sampleRate;
    player.setScratchRelativeCallback (&steadyHand, &movement);

    for (int i = 0; i < 16; ++i)
        runBlock();

    EXPECT_EQ (value (player.playbackStateIndex), 0.0f);
    EXPECT_TRUE (player.isScratching());
}

TEST_F (PlayerTest, AScratchInsideAWrappingLoopSeesAContinuousPosition)
{
    auto* source = load (441000, true);
    ASSERT_TRUE (source->setLoopInLoopingSource ({ 1000.0, 100.0 }));
    source->startLooping();
    player.seekTo (1000.0);
    player.setParameter (player.playbackStateIndex, 0.0f);
    runBlock();
    ASSERT_TRUE (source->isLooping());

    player.setParameter (player.vinylModeIndex, 0.0f);
    double movement = blockSize * 1000.0 / sampleRate; // the hand follows normal speed
    player.setScratchRelativeCallback (&steadyHand, &movement);
    player.startScratching();

    // Loop runs are counted from here because the loop was already active before the scratch
    // began.
    const auto runsBefore = source->getNumLoopRuns();
    for (int i = 0; i < 60; ++i)
    {
        runBlock();
        // When the loop wraps, the raw position jumps back. Taken as distance travelled, that jump
        // would show up as a large target speed, well above the 1 the hand asks for.
        EXPECT_LE (std::abs (player.getWarpingSource().getTargetSpeed()), 2.0f) << "block " << i;
    }

    EXPECT_GE (source->getNumLoopRuns() - runsBefore, 2);
}

//==============================================================================
TEST_F (PlayerTest, TheBlockAfterAHandOverPlaysTheNewSource)
{
    load (441000, false);
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_NEAR (runBlocksPastTheStretcher().getSample (0, 100), 0.5f, 1e-2f);
    const double oldPosition = player.getCurrentPositionInMilliseconds();

    tracks.push_back (makeTrack (441000, true));
    auto* ramp = decktest::makeMediaSource (tracks.back(), sampleRate);
    // Started before the hand-over, because the deck is playing and the new source should be
    // running when it is adopted.
    ramp->start();
    player.setMediaSource (ramp);
    EXPECT_TRUE (ramp->waitForBufferedAudio (0, 16384, 5000));
    // Until a block has run, the deck still answers with the old source.
    EXPECT_NE (player.getMediaSource(), ramp);

    runBlock();
    EXPECT_EQ (player.getMediaSource(), ramp);
    EXPECT_DOUBLE_EQ (player.getMediaLengthInMilliseconds(), 10000.0);
    // The new track is read from its start in that very block.
    EXPECT_LT (player.getCurrentPositionInMilliseconds(), oldPosition);
    EXPECT_GT (ramp->getNextReadPosition(), 0);

    // Once the stretcher has let go of the old track, the ramp's first samples sound.
    const float value = runBlocksPastTheStretcher().getSample (0, 100);
    EXPECT_GT (value, 0.0f);
    // The ramp reaches 0.05 only 22050 samples in, so a small value above zero shows that the
    // output comes from the new track's beginning.
    EXPECT_LT (value, 0.05f);
}

TEST (PlayerHandOver, ThreeLoadsDeleteTheReplacedSourcesOnTheMessageThreadInOrderEachOnce)
{
    std::vector<int> deletions;
    std::vector<bool> onMessageThread;

    {
        Player player;
        player.prepareToPlay (sampleRate, blockSize);
        juce::AudioSampleBuffer buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int id = 1; id <= 3; ++id)
        {
            player.setMediaSource (new LoggedMediaSource (id, &deletions, &onMessageThread));

            // The audio thread adopts, and deletes nothing.
            std::thread audio ([&] { player.processBlock (buffer, midi); });
            audio.join();
            EXPECT_TRUE (deletions.empty());
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Waits for two deletions, not three: the third source is still the deck's current one and
        // goes only with the deck, when the scope ends.
        while (deletions.size() < 2 && juce::Time::getMillisecondCounterHiRes() - start < 6000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        EXPECT_EQ (deletions, (std::vector<int> { 1, 2 }));
        EXPECT_EQ (onMessageThread, (std::vector<bool> { true, true }));
    }

    EXPECT_EQ (deletions, (std::vector<int> { 1, 2, 3 }));
}

TEST (PlayerHandOver, DestroyingTheDeckDeletesThePendingAndTheCurrentSourceOnce)
{
    std::vector<int> deletions;

    {
        Player player;
        player.prepareToPlay (sampleRate, blockSize);
        juce::AudioSampleBuffer buffer (2, blockSize);
        juce::MidiBuffer midi;
        player.setMediaSource (new LoggedMediaSource (1, &deletions, nullptr));
        player.processBlock (buffer, midi);
        // No block follows, so this source is still waiting for adoption when the deck is
        // destroyed and must be deleted along with the current one.
        player.setMediaSource (new LoggedMediaSource (2, &deletions, nullptr));
    }

    // The order in which the two go is left open; sorting keeps the test to both being deleted,
    // once each.
    std::sort (deletions.begin(), deletions.end());
    EXPECT_EQ (deletions, (std::vector<int> { 1, 2 }));
}

TEST (PlayerHandOver, ASecondHandOverBeforeAdoptionLeavesTheFirstToTheReleaserInsteadOfDeletingIt)
{
    std::vector<int> deletions;
    std::vector<bool> onMessageThread;
    Player player;
    player.prepareToPlay (sampleRate, blockSize);
    player.setMediaSource (new LoggedMediaSource (1, &deletions, &onMessageThread));
    // Replaces a source that no block has adopted. The first one goes to the releaser, to be
    // deleted later from the message loop.
    player.setMediaSource (new LoggedMediaSource (2, &deletions, &onMessageThread));
    // The deck has told its listeners about the first one: they may still hold it.
    EXPECT_TRUE (deletions.empty());

    juce::AudioSampleBuffer buffer (2, blockSize);
    juce::MidiBuffer midi;
    player.processBlock (buffer, midi);
    ASSERT_NE (player.getMediaSource(), nullptr);
    EXPECT_EQ (static_cast<LoggedMediaSource*> (player.getMediaSource())->id, 2);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (deletions.empty() && juce::Time::getMillisecondCounterHiRes() - start < 6000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (deletions, (std::vector<int> { 1 }));
    EXPECT_EQ (onMessageThread, (std::vector<bool> { true }));
}

TEST_F (PlayerTest, UnloadingLeavesTheDeckSilent)
{
    load();
    player.setParameter (player.playbackStateIndex, 0.0f);
    EXPECT_GT (peak (runBlocksPastTheStretcher()), 0.4f);

    player.setMediaSource (nullptr);
    runBlock();
    EXPECT_EQ (player.getMediaSource(), nullptr);
    EXPECT_EQ (player.getMediaLengthInMilliseconds(), 0.0);
    EXPECT_EQ (player.getLastPosition(), 0.0);
    EXPECT_FALSE (player.isPlaybackInsideLoop());
    EXPECT_EQ (player.getCurrentNormalizedPosition(), 0.0);
    // The threshold allows for tiny residues from the processing chain; the source itself delivers
    // nothing now.
    EXPECT_LT (peak (runBlocksPastTheStretcher()), 1.0e-6f);
}

TEST_F (PlayerTest, ResetPutsTheDeckBackAtRest)
{
    load();
    player.setParameter (player.pitchValueIndex, 0.2f);
    player.setReverse (true);
    player.setParameter (player.cuePointIndex, 0.4f);
    player.setParameter (player.locator1Index, 0.3f);
    player.setParameter (player.locator1SetIndex, 1.0f);
    player.setParameter (player.playbackStateIndex, 0.0f);
    runBlock();

    // A plain reset restores pitch, direction and playback but keeps the stored cue point. Passing
    // true also clears the cue point and the locator set above.
    player.reset (false);
    EXPECT_NEAR (value (player.pitchValueIndex), 0.5f, 1e-6f);
    EXPECT_FALSE (player.isReverse());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (value (player.cueStateIndex), 0.0f);
    EXPECT_EQ (value (player.cuePointIndex), 0.4f);

    player.reset (true);
    EXPECT_EQ (value (player.cuePointIndex), 0.0f);
    EXPECT_EQ (value (player.locator1Index), 0.0f);
    EXPECT_EQ (value (player.locator1SetIndex), 0.0f);

    // The return to the start is carried out by the next block, so the position is read only after
    // it.
    runBlock();
    EXPECT_EQ (player.getCurrentPositionInMilliseconds(), 0.0);
}
} // namespace
