// The deck controller over the session's real deck processors, with the real collection
// and tracks written at test time. Blocks, where a test needs them, come from a thread
// that runs AudioIO's device callback (support/player_DeckFixtures.h); without it no
// device runs, as on a machine without a sound card.

#include "orva/engine/player/orva_Player.h"

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_PropertyValueTypes.h"

#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// Drives a deck through its own calls and its processor's parameters, and compares its answers
// with what a recording listener was told. A typical test writes a track, opens it by its locator,
// lets the load and the analysis settle, then clears the recorded events so that later checks see
// just the step under test. A load has two stages: the deck answers for the new track at once,
// while the processor adopts it when a block runs. Notifications raised on other threads wait
// until the test, which is the message thread, pumps, so the order of raising, joining and pumping
// matters.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::Player;
using PAP = orva::PlayerAudioProcessor;
using Id = orva::KestruneSettingsProvider::SettingId;
using playertest::pump;
using playertest::pumpUntil;

using playertest::setSetting;
using PlayerTest = playertest::DeckTest;
using SteppedPlayerTest = playertest::SteppedDeckTest;

//==============================================================================
TEST_F (PlayerTest, TheSessionMakesBothDecksBoundToTheirProcessorsAndAtRest)
{
    // Valid deck indices are 0 and 1; an index past them gives null, not a fallback deck.
    ASSERT_NE (orva::getPlayer (1), nullptr);
    EXPECT_EQ (orva::getPlayer (2), nullptr);
    EXPECT_EQ (orva::getPlayer (0)->getPlayerAudioProcessor(), orva::getPlayerAudioPocessor (0));
    EXPECT_EQ (orva::getPlayer (1)->getPlayerAudioProcessor(), orva::getPlayerAudioPocessor (1));

    EXPECT_EQ (deck->getCurrentSeekLengthId(), 4);
    EXPECT_EQ (Player::alarmTime, 30000.0);
    EXPECT_EQ (deck->getMediaSource(), nullptr);
    EXPECT_EQ (deck->getMedia(), 0);
    EXPECT_EQ (deck->getMediaFriendlyName(), "no media");
    // With no track loaded, -1.0 stands for a cue that is not set, and setting a cue is refused
    // instead of being kept for the next track.
    EXPECT_EQ (deck->getCue (0), -1.0);
    EXPECT_FALSE (deck->setCuePoint (0, 100.0));
    EXPECT_TRUE (deck->isAnimated());

    const int constants[] = { Player::pitchInitialDelay, Player::pitchDelay, Player::smartSeekInitialDelay,
                              Player::smartSeekDelay, Player::maxSmartSeekMultiplier, Player::scratchTimer,
                              Player::stutterTimer, Player::bendTimer };
    // Compared as whole vectors, so a failure prints all the timing values side by side.
    EXPECT_EQ (std::vector<int> (std::begin (constants), std::end (constants)),
               (std::vector<int> { 250, 1, 250, 1, 5, 100, 100, 100 }));

    // A deck without a role keeps none when switched; the swap applies once it has a role, as
    // master turning to slave shows below.
    EXPECT_EQ (deck->getAutoPlaylistRole(), Player::none);
    deck->switchMasterOrSlave();
    EXPECT_EQ (deck->getAutoPlaylistRole(), Player::none);
    deck->setAutoPlaylistRole (Player::master);
    deck->switchMasterOrSlave();
    EXPECT_EQ (deck->getAutoPlaylistRole(), Player::slave);
}

