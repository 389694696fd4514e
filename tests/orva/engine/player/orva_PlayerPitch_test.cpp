// The deck's speed and gestures, and its tempo: pitch ranges, fader and steps, bends,
// vinyl mode, reverse, scratch and stutter, tapped and typed tempos, on the session's
// real decks over tracks written at test time, rendered block by block through AudioIO's
// device callback; the self-ending gestures run on the deck's Timer ticks.

#include "orva/engine/player/orva_Player.h"

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_MediaSource.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Drives real decks from outside and reads the result back from processor parameters, the media
// source, the collection and recorded listener events. Speed is observed in two ways: the fader
// parameters change as soon as a call returns, while the actual speed is read after a rendered
// block. Time is split as well: sleeping leaves the message loop idle so that no deck timer can
// tick, and pumping lets the ticks through. Tests that count events clear the recorder just before
// the action they measure. The environment is registered during static initialisation and is owned
// and deleted by GoogleTest.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::Player;
using PAP = orva::PlayerAudioProcessor;
using playertest::pump;
using playertest::pumpUntil;

// Adds shorthand to the stepped deck fixture. The helpers only read, so they can be called inside
// a pump condition as often as needed.
class PlayerPitchTest : public playertest::SteppedDeckTest
{
protected:
    // Converts the fader parameter through the active range, so it needs no rendered block and no
    // loaded track. The same fader value means another speed once the range changes: 0.1875 is 1.1
    // in the 16 % range, but 0.5 is the middle, speed 1, of the symmetric ranges.
    double faderSpeed() { return PAP::getPitchSpeed (processor().getParameter (PAP::pitchValueIndex), processor().getActivePitchRange()); }
    double now() { return juce::Time::getMillisecondCounterHiRes(); }
    // Takes the number that follows the locator prefix, matched case-sensitively. A locator
    // without the prefix gives 0, because JUCE then returns no text to convert.
    int mediumOf (const juce::String& locator) { return locator.fromFirstOccurrenceOf (orva::mediaLocatorString, false, false).getIntValue(); }
};

/** A framework timer started right after one of the deck's, calling back once. Timers
    started together count down together, so the shorter fires first however late the
    message loop runs them. */
class Mark : private juce::Timer
{
public:
    // The callback is stored before the timer starts, since the timer may call it from then on. It
    // usually captures locals by reference, so those have to be declared before the Mark and
    // outlive it.
    Mark (int periodMs, std::function<void()> onFire) : fire (std::move (onFire)) { startTimer (periodMs); }
    // Stops the timer while the callback member still exists; the base class destructor would run
    // only after it is gone.
    ~Mark() override { stopTimer(); }

    bool fired = false;

private:
    void timerCallback() override
    {
        // JUCE timers repeat until stopped, so this comes first to make the callback a single one.
        // Flag and callback then run in the same message, and a test that sees the flag after
        // pumping can rely on the callback's result.
        stopTimer();
        fired = true;
        fire();
    }

    std::function<void()> fire;
};