// The pending queue holds one entry per kind. Raising a kind again replaces its payload but leaves
// its place in the queue, so the delivery order is that of the first raise after the last drain.
TEST_F (PlayerTest, NotificationsFromOtherThreadsKeepOneEntryPerKindInFirstPendingOrderWithTheNewestPayload)
{
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("queue.wav", 4.0)), false, true));
    // Both cues need real positions, because the listener's cue position is looked up on the deck
    // at delivery and not carried by the notification.
    ASSERT_TRUE (deck->setCuePoint (1, 1000.0));
    ASSERT_TRUE (deck->setCuePoint (2, 2000.0));
    // Opening and analysing the track raise notifications of their own; they must be delivered and
    // cleared before the worker starts, or they would mix with the ones counted here.
    waitForAnalysis();
    events.clear();

    std::thread worker ([&]
                        {
                            // The deck's "BPM", reported at every block.
                            for (int i = 0; i < 1000; ++i)
                                deck->sendBpmChange();
                            deck->sendCuePositionChange (1);
                            deck->sendPlaybackStateChange();
                            deck->sendCuePositionChange (2);
                            deck->sendLoopChanged (0, orva::Loop (1000.0, 500.0));
                            deck->sendBendStateChange (true, false);
                            deck->sendLoopChanged (0, orva::Loop (2000.0, 700.0));
                            deck->sendBendStateChange (false, true);
                            // Raised again last, yet "bpmChanged" is expected first: its entry has
                            // been pending since the loop above and is not moved to the back.
                            deck->sendBpmChange();
                        });
    // The join blocks the message thread until the worker is done, so nothing is drained between
    // two raises. Pumping while the worker runs could deliver a kind early and let it be queued a
    // second time.
    worker.join();
    EXPECT_TRUE (events.events.isEmpty()) << "nothing before the message thread drains";

    ASSERT_TRUE (pumpUntil ([&] { return events.events.size() >= 5; }, 10000)) << events.events.joinIntoString (", ");
    // Cue 1 then cue 2 leaves one entry for cue 2, and bend (true, false) then (false, true)
    // leaves "01". Each stands where its kind was first raised.
    EXPECT_EQ (events.events, orva::test::lines ({ "bpmChanged", "cuePositionChanged 2", "playbackStateChanged 1",
                                                   "loopChanged 0", "bendStateChanged 01" }));
    ASSERT_EQ (events.loops.size(), 1u);
    EXPECT_EQ (events.loops[0], orva::Loop (2000.0, 700.0));
    ASSERT_EQ (events.cues.size(), 1u);
    EXPECT_NEAR (events.cues[0].ms, 2000.0, 0.5) << "read at delivery";
    EXPECT_EQ (events.callsOffTheMessageThread, 0);
}

// Raises each kind 200 times while the message thread is blocked, then expects one delivery
// apiece, carrying the payload of the last round.
TEST_F (PlayerTest, EachOfTheEighteenKindsIsDeliveredOnceHoweverOftenItIsRaised)
{
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("kinds.wav", 2.0)), false, true));
    waitForAnalysis();
    events.clear();

    std::thread worker ([&]
                        {
                            // The last round has i = 199, which fixes the payloads expected below:
                            // 199 % 4 gives cue 3, and 199 is odd, so the alarm is reported as
                            // off.
                            for (int i = 0; i < 200; ++i)
                            {
                                deck->sendListenerNewMedia();
                                deck->sendPositionChange();
                                deck->sendDirectionChange();
                                deck->sendPlaybackStateChange();
                                deck->sendPitchChange();
                                deck->sendPitchModeChange();
                                deck->sendPitchRangeChange();
                                deck->sendVinylModeChange();
                                deck->sendCueStateChange();
                                deck->sendCuePositionChange (i % 4);
                                deck->sendLoopStart (0);
                                deck->sendLoopStop (0);
                                deck->sendLoopChanged (0, orva::Loop (i, 100.0));
                                deck->sendPeakBufferChange();
                                deck->sendBpmChange();
                                deck->sendBendStateChange (false, false);
                                deck->sendEndOfTrackAlarm (i % 2 == 0);
                                deck->sendMediaHasBeenModified();
                            }
                        });
    worker.join();
    ASSERT_TRUE (pumpUntil ([&] { return events.events.size() >= 18; }, 10000)) << events.events.joinIntoString (", ");

    // The total catches an extra entry of whatever kind, and the counts below catch one kind
    // missing while another came twice. Names given there without a payload match entries that
    // carry one, such as "loopChanged 0".
    EXPECT_EQ (events.events.size(), 18) << events.events.joinIntoString (", ");
    for (const auto* kind : { "mediaHasChanged", "positionChanged", "directionChanged", "playbackStateChanged",
                              "pitchChanged", "pitchModeChanged", "pitchRangeChanged", "vinylModeChanged", "cueStateChanged",
                              "cuePositionChanged 3", "loopStarted", "loopStopped", "loopChanged", "peakBufferChanged",
                              "bpmChanged", "bendStateChanged 00", "endOfTrackAlarm 0", "mediaHasBeenModified" })
        EXPECT_EQ (events.count (kind), 1) << kind;
}

// The parameter is normalised, so command n of 0 to 6 is set as n / 6. The two digits of the event
// are up and down: odd commands give "10", even ones above zero "01", and zero "00".
TEST_F (PlayerTest, ABendOfAnyIntensityIsReportedAsUpOrDownAndBendOffAsNeither)
{
    const struct
    {
        int command;
        const char* expected;
    } cases[] = { { 1, "bendStateChanged 10" }, { 0, "bendStateChanged 00" }, { 2, "bendStateChanged 01" },
                  { 3, "bendStateChanged 10" }, { 4, "bendStateChanged 01" }, { 5, "bendStateChanged 10" },
                  { 6, "bendStateChanged 01" } };

    for (const auto& c : cases)
    {
        // Starts each case from bend off, and the clear drops the report of that reset. For
        // command 0 the value set next is the one already there, and a report is still expected.
        processor().setParameter (PAP::bendStateIndex, 0.0f);
        events.clear();
        processor().setParameter (PAP::bendStateIndex, static_cast<float> (c.command) / 6.0f);
        // Read without pumping: a change made on the message thread has to reach the listener
        // before setParameter returns.
        EXPECT_EQ (events.count ("bendStateChanged"), 1) << c.command;
        EXPECT_TRUE (events.events.contains (c.expected)) << c.command << ": " << events.events.joinIntoString (", ");
    }
}

// Positions are limited to the track when reported, not when asked for. With a 3000 ms track, a
// seek to -500 is reported as 0 and one to 4000 as 3000.
TEST_F (PlayerTest, TheFramePollReportsPositionsWithinTheTrack)
{
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("clamp.wav", 3.0)), false, true));
    ASSERT_FALSE (deck->isLoadedSourceAdopted()) << "no device runs";
    const double length = deck->getMediaLengthInMilliseconds();

    const struct
    {
        double target, reported;
    } cases[] = { { -500.0, 0.0 }, { 1500.0, 1500.0 }, { length + 1000.0, length } };

    for (const auto& c : cases)
    {
        deck->seekTo (c.target, false, false);
        // Cleared after the seek, so the position awaited below comes from a frame that already
        // knows the new target.
        events.clear();
        ASSERT_TRUE (pumpUntil ([&] { return ! events.positions.empty(); }, 2000)) << c.target;
        EXPECT_DOUBLE_EQ (events.positions.back(), c.reported) << c.target;
    }
}