//==============================================================================
TEST_F (PlayerPitchTest, EachRangeAllowsItsDeviationAndTheFaderFollowsTheSpeedAsked)
{
    // Indexed by range id, as fractions of speed 1: id 3 allows 0.84 to 1.16.
    const double deviations[] = { 0.04, 0.06, 0.08, 0.16, 0.32, 1.0 };

    for (int range = 0; range < 6; ++range)
    {
        EXPECT_DOUBLE_EQ (Player::getPitchRangeDeviation (range), deviations[range]);
        deck->setPitchRange (static_cast<PAP::PitchRange> (range));
        EXPECT_EQ (processor().getActivePitchRangeId(), range);
        EXPECT_NEAR (processor().getActivePitchRange().low, 1.0 - deviations[range], 1e-6);
        EXPECT_NEAR (processor().getActivePitchRange().high, 1.0 + deviations[range], 1e-6);
    }
    // Ids just past either end of the table answer 0 instead of reading outside it.
    EXPECT_DOUBLE_EQ (Player::getPitchRangeDeviation (6), 0.0);
    EXPECT_DOUBLE_EQ (Player::getPitchRangeDeviation (-1), 0.0);

    // With autoRange the narrowest range that holds the speed is expected: 1.1 deviates by 0.1,
    // more than 0.08 and less than 0.16, hence id 3. Speed 2.5 fits none, so the widest is taken
    // and the fader goes to 1 - 1.25 = -0.25. Without autoRange the range stays and the fader
    // leaves 0 to 1 instead.
    const struct
    {
        double speed;
        bool autoRange;
        int range;
        double fader; // 1 - (speed - low) / (high - low), not clamped
    } cases[] = { { 1.1, true, 3, 1.0 - (1.1 - 0.84) / 0.32 },    { 1.02, true, 0, 1.0 - (1.02 - 0.96) / 0.08 },
                  { 0.7, true, 4, 1.0 - (0.7 - 0.68) / 0.64 },    { 2.5, true, 5, 1.0 - 2.5 / 2.0 },
                  { 1.1, false, 0, 1.0 - (1.1 - 0.96) / 0.08 } };

    for (const auto& c : cases)
    {
        // Every case starts from the narrowest range, so a wider one afterwards was chosen by the
        // call and is not left over from the case before.
        deck->setPitchRange (PAP::pitchRange4);
        deck->setPitchDenormalized (c.speed, c.autoRange);
        EXPECT_EQ (processor().getActivePitchRangeId(), c.range) << c.speed << " " << c.autoRange;
        EXPECT_NEAR (processor().getParameter (PAP::pitchValueIndex), c.fader, 1e-5) << c.speed << " " << c.autoRange;
    }
    // Still the last case: (1.1 - 0.96) / 0.08 is 1.75, and 1 - 1.75 is -0.75. Clamping the
    // parameter would lose the speed that was asked for.
    EXPECT_NEAR (processor().getParameter (PAP::pitchValueIndex), -0.75, 1e-5);

    deck->setPitchRange (PAP::pitchRange4);
    deck->setPitchDenormalized (1.1, true);
    // (1.1 - 0.84) / 0.32 is 0.8125, and the fader runs against the speed, so 1 - 0.8125 is left.
    EXPECT_NEAR (processor().getParameter (PAP::pitchValueIndex), 0.1875, 1e-6);

    deck->setPitch (0.2);
    EXPECT_FLOAT_EQ (processor().getParameter (PAP::pitchValueIndex), 0.2f);
    deck->resetPitch();
    EXPECT_NEAR (faderSpeed(), 1.0, 1e-6) << "back to speed 1";

    deck->setPitchMode (PAP::stretch);
    EXPECT_FLOAT_EQ (processor().getParameter (PAP::pitchModeIndex), 0.5f);
    deck->setLegatoMode (true);
    EXPECT_FLOAT_EQ (processor().getParameter (PAP::legatoModeIndex), 1.0f);
}

TEST_F (PlayerPitchTest, APitchStepComesOnceAfter250MsThenOnEveryTickAndOnceForAShortPress)
{
    // In this range fader 0.5 is speed 1, and the steps below stay far from both ends.
    deck->setPitchRange (PAP::pitchRange100);
    deck->setPitch (0.5);

    // Released with no tick between: exactly one step, at the release.
    deck->pitchUp (PAP::pitchStepCoarseUp, true);
    EXPECT_NEAR (faderSpeed(), 1.0, 1e-6);
    // The press alone changed nothing, as the line above checks; the step still owed is made here,
    // so a quick click is not lost.
    deck->stopPitching();
    EXPECT_NEAR (faderSpeed(), 1.01, 1e-5);
    // Longer than the 250 ms delay, so a timer that survived the release would step within this
    // time.
    pump (300);
    EXPECT_NEAR (faderSpeed(), 1.01, 1e-5) << "nothing after the release";

    // Held: one step once the deck's delay is over, then one per tick.
    const auto pressedBefore = now();
    // Starts from 1.01, so a step of 0.01 crosses the 1.005 awaited next. The clock was read
    // before the press, which makes the measured wait at least as long as the deck's own.
    deck->pitchDown (PAP::pitchStepCoarseDown, true);
    ASSERT_TRUE (pumpUntil ([&] { return faderSpeed() < 1.005; }, 5000));
    // The deck waits out its own deadline on this clock, to within the millisecond it
    // rounds to: a framework tick that comes early steps nothing.
    EXPECT_GE (now() - pressedBefore, Player::pitchInitialDelay - 1.0);
    // From 1.01 to below 0.98 is more than three steps of 0.01, which a single step cannot cover.
    ASSERT_TRUE (pumpUntil ([&] { return faderSpeed() < 1.0 - 0.02; }, 5000)) << "more steps followed the first";
    deck->stopPitching();
    const double held = faderSpeed();
    pump (100);
    EXPECT_DOUBLE_EQ (faderSpeed(), held);

    // Without repeat a held press steps once: at its first tick, and not again.
    deck->setPitch (0.5);
    // The threshold 1.00005 is half of the 0.0001 step. The release after that tick must add
    // nothing: a second step would end at 1.0002.
    deck->pitchUp (PAP::pitchStepUp, false);
    ASSERT_TRUE (pumpUntil ([&] { return faderSpeed() > 1.00005; }, 5000));
    pump (100);
    deck->stopPitching();
    EXPECT_NEAR (faderSpeed(), 1.0001, 1e-6);
}

//==============================================================================
TEST_F (PlayerPitchTest, BendsOfEachIntensityBendTheSpeedFromTheFirstBlock)
{
    load ("bend.wav", 10.0);
    deck->play();
    render();

    // Command numbers do not follow the intensity: 0, 1 and 2 map to 1, 5 and 3 upwards, and the
    // downward command is one higher each time.
    const struct
    {
        bool up;
        int intensity;
        int command;
        double bend;
    } cases[] = { { true, 0, 1, PAP::cumulativeBendValue },    { true, 1, 5, PAP::defaultFineBendValue },
                  { true, 2, 3, PAP::defaultCoarseBendValue }, { false, 0, 2, -PAP::cumulativeBendValue },
                  { false, 1, 6, -PAP::defaultFineBendValue }, { false, 2, 4, -PAP::defaultCoarseBendValue } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Player::getBendCommand (c.up, c.intensity), c.command);
        // Switching off and rendering brings the speed back to 1 before each case, so the value
        // measured is that of one bend and not a sum with the previous one.
        deck->bendOff();
        render();
        ASSERT_NEAR (processor().getActualSpeedValue(), 1.0, 1e-6);
        // Drops what switching off reported, so that the count below covers this bend alone.
        events.clear();

        // The first argument is false, so the bend has no end of its own and cannot run out before
        // the block is rendered.
        if (c.up)
            deck->bendUp (false, static_cast<Player::PitchBendIntensity> (c.intensity));
        else
            deck->bendDown (false, static_cast<Player::PitchBendIntensity> (c.intensity));
        render();
        EXPECT_NEAR (processor().getActualSpeedValue(), 1.0 + c.bend, 1e-5) << c.up << " " << c.intensity;
        // The two digits are the up and the down state, so the opposite direction must be reported
        // as off.
        EXPECT_EQ (events.count (c.up ? "bendStateChanged 10" : "bendStateChanged 01"), 1);
    }
    EXPECT_EQ (Player::getBendCommand (true, 3), -1);

    deck->bendOff();
    events.clear();
    // A value outside the enumeration has no command, like 3 above, and must be dropped before any
    // listener is told.
    deck->bendUp (false, static_cast<Player::PitchBendIntensity> (7));
    EXPECT_TRUE (events.events.isEmpty()) << "other intensities set nothing";
}