// The alarm is decided in the frame refresh, not in the audio block. With the 30000 ms alarm time
// and a 100000 ms track, the threshold lies at 70000 ms.
TEST_F (SteppedPlayerTest, TheEndOfTrackAlarmComesAtTheFirstFramePastTheAlarmTimeAndGoesAtTheFirstFrameAfterAPause)
{
    // 100 s at 8 kHz: the track's length, not its size, matters.
    load ("long.wav", 100.0, 8000.0);
    ASSERT_NEAR (deck->getMediaLengthInMilliseconds(), 100000.0, 1.0);
    standAt (69600.0);
    events.clear();

    // A frame after every block, run by hand: the frame scheduler never runs, as the
    // message loop does not, so each frame sees exactly the blocks before it.
    processor().setParameter (PAP::playbackStateIndex, 0.0f);
    // The deck starts 400 ms before the threshold, so this is the number of blocks that cover 400
    // ms, rounded up, plus two spare ones. The bound keeps a missing alarm from looping for ever.
    const int blocksPast = (int) std::ceil ((70000.0 - 69600.0) / blockMs()) + 2;
    for (int i = 0; i < blocksPast && events.alarms.empty(); ++i)
    {
        render (1, false);
        deck->refreshNow (0.0);
        ASSERT_EQ (events.count ("positionChanged"), i + 1) << "one report per frame";
    }

    ASSERT_EQ (events.alarms.size(), 1u) << "within the blocks that cross 70000 ms";
    EXPECT_TRUE (events.alarms[0].on);
    const auto& positions = events.positions;
    // Guards the index size() - 2 below, and also requires at least one frame before the alarm's
    // own, so the crossing itself is seen.
    ASSERT_GE (positions.size(), 2u);
    EXPECT_GT (positions.back(), 70000.0) << "the alarm's own frame";
    EXPECT_LE (positions[positions.size() - 2], 70000.0) << "the frame before it, without an alarm";
    EXPECT_EQ (events.events[events.events.size() - 1], "endOfTrackAlarm 1") << "after that frame's position";

    // Still playing: further frames leave it on without telling it again.
    render (1, false);
    deck->refreshNow (0.0);
    EXPECT_EQ (events.alarms.size(), 1u);

    // Paused: the next frame ends it, without waiting for a block or a position change.
    processor().setParameter (PAP::playbackStateIndex, 0.5f);
    // No block is rendered between the pause and this frame, so the alarm's end must come from the
    // playback state and not from a new position.
    deck->refreshNow (0.0);
    ASSERT_EQ (events.alarms.size(), 2u);
    EXPECT_FALSE (events.alarms[1].on);
}

// Tapped tempos are heard at the deck's speed, so the detection range for the tapper is the
// setting multiplied by that speed.
TEST_F (PlayerTest, SettingsSetTheTapRangeAtTheDecksSpeedAndTheAlarmTime)
{
    setSetting (Id::bpmDetectionRange, orva::PropertyValue (orva::IntPairPropertyValue (90, 180)));
    // The setting is a lowest and highest tempo, while the tapper keeps a start and a length: 90
    // to 180 becomes start 90, length 90.
    EXPECT_DOUBLE_EQ (deck->tempoTapper.getTempoRange().start, 90.0);
    EXPECT_DOUBLE_EQ (deck->tempoTapper.getTempoRange().length, 90.0);

    setSetting (Id::bpmDetectionRange, orva::PropertyValue (orva::IntPairPropertyValue (78, 155)));
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("pitch.wav", 3.0)), false, true));
    blocks.start (2000);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));

    // Speed 1.1 in the 16 % range: the pitch notification sets the range again.
    processor().setParameter (PAP::pitchRangeIndex, 3.0f / 5.0f);
    // The pitch value is worked out for the active range, so the range has to be set first; the
    // same speed in another range is another value.
    processor().setParameter (PAP::pitchValueIndex, PAP::getPitchValueForSpeed (1.1f, processor().getActivePitchRange()));
    // 78 * 1.1 = 85.8 for the lower end and 155 * 1.1 = 170.5 for the upper end.
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->tempoTapper.getTempoRange().start - 85.8) < 0.01; }, 2000));
    EXPECT_NEAR (deck->tempoTapper.getTempoRange().start + deck->tempoTapper.getTempoRange().length, 170.5, 0.02);

    setSetting (Id::endOfTrackAlarm, 12);
    EXPECT_EQ (Player::alarmTime, 12000.0);
    // The setting is in seconds and the alarm time in milliseconds. The alarm time is static and
    // would outlast this test, so it is put back to the 30 s that other tests here count on.
    setSetting (Id::endOfTrackAlarm, 30);
    EXPECT_EQ (Player::alarmTime, 30000.0);
}