TEST_F (PlayerPitchTest, ASelfEndingBendLastsUntil100MsAfterTheLastCall)
{
    load ("autobend.wav", 10.0);

    // Calls 50 ms apart with the message loop idle: no tick of the deck's can end the bend
    // between them, so every call finds it on. Together they span more than the 100 ms
    // that the first call alone would give.
    double lastCallBefore = 0;
    // Six calls with five pauses span at least 250 ms.
    for (int i = 0; i < 6; ++i)
    {
        if (i > 0)
            juce::Thread::sleep (50);
        // Read before the call, so the time measured from here is never shorter than the deck's
        // wait and the lower bound at the end cannot fail by scheduling alone.
        lastCallBefore = now();
        deck->bendUp (true, Player::normalBend);
        // The parameter holds the command scaled to 0 to 1 over six commands; 1 is the normal
        // upward bend.
        EXPECT_EQ (PAP::decode (processor().getParameter (PAP::bendStateIndex), 6.0f), 1) << i;
    }

    bool heldAtMark = false;
    // Started after the deck's last timer start and half as long, so it fires before the deck's
    // tick even when the message loop is late. The bend has to be on at that moment.
    Mark mark (Player::bendTimer / 2, [&] { heldAtMark = processor().getParameter (PAP::bendStateIndex) != 0.0f; });

    ASSERT_TRUE (pumpUntil ([&] { return processor().getParameter (PAP::bendStateIndex) == 0.0f; }, 5000));
    const double endedAfter = now() - lastCallBefore;
    // Makes sure the sample was really taken; otherwise a false flag could also mean that the mark
    // had not run yet.
    ASSERT_TRUE (pumpUntil ([&] { return mark.fired; }, 5000));
    EXPECT_TRUE (heldAtMark) << "half the bend's time after the last call";
    // The end came after the last call's deadline on this clock (to within the millisecond
    // the deck rounds to), not at the first tick after the first call's.
    EXPECT_GE (endedAfter, Player::bendTimer - 1.0);
}

//==============================================================================
TEST_F (PlayerPitchTest, ScratchAndStutterAreRefusedWhereTheGestureDoesNotBelong)
{
    load ("gestures.wav", 10.0);
    standAt (3000.0);

    EXPECT_FALSE (deck->startScratching (false)) << "vinyl mode 1 bends, it does not scratch";
    EXPECT_FALSE (deck->isScratching());

    deck->play();
    // The refusals are tested after a block, when the requested transport state has reached the
    // audio side.
    render();
    EXPECT_FALSE (deck->startStuttering (false)) << "playing";
    deck->pause();
    deck->cuePlay (0);
    render();
    EXPECT_FALSE (deck->startStuttering (false)) << "cueing";
    // Lets go of the cue and renders, so the deck is at rest before the stutter that must be
    // accepted.
    deck->cuePause (0);
    render();

    // Vinyl mode 0 ends a stutter; the cue lights on the paused deck.
    ASSERT_TRUE (deck->startStuttering (false));
    render();
    EXPECT_TRUE (deck->isStuttering());
    // The parameter runs against the name: vinylOn is 0 and vinylOff is 1, as the last check of
    // this test shows.
    deck->setVinylMode (PAP::vinylOn);
    EXPECT_FALSE (deck->isStuttering());
    EXPECT_EQ (cueState(), PAP::cueSet);

    // Scratching ends a stutter; vinyl mode 1 ends the scratch.
    ASSERT_TRUE (deck->startStuttering (false));
    // Accepted now because vinyl mode was switched on above; the same call was refused at the
    // start of the test.
    ASSERT_TRUE (deck->startScratching (false));
    EXPECT_FALSE (deck->isStuttering());
    EXPECT_TRUE (deck->isScratching());
    render();
    deck->setVinylMode (PAP::vinylOff);
    EXPECT_FALSE (deck->isScratching());
    EXPECT_EQ (cueState(), PAP::cueSet);
    EXPECT_FLOAT_EQ (processor().getParameter (PAP::vinylModeIndex), 1.0f);
}

TEST_F (PlayerPitchTest, ASelfEndingStutterLastsUntil100MsAfterTheLastSeek)
{
    load ("stutter.wav", 10.0);
    standAt (3000.0);
    double lastSeekBefore = now();
    // True asks for a stutter that ends by itself, unlike the held ones in the test before.
    ASSERT_TRUE (deck->startStuttering (true));

    // Seeks 50 ms apart with the message loop idle, as the bend's calls above.
    for (int i = 0; i < 4; ++i)
    {
        juce::Thread::sleep (50);
        EXPECT_TRUE (deck->isStuttering()) << i;
        lastSeekBefore = now();
        // The last argument is false, so the seek does not ask for the cue that is checked once
        // the stutter is over.
        deck->seekTo (3000.0 + 100.0 * i, false, false);
    }

    bool heldAtMark = false;
    Mark mark (Player::stutterTimer / 2, [&] { heldAtMark = deck->isStuttering(); });

    ASSERT_TRUE (pumpUntil ([&] { return ! deck->isStuttering(); }, 5000));
    const double endedAfter = now() - lastSeekBefore;
    ASSERT_TRUE (pumpUntil ([&] { return mark.fired; }, 5000));
    EXPECT_TRUE (heldAtMark) << "half the stutter's time after the last seek";
    EXPECT_GE (endedAfter, Player::stutterTimer - 1.0) << "after the last seek's deadline";
    EXPECT_EQ (cueState(), PAP::cueSet);
}

TEST_F (PlayerPitchTest, ReverseIsToldOncePerChangeAndNeedsMedia)
{
    playertest::RecordingPlayerListener deckB;
    // The listener is a local, so it must be removed before the test returns. Only EXPECT checks
    // stand in between, since a failing ASSERT would return early and leave the deck with a
    // dangling pointer.
    orva::getPlayer (1)->addListener (&deckB);
    EXPECT_FALSE (orva::getPlayer (1)->setReverse (true));
    EXPECT_FALSE (orva::getPlayer (1)->isReverse());
    EXPECT_TRUE (deckB.events.isEmpty());
    orva::getPlayer (1)->removeListener (&deckB);

    load ("reverse.wav", 4.0);
    EXPECT_TRUE (deck->setReverse (true));
    // Success means that the deck runs in the direction asked, not that it changed: the repeated
    // call returns true but sends no second event.
    EXPECT_TRUE (deck->setReverse (true));
    EXPECT_TRUE (deck->isReverse());
    // Direction 0 is reverse and 1 is forward.
    EXPECT_EQ (events.count ("directionChanged 0"), 1);
    EXPECT_TRUE (deck->setReverse (false));
    EXPECT_EQ (events.count ("directionChanged 1"), 1);
}

//==============================================================================
TEST_F (PlayerPitchTest, TheDecksTempoIsItsBpmParameterAtTheCurrentSpeed)
{
    EXPECT_EQ (deck->getBpm(), 0.0);
    // Without media the tempo has nowhere to go, so the call must leave it at 0.
    deck->setBpm (128.0);
    EXPECT_EQ (deck->getBpmAt (1.0f), 0.0) << "no media, nothing set";

    load ("tempo.wav", 4.0);
    deck->setBpm (100.0);
    deck->setPitchDenormalized (1.05, true);
    render();
    // The parameter holds the tempo divided by 1000 with the speed included: 100 at 1.05 is 105,
    // stored as 0.105.
    EXPECT_FLOAT_EQ ((float) deck->getBpm(), 1000.0f * processor().getParameter (PAP::bpmIndex));
    EXPECT_NEAR (deck->getBpm(), 105.0, 0.01);
    // Asking at speed 1 takes the pitch out again and gives the track's own tempo.
    EXPECT_NEAR (deck->getBpmAt (1.0f), 100.0, 1e-9);
}