// The loaded source belongs to the playing deck, not to the collection entry: removing the entry
// or closing the session must neither unload it nor send a media notification.
TEST_F (PlayerTest, ADeletedMediumOrAClosedSessionLeavesTheTrackPlayingAndTellsNothing)
{
    const auto locator = locatorOf (writeTone ("kept.wav", 10.0));
    // The locator ends in the medium's id, directly after the locator prefix.
    const int id = locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue();
    ASSERT_TRUE (deck->open (locator, false, true));
    // Blocks run at the pace of real time, and the deck plays only once its analysis is
    // done: played through while a loaded machine analysed it, the track would have
    // ended by itself before the medium goes.
    blocks.start (11610);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));
    waitForAnalysis();
    processor().setParameter (PAP::playbackStateIndex, 0.0f);
    blocks.waitForBlocks (10);
    auto* source = deck->getMediaSource();
    events.clear();

    collection->removeMedias (orva::test::idList ({ id }));
    collection->sendListenerSessionClosed();
    // Gives a notification that should not come the time to arrive before the checks.
    pump (100);

    EXPECT_EQ (deck->getMediaSource(), source);
    EXPECT_EQ (deck->getMedia(), id);
    EXPECT_TRUE (deck->isPlaying());
    const double before = deck->getCurrentPositionInMilliseconds();
    blocks.waitForBlocks (10);
    EXPECT_GT (deck->getCurrentPositionInMilliseconds(), before);
    // Position reports go on while the deck plays; anything else would have been caused by the
    // removal or the closed session.
    for (const auto& e : events.events)
        EXPECT_TRUE (e.startsWith ("positionChanged")) << e;
}

// After the load the deck holds a collection medium, whose id is the hash of the file's path, and
// not the iTunes id 4321. The name is carried over into the collection's copy.
TEST_F (PlayerTest, AnITunesTrackIsCopiedIntoTheCollectionAndLoadedFromThere)
{
    const auto file = writeTone ("from itunes.wav", 2.0);
    juce::StringPairArray values;
    values.set (orva::PropertyNames::trackID, "4321");
    values.set (orva::PropertyNames::name, "From iTunes");
    values.set (orva::PropertyNames::location, file.getFullPathName());
    values.set (orva::PropertyNames::state, "1");
    auto* iTunes = orva::ITunesMediaLibrary::getInstance();
    ASSERT_EQ (iTunes->insertMediaFromAudioFile (file.getFullPathName(), values, false), 4321);

    ASSERT_TRUE (deck->open (orva::iTunesMediaLocatorString + "4321", false, true));

    const auto id = orva::OrvaMediaLibrary::hashPath (file.getFullPathName());
    EXPECT_EQ (deck->getMedia(), id);
    EXPECT_EQ (collection->getMediaPropertyValue (id, orva::PropertyNames::name), "From iTunes");
    // The iTunes library is a singleton, so the inserted track would still be there for a later
    // test.
    iTunes->clear();
}

// The worker raises a hundred property changes, fifty of them for the loaded medium, before the
// message thread can drain; the listener is to hear a single "mediaHasBeenModified".
TEST_F (PlayerTest, AChangeOfTheLoadedMediumOnACollectionWorkerReachesTheListenersOnceOnTheMessageThread)
{
    const auto locator = locatorOf (writeTone ("changed.wav", 2.0));
    const int id = locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue();
    const int other = collection->importMediaFile (writeTone ("other.wav", 1.0).getFullPathName());
    ASSERT_TRUE (deck->open (locator, false, true));
    waitForAnalysis();
    events.clear();

    std::thread worker ([&]
                        {
                            for (int i = 0; i < 50; ++i)
                            {
                                collection->sendListenerMediaPropertiesChanged (id);
                                collection->sendListenerMediaPropertiesChanged (other);
                            }
                        });
    worker.join();
    ASSERT_TRUE (pumpUntil ([&] { return ! events.events.isEmpty(); }, 10000));

    EXPECT_EQ (events.events, orva::test::lines ({ "mediaHasBeenModified" }));
    EXPECT_EQ (events.callsOffTheMessageThread, 0);
}

// The tap is divided by the deck's speed before it is stored: 126 / 1.05 = 120. The source, its
// peak data and the collection must then agree on 120.
TEST_F (PlayerTest, ATappedTempoOnAPitchedDeckIsStoredAsTheTracksOwn)
{
    const auto locator = locatorOf (writeTone ("tapped.wav", 3.0));
    const int id = locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue();
    ASSERT_TRUE (deck->open (locator, false, true));
    blocks.start (2000);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));

    processor().setParameter (PAP::pitchRangeIndex, 1.0f / 5.0f);
    processor().setParameter (PAP::pitchValueIndex, PAP::getPitchValueForSpeed (1.05f, processor().getActivePitchRange()));
    // The division uses the speed the processor really plays at, so the tap has to wait until the
    // new pitch has taken effect there.
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (processor().getActualSpeedValue() - 1.05) < 1e-4; }, 2000));

    // Empties the stored tempo, so the 120 found in the collection at the end comes from the tap.
    collection->setPropertyValue (id, orva::PropertyNames::bpm, {});
    // Calls the tapper's listener callback directly with a finished tempo, which keeps the timing
    // of real taps out of the test.
    deck->tempoTapped (&deck->tempoTapper, 126.0);
    EXPECT_NEAR (deck->getMediaSource()->getBpm(), 120.0, 0.01);
    EXPECT_NEAR (deck->getMediaSource()->getPeak()->getBpm(), 120.0, 0.01);
    EXPECT_NEAR (collection->getMediaProperties (id)->getPropertyValue (orva::PropertyNames::bpm).getDoubleValue(), 120.0, 0.01);
}

//==============================================================================
/** Keeps the loaded track's peak buffer from one mediaHasChanged to the next and reads
    it there, as a track overview does before it takes the new track's. */
struct PeakHolder
{
    // Installs a callback that captures this, so the holder must stay at its address for as long
    // as mediaHasChanged can be delivered.
    explicit PeakHolder (playertest::RecordingPlayerListener& events)
    {
        events.onMediaChanged = [this] (const Player* deck)
        {
            // The old buffer is read before the new one is taken. A deck that freed its previous
            // source before telling the listeners would make this loop read freed memory. At the
            // first call nothing is held, so n calls with a buffer give n - 1 sums.
            if (held != nullptr)
            {
                long sum = 0;
                for (int i = 0; i < held->getNumSamples(); ++i)
                    sum += held->getReadPointer (0)[i];
                sums.push_back (sum);
            }
            held = deck->getPeakBuffer();
        };
    }

    // Not owned: it points into the deck's source and is valid only while that source lives.
    const orva::SampleBuffer<unsigned char>* held = nullptr;
    std::vector<long> sums;
};

// With no blocks running the processor never takes the first track, so the second load replaces
// one that is still pending. That track must outlive the notification about its successor and then
// be disposed of without disturbing the second.
TEST_F (PlayerTest, ASecondLoadBeforeTheFirstWasAdoptedLeavesTheFirstTrackToTheReleaser)
{
    PeakHolder holder (events);
    const auto a = locatorOf (writeTone ("never-adopted.wav", 3.0));
    const auto b = locatorOf (writeTone ("adopted.wav", 2.0));

    double waited = 0.0;
    ASSERT_TRUE (openTimed (a, waited));
    // Bounded: with no device to take the track the load gives up at its own deadline; only a
    // hang takes ten times that.
    EXPECT_LT (waited, 10.0 * Player::adoptionWaitMs);
    ASSERT_TRUE (openTimed (b, waited));
    ASSERT_EQ (holder.sums.size(), 1u) << "the listener read the first track's peaks when told about the second";
    EXPECT_EQ (deck->getMediaFriendlyName(), deck->getMediaSource()->getMediaReference().getFriendlyName());

    blocks.start (2000);
    // Blocks run now, and the track adopted must be the second one; the pump that follows lets the
    // releaser do its round while that track is in use.
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));
    // The releaser's period, and a little more.
    pump (orva::ObjectReleaser<orva::MediaSource>::releaseIntervalMs + 500);
    EXPECT_DOUBLE_EQ (deck->getMediaLengthInMilliseconds(), 2000.0);
}