TEST_F (PlayerPitchTest, ATappedTempoIsTheTracksOwnAndNeverReplacesAKnownOneInTheCollection)
{
    // A tap of 126 heard at speed 1.05 is 126 / 1.05 = 120 for the track. A known 100 stays in the
    // collection while the deck still takes 120. At speed 0 there is nothing to divide by, so the
    // tap is dropped and 90 stays.
    const struct
    {
        const char* known;
        double speed;
        double source, collection;
    } cases[] = { { "", 1.05, 120.0, 120.0 }, { "100", 1.05, 120.0, 100.0 }, { "", 0.0, 90.0, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.known) + " at " + juce::String (c.speed));
        stepper = std::make_unique<playertest::BlockStepper>();
        // Speed and known tempo are part of the name, so each case has its own file and medium and
        // inherits no tempo.
        const auto locator = locatorOf (writeTone ("tap" + juce::String (c.speed) + c.known + ".wav", 4.0));
        ASSERT_TRUE (deck->open (locator, true, true));
        stepper->render();
        waitForAnalysis();
        const int id = mediumOf (locator);
        // Must come before setBpm, because a tempo written to the collection also reaches the deck
        // that has the medium loaded and would replace the 90.
        collection->setPropertyValue (id, orva::PropertyNames::bpm, c.known);
        deck->setBpm (90.0);

        if (c.speed == 0.0)
        {
            // Fader 1 is the low end, and only this range has its low end at speed 0.
            deck->setPitchRange (PAP::pitchRange100);
            deck->setPitch (1.0);
        }
        else
        {
            deck->setPitchDenormalized (c.speed, true);
        }
        render();
        // The expected tempo depends on this speed, so the case stops here if it is not reached.
        ASSERT_NEAR (processor().getActualSpeedValue(), c.speed, 1e-4);

        // Calls the tapper's callback directly, which gives an exact 126 without timing any taps.
        deck->tempoTapped (&deck->tempoTapper, 126.0);
        EXPECT_NEAR (deck->getMediaSource()->getBpm(), c.source, 0.01);
        EXPECT_NEAR (deck->getMediaSource()->getPeak()->getBpm(), c.source, 0.01);
        EXPECT_NEAR (collection->getMediaProperties (id)->getPropertyValue (orva::PropertyNames::bpm).getDoubleValue(), c.collection, 0.01);
        // The deck is shared by the cases, so pitch and playback are put back for the next one.
        deck->resetPitch();
        deck->pause();
    }
}

TEST_F (PlayerPitchTest, ATempoTypedIntoTheCollectionReachesTheDeckThatHasTheMediumOnly)
{
    stepper = std::make_unique<playertest::BlockStepper>();
    const auto onA = locatorOf (writeTone ("typedA.wav", 4.0));
    const auto onB = locatorOf (writeTone ("typedB.wav", 4.0));
    auto* deckB = orva::getPlayer (1);
    ASSERT_TRUE (deck->open (onA, false, true));
    ASSERT_TRUE (deckB->open (onB, false, true));
    render();
    // Different tempos on the two decks make a value delivered to the wrong one visible.
    deck->setBpm (90.0);
    deckB->setBpm (95.0);

    EXPECT_TRUE (collection->setPropertyValue (mediumOf (onA), orva::PropertyNames::bpm, "128.5"));
    EXPECT_NEAR (deck->getMediaSource()->getBpm(), 128.5, 1e-9);
    EXPECT_NEAR (deckB->getMediaSource()->getBpm(), 95.0, 1e-9);
    EXPECT_EQ (collection->getMediaProperties (mediumOf (onA))->getPropertyValue (orva::PropertyNames::bpm), "128.5");

    // The text would pass as a tempo, so a deck that reacted to any property of its medium would
    // jump to 140.
    EXPECT_TRUE (collection->setPropertyValue (mediumOf (onB), orva::PropertyNames::comments, "140"));
    EXPECT_NEAR (deckB->getMediaSource()->getBpm(), 95.0, 1e-9) << "another property leaves the deck alone";
    EXPECT_TRUE (collection->setPropertyValue (mediumOf (onB), orva::PropertyNames::bpm, "140"));
    EXPECT_NEAR (deckB->getMediaSource()->getBpm(), 140.0, 1e-9);
    EXPECT_NEAR (deck->getMediaSource()->getBpm(), 128.5, 1e-9);

    EXPECT_FALSE (collection->setPropertyValue (987654, orva::PropertyNames::bpm, "150")) << "an unknown medium";
    EXPECT_NEAR (deck->getMediaSource()->getBpm(), 128.5, 1e-9);
}
} // namespace