// Between open and adoption, deck and processor hold different tracks. The same set of checks runs
// while the track is pending, after it is adopted and after the old one is released, so the deck's
// answers must not depend on the stage.
TEST_F (PlayerTest, ALoadWithNoDeviceIsBoundedAndTheDeckAnswersForTheNewTrackUntilAndAfterItIsAdopted)
{
    const auto fileA = writeTone ("first.wav", 3.0);
    const auto fileB = writeTone ("second.wav", 5.0);
    const auto a = locatorOf (fileA);
    const auto b = locatorOf (fileB);

    // A first load of B, with a device, leaves its cues and its loop in its peak file.
    blocks.start (1000);
    ASSERT_TRUE (deck->open (b, false, true));
    EXPECT_TRUE (deck->isLoadedSourceAdopted());
    ASSERT_TRUE (pumpUntil ([&] { return deck->getMediaSource()->isPeakComplete(); }, 20000));
    ASSERT_TRUE (deck->setCuePoint (0, 1200.0));
    ASSERT_TRUE (deck->setCuePoint (2, 3300.0));
    // The loop runs from cue 0 at 1200 ms to this out point, so its length is 2200 - 1200 = 1000
    // ms, as checked later.
    deck->setOutLoop (0, 2200.0);
    deck->updateLoopInPeak (0, deck->getUpdatedLoop (0));
    // The cues and the loop have to be saved before the next load, because the second load of B
    // reads them back from its peak file.
    deck->savePeak (true);

    ASSERT_TRUE (deck->open (a, false, true));
    EXPECT_TRUE (deck->isLoadedSourceAdopted());
    // Stopped after A was adopted, so the processor keeps A while B is loaded below.
    blocks.stop();

    PeakHolder holder (events);
    events.clear();
    double waited = 0.0;
    ASSERT_TRUE (openTimed (b, waited));
    // With nobody to take the track, open waits out its whole adoption time; 5 ms are allowed for
    // timer inaccuracy.
    EXPECT_GE (waited, Player::adoptionWaitMs - 5.0);
    EXPECT_LT (waited, 10.0 * Player::adoptionWaitMs);
    ASSERT_FALSE (deck->isLoadedSourceAdopted());
    ASSERT_NE (processor().getMediaSource(), deck->getMediaSource()) << "the processor still plays the first track";

    // Taken once and used at all three stages, so the checks also show that adoption and release
    // leave the deck with the same source.
    auto* source = deck->getMediaSource();
    const auto check = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_EQ (deck->getMedia(), b.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue());
        EXPECT_EQ (deck->getMediaFriendlyName(), source->getMediaReference().getFriendlyName());
        EXPECT_NEAR (deck->getMediaLengthInMilliseconds(), 5000.0, 0.1);
        EXPECT_EQ (deck->getPeakBuffer(), source->getPeakBuffer());
        EXPECT_EQ (deck->getPeakGrainSizeInMs(), source->getPeakGrainSizeInMs());
        // The deck's tempo is the track's own multiplied by the speed the processor plays at.
        EXPECT_DOUBLE_EQ (deck->getBpm(), source->getBpm() * processor().getActualSpeedValue());
        EXPECT_NEAR (deck->getCue (0), 1200.0, 0.5);
        EXPECT_NEAR (deck->getCue (2), 3300.0, 0.5);
        const auto loop = deck->getLoopConst (0);
        EXPECT_TRUE (loop.isValid());
        EXPECT_NEAR (loop.getRange().start, 1200.0, 0.5);
        EXPECT_NEAR (loop.getRange().length, 1000.0, 0.5);
        // A restored loop is valid but must not start looping by itself.
        EXPECT_FALSE (loop.isActive());
    };

    check ("pending");
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 1200.0, 0.5) << "where cue 0 put it";
    ASSERT_EQ (holder.held, source->getPeakBuffer()) << "told about the new track with its peaks";

    // The restored locators reached the listeners without a device.
    bool cue0 = false, cue2 = false;
    // Searches all the cue reports instead of a fixed place, since the order and number of reports
    // during a load are not what is tested.
    for (const auto& c : events.cues)
    {
        cue0 = cue0 || (c.cue == 0 && std::abs (c.ms - 1200.0) < 0.5 && c.set);
        cue2 = cue2 || (c.cue == 2 && std::abs (c.ms - 3300.0) < 0.5 && c.set);
    }
    EXPECT_TRUE (cue0);
    EXPECT_TRUE (cue2);

    blocks.start (1000);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));
    blocks.waitForBlocks (4);
    check ("adopted");
    EXPECT_NEAR (deck->getCurrentPositionInMilliseconds(), 1200.0, 15.0);

    // The first track goes through the releaser while the deck plays on.
    pump (orva::ObjectReleaser<orva::MediaSource>::releaseIntervalMs + 500);
    check ("released");
}

//==============================================================================
/** A scratch gesture on the heap: its movement source reads its own member after a
    short spin, so a block still inside it when the gesture goes reads freed memory. */
struct Gesture
{
    // Called from the audio block with the gesture as plain data. The 200 microsecond spin widens
    // the time in which a block is inside the call, and reading step comes last, so a deletion
    // during the spin would be noticed by a memory checker.
    static double movement (void* data)
    {
        auto* self = static_cast<Gesture*> (data);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (200);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        return self->step;
    }

    double step = 1.0;
};

// At the end of the analysis the deck sets cue 0 on the first beat and would move there. A seek
// still waiting for the audio thread must win over that move, while the cue itself is set all the
// same.
TEST_F (PlayerTest, AutoCueLeavesASeekTheAudioThreadHasNotTakenYet)
{
    // Drums whose first beat sounds 250 ms in. The device takes the track and stops, so
    // the seek stays pending; the analysis' end is handled only once the test pumps.
    analysis::MusicStyle style;
    style.seconds = 16.0;
    // The silence is counted in samples: a quarter of a second times the sample rate.
    const auto track = analysis::renderMusicAfterSilence (style, static_cast<int> (0.25 * style.sampleRate));
    const auto file = folder.getChildFile ("pending-seek.wav");
    ASSERT_TRUE (fixtures::writeWav (file, track, style.sampleRate));

    blocks.start (1000);
    ASSERT_TRUE (deck->open (locatorOf (file), false, true));
    ASSERT_TRUE (deck->isLoadedSourceAdopted());
    blocks.stop();
    deck->seekTo (5000.0, false, false);
    waitForAnalysis();

    // The first beat must lie after zero, otherwise a cue set there could not be told from a start
    // at the beginning of the track.
    ASSERT_GT (deck->getMediaSource()->getFirstBeatLocation(), 0.0);
    EXPECT_NEAR (deck->getCue (0), deck->getMediaSource()->getFirstBeatLocation(), 0.5);
    double pending = 0.0;
    ASSERT_TRUE (processor().getPendingSeekPosition (pending));
    EXPECT_DOUBLE_EQ (pending, 5000.0) << "the seek asked for, not the first beat";
}

// Releasing a scratch has to wait for a block that is still inside the movement source; only then
// may the owner delete the gesture. Two hundred rounds give that overlap many chances to occur.
TEST_F (PlayerTest, AGestureDeletedRightAfterItsReleaseIsNeverCalledByABlock)
{
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("scratch.wav", 5.0)), false, true));
    blocks.start (0);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 2000));
    deck->setVinylMode (PAP::vinylOn);

    for (int i = 0; i < 200; ++i)
    {
        auto* gesture = new Gesture();
        ASSERT_TRUE (deck->claimScratch (&Gesture::movement, gesture));
        // The claim is exclusive even towards the gesture that already holds it, until it is
        // released.
        EXPECT_FALSE (deck->claimScratch (&Gesture::movement, gesture)) << "one gesture at a time";
        ASSERT_TRUE (deck->startScratching (false));
        // Waits for three more blocks, so the audio thread is at work with this gesture when it is
        // stopped.
        const int target = blocks.blocks.load() + 3;
        while (blocks.blocks.load() < target)
            std::this_thread::yield();
        // The order matters: scratching stops, the claim is given up, and the object goes last,
        // because the deck keeps a raw pointer to it until the release.
        deck->stopScratching();
        deck->releaseScratch();
        delete gesture;
    }

    // Function and data are cleared together; a leftover data pointer would refer to a deleted
    // gesture.
    EXPECT_EQ (deck->scratchRelativeCallback.load(), nullptr);
    EXPECT_EQ (deck->scratchRelativeCallbackData.load(), nullptr);
}

} // namespace
