// The deck's transport: play, pause and the cue button, cue points and locators, seeks,
// seek lengths and smart seek, on the session's real decks over tracks written at test
// time, rendered block by block. Every request is checked at the first block rendered
// after it, and positions to one device sample.

#include "orva/engine/player/orva_Player.h"

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/audio/orva_ReversibleAudioTransportSource.h"
#include "orva/engine/player/orva_MediaSource.h"

#include "support/EncodedAudioFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>

namespace
{
// Checks where the deck stands after each rendered block against positions worked out by hand,
// mostly from tables of cases. Seek lengths and loop wrapping are static calculations and need no
// deck; the other tests load a track, put the deck somewhere, make a request and render before
// they look, since requests take effect in the next block. A paused deck moves only by seeks, so
// movement can be read as steps, while a playing one also advances by a block per render. Held
// smart seeks are driven either by calling the timer callback directly or by pumping the message
// loop. Cue storage is also checked in the peak file on disk.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::Player;
using PAP = orva::PlayerAudioProcessor;
using playertest::pump;
using playertest::pumpUntil;
using TransportTest = playertest::SteppedDeckTest;

// A deck that stops sounding plays a short fade-out, which its position counts.
constexpr double stopFadeSamples = orva::ReversibleAudioTransportSource::maxFadeLength;

/** The four cue positions and the loop's start and end of a peak file (bytes 48 to 95). */
std::array<double, 6> peakFileMarks (const juce::File& file)
{
    // The filler -2 differs from the -1 that the file holds for an unset out point, so a missing
    // or short file cannot match any expected marks.
    std::array<double, 6> marks { -2, -2, -2, -2, -2, -2 };
    juce::MemoryBlock bytes;
    // Six doubles of 8 bytes from byte 48 end at 96, so a shorter file is not read at all. The
    // copy avoids unaligned access and takes the bytes in the machine's own order.
    if (file.loadFileAsData (bytes) && bytes.getSize() >= 96)
        std::memcpy (marks.data(), static_cast<const char*> (bytes.getData()) + 48, sizeof (marks));
    return marks;
}

bool marksNear (const std::array<double, 6>& a, const std::array<double, 6>& b)
{
    // Compares within 0.01 ms, because a position that was stored as a fraction of the length does
    // not come back exactly.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 0.01)
            return false;
    return true;
}

//==============================================================================
TEST (PlayerSeekLengths, CdFramesAndBeatsOfTheTracksTempo)
{
    // Ids 0 to 8 are the valid lengths. The last rows lie outside them on both sides and expect no
    // text and a length of 0.
    const struct
    {
        int id;
        const char* text;
        double beats; // < 0: one CD frame
    } cases[] = { { 0, "CD", -1 },   { 1, "1/8", 0.125 }, { 2, "1/4", 0.25 }, { 3, "1/2", 0.5 }, { 4, "1", 1 },
                  { 5, "2", 2 },     { 6, "4", 4 },       { 7, "8", 8 },      { 8, "16", 16 },  { -1, "", 0 },
                  { 9, "", 0 },      { 1000, "", 0 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Player::getSeekLengthText (c.id), c.text) << c.id;
        // Two beat lengths show which entries scale: an eighth is 62.5 ms and 75 ms, while a CD
        // frame stays at 1000 / 75, about 13.33 ms.
        for (const double beat : { 500.0, 600.0 })
        {
            const double expected = c.beats < 0 ? 1000.0 / 75.0 : c.beats * beat;
            EXPECT_DOUBLE_EQ (Player::getSeekLengthForBeat (c.id, beat), expected) << c.id << " " << beat;
        }
    }

    // The table uses bare numbers; these two lines tie the named constants at both ends of the
    // beat lengths to them.
    EXPECT_DOUBLE_EQ (Player::getSeekLengthForBeat (Player::seekEighth, 500.0), 62.5);
    EXPECT_DOUBLE_EQ (Player::getSeekLengthForBeat (Player::seekSixteen, 500.0), 8000.0);
}

TEST_F (TransportTest, TheSeekLengthFollowsTheTracksTempoAtSpeedOneAndA500MsBeatWithoutOne)
{
    // No media: no tempo, a 500 ms beat.
    EXPECT_DOUBLE_EQ (deck->getSeekLengthFor (Player::seekEighth), 62.5);
    EXPECT_DOUBLE_EQ (deck->getSeekLengthFor (Player::seekSixteen), 8000.0);
    EXPECT_NEAR (deck->getSeekLengthFor (Player::seekCD), 13.3333333, 1e-6);
    EXPECT_DOUBLE_EQ (deck->getSeekLengthFor (9), 0.0);

    load ("lengths.wav", 4.0);
    // 60000 / 100 gives a beat of 600 ms, different from the 500 ms used without a tempo.
    deck->setBpm (100.0);
    // The range is stored as its id over 5, so this is id 3, the 16 % range. It has to be set
    // before the next line, which converts the speed with the active range.
    processor().setParameter (PAP::pitchRangeIndex, 3.0f / 5.0f);
    processor().setParameter (PAP::pitchValueIndex, PAP::getPitchValueForSpeed (1.1f, processor().getActivePitchRange()));
    render();
    ASSERT_NEAR (processor().getActualSpeedValue(), 1.1, 1e-4);

    // The track's own tempo, whatever the pitch.
    EXPECT_DOUBLE_EQ (deck->getSeekLengthFor (Player::seekOne), 600.0);
    // A quarter of 600 ms. Had the pitch been included, the beat would be 600 / 1.1, about 545 ms,
    // and the quarter about 136 ms.
    deck->setSeekLength (Player::seekQuarter);
    EXPECT_DOUBLE_EQ (deck->getCurrentSeekLength(), 150.0);
    EXPECT_EQ (deck->getCurrentSeekLengthId(), Player::seekQuarter);
}

//==============================================================================
TEST_F (TransportTest, TheTransportTakesEffectInTheFirstBlockAfterEachRequest)
{
    load ("transport.wav", 20.0);
    // Both cue points lie far from the 5000 ms where each case starts, so a landing tells which
    // target the deck took.
    ASSERT_TRUE (deck->setCuePoint (0, 1000.0));
    ASSERT_TRUE (deck->setCuePoint (2, 8000.0));
    const double block = blockMs();
    const double sample = sampleMs();

    enum Start { paused, playing, stuttering };
    struct Step
    {
        // Stored as a function so that one loop can run every request, with the same single block
        // after each.
        std::function<void()> request;
        double position; // where the first block after it leaves the deck (block added when it plays)
        bool sounding;
        // As the cases use them, playback 0 is playing, 1 paused and 2 play pressed while the cue
        // is still held; cue 0 is off, 1 held and 2 lit.
        int playback, cue;
    };
    // Positions are where the block begins when the deck sounds. In the second case cue down plays
    // from 1000, play goes on from one block later and cue up from two blocks later, which shows
    // that neither jumps back to the cue point.
    const struct
    {
        const char* name;
        Start start;
        std::vector<Step> steps;
    } cases[] = {
        { "cue down on a paused deck plays from the cue point, cue up returns and pauses", paused,
          { { [&] { deck->cuePlay (0); }, 1000.0, true, 1, 1 }, { [&] { deck->cuePause (0); }, 1000.0, false, 1, 0 } } },
        { "play while the cue is held keeps playing after cue up", paused,
          { { [&] { deck->cuePlay (0); }, 1000.0, true, 1, 1 },
            { [&] { deck->play(); }, 1000.0 + block, true, 2, 1 },
            { [&] { deck->cuePause (0); }, 1000.0 + 2 * block, true, 0, 0 } } },
        { "play from cue 0 plays on from the cue point", paused, { { [&] { deck->playFromCue (0); }, 1000.0, true, 0, 0 } } },
        { "a locator on a playing deck keeps it playing", playing, { { [&] { deck->playFromCue (2); }, 8000.0, true, 0, 0 } } },
        { "a locator on a paused deck lights the cue", paused, { { [&] { deck->playFromCue (2); }, 8000.0, false, 1, 2 } } },
        { "playPause on a stuttering deck ends the stutter and plays", stuttering,
          { { [&] { deck->playPause(); }, 5000.0, true, 0, 0 } } },
        { "playPause on a playing deck pauses it where it is", playing,
          { { [&] { deck->playPause(); }, 5000.0, false, 1, 2 } } },
        { "pause, then play", paused, { { [&] { deck->play(); }, 5000.0, true, 0, 0 }, { [&] { deck->pause(); }, 5000.0 + block, false, 1, 2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Undoes what the previous case left, whether playing or a held cue. Positioning comes
        // last, since letting go of a held cue moves the deck to its cue point.
        deck->pause();
        deck->cuePause (0);
        standAt (5000.0);

        if (c.start == playing)
        {
            deck->play();
            deck->seekTo (5000.0, false, false);
            render();
            ASSERT_NEAR (position(), 5000.0 + block, sample);
            ASSERT_TRUE (deck->isPlaying());
            // One block early, so that the block played while the deck is being positioned brings
            // it to the 5000 ms from which the steps count.
            standAt (5000.0 - block);
        }
        else if (c.start == stuttering)
        {
            ASSERT_TRUE (deck->startStuttering (false));
            render();
            ASSERT_TRUE (deck->isStuttering());
        }

        for (const auto& step : c.steps)
        {
            // Read before the request, which may stop the sound; only a change from sounding to
            // silent plays the fade.
            const bool wasSounding = deck->getMediaSource()->isPlaying();
            step.request();
            render();
            const double expected = step.position + (step.sounding ? block : 0.0);
            const double fade = wasSounding && ! step.sounding ? stopFadeSamples * sample : 0.0;
            // The fade only moves the position forward, so it widens the upper bound and not the
            // lower one.
            EXPECT_GE (position(), expected - sample);
            EXPECT_LE (position(), expected + sample + fade);
            EXPECT_EQ (playbackState(), step.playback);
            EXPECT_EQ (cueState(), step.cue);
            EXPECT_FALSE (deck->isStuttering());
        }

        // A second block without a request shows that the state lasts and was not just the effect
        // of the first block.
        const double last = position();
        const bool sounding = c.steps.back().sounding;
        render();
        EXPECT_NEAR (position(), last + (sounding ? block : 0.0), sample) << "the next block goes on the same way";
    }
}

TEST_F (TransportTest, SeeksLandWithinOneDeviceSampleOfTheMillisecondAskedInTheFirstBlock)
{
    // At most one of the two sample rates can equal the device's, so at least one track is
    // converted while playing, and the bound of one device sample has to hold there too.
    const struct
    {
        const char* name;
        double rate;
    } tracks[] = { { "precision44.wav", 44100.0 }, { "precision48.wav", 48000.0 }, { "precision.mp3", 44100.0 } };

    for (const auto& track : tracks)
    {
        SCOPED_TRACE (track.name);
        if (juce::String (track.name).endsWith (".mp3"))
        {
            const auto file = folder.getChildFile (track.name);
            ASSERT_TRUE (fixtures::encodeTone (file, 2, 20.0));
            ASSERT_TRUE (deck->open (locatorOf (file), false, true));
            stepper->render();
            // Until the deck has taken over the newly opened source, a position would not say
            // anything about this track.
            ASSERT_TRUE (deck->isLoadedSourceAdopted());
        }
        else
        {
            load (track.name, 20.0, track.rate);
        }

        // Fractions of a millisecond rarely fall on a sample: 1234.567 ms at 44100 Hz is sample
        // 54444.4. The last target is 9.75 ms before the end of the track.
        for (const double target : { 0.5, 1234.567, 9999.9, 15000.0, 19990.25 })
        {
            deck->seekTo (target, false, false);
            render (1, false);
            EXPECT_NEAR (position(), target, sampleMs()) << target;
        }

        // Relative seeks go from where the deck stands.
        standAt (10000.0);
        // The seeks form a chain, 10000 to 10250 to 9250 to 9000, so each is rendered and checked
        // before the next one starts from it.
        deck->seekForward (250.0, false, false);
        render();
        EXPECT_NEAR (position(), 10250.0, sampleMs());
        deck->seekBackward (1000.0, false, false);
        render();
        EXPECT_NEAR (position(), 9250.0, sampleMs());
        deck->seekRelative (-250.0, false, false);
        render();
        EXPECT_NEAR (position(), 9000.0, sampleMs());
        // At 120 the beat is 500 ms and half of it 250 ms, so three lengths from 9000 end at 9750.
        deck->setBpm (120.0);
        deck->setSeekLength (Player::seekHalf);
        // This overload takes a number of seek lengths; the one used above takes milliseconds.
        deck->seekForward (3, false);
        render();
        EXPECT_NEAR (position(), 9750.0, sampleMs()) << "three half beats of 500 ms";
        deck->seekToNormalizedPosition (1.5, false, false);
        render();
        EXPECT_NEAR (position(), deck->getMediaLengthInMilliseconds(), sampleMs()) << "clamped to the track";
        // A quarter of the 20 second track.
        deck->seekToNormalizedPosition (0.25, false, false);
        render();
        EXPECT_NEAR (position(), 5000.0, sampleMs());
    }
}

TEST_F (TransportTest, AResetBringsTheDeckBackToRestWithOrWithoutItsCuesAndLoops)
{
    for (const bool all : { false, true })
    {
        SCOPED_TRACE (all);
        // A new file for each pass, so the cues that the first pass keeps cannot show up in the
        // second.
        load (all ? "resetall.wav" : "reset.wav", 10.0);
        ASSERT_TRUE (deck->setCuePoint (0, 1000.0));
        ASSERT_TRUE (deck->setCuePoint (3, 3000.0));
        ASSERT_TRUE (deck->setLoopIn (0, 4000.0, false));
        ASSERT_TRUE (deck->setLoopOut (0, 5000.0, false));
        // Speed, direction, position and playback are all moved away from rest, so that every
        // check after the reset has something to undo. Fader 0.1 in this range is a speed of
        // 1.128.
        deck->setPitchRange (PAP::pitchRange16);
        deck->setPitch (0.1);
        ASSERT_TRUE (deck->setReverse (true));
        standAt (6000.0);
        deck->play();
        render();

        // Both flags get the same value, so cues and loops are either kept together or cleared
        // together.
        deck->reset (all, all);
        render();
        EXPECT_FALSE (deck->isPlaying());
        // The deck was sounding, so its stop fade may have moved it slightly past 0.
        EXPECT_NEAR (position(), 0.0, stopFadeSamples * sampleMs());
        EXPECT_FALSE (deck->isReverse());
        EXPECT_NEAR (processor().getActualSpeedValue(), 1.0, 1e-5);
        EXPECT_NEAR (deck->getCue (0), all ? 0.0 : 1000.0, 0.01);
        EXPECT_NEAR (deck->getCue (3), all ? 0.0 : 3000.0, 0.01);
        // A cleared cue reads as 0, which is also a valid position; the set flag is what tells the
        // two apart.
        EXPECT_EQ (processor().getParameter (PAP::locator3SetIndex) >= 0.5f, ! all);
        EXPECT_EQ (deck->getLoop (0).isValid(), ! all);
    }
}

TEST_F (TransportTest, ASeekWithResetCueLightsThePausedDecksCue)
{
    load ("resetcue.wav", 10.0);
    // The last argument asks for the cue to be reset; the same call is made below on the playing
    // deck.
    deck->seekTo (3000.0, false, true);
    render();
    EXPECT_EQ (cueState(), PAP::cueSet);

    deck->play();
    render();
    deck->seekTo (4000.0, false, true);
    render();
    EXPECT_EQ (cueState(), PAP::cueOff) << "a playing deck's cue stays off";
}

//==============================================================================
TEST (PlayerLoopWrap, TargetsOutsideTheLoopLandAtTheSameOffsetInside)
{
    // The second number is the length, so this loop runs from 1000 to 3000.
    const orva::TimeRange loop { 1000.0, 2000.0 };
    const struct
    {
        // The offset from the start is taken modulo the length: 7100 is 6100 past the start, which
        // leaves 100 and lands at 1100; 500 is 500 before it and lands at 2500. The end itself,
        // 3000, belongs to the next round and lands on the start.
        double target, landing;
    } cases[] = { { 3500.0, 1500.0 }, { 500.0, 2500.0 }, { 2000.0, 2000.0 }, { 7100.0, 1100.0 },
                  { -900.0, 1100.0 }, { 3000.0, 1000.0 }, { 1000.0, 1000.0 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (Player::wrapIntoLoop (c.target, loop), c.landing) << c.target;

    // A length of 0 cannot be used as a modulus, so the target comes back unchanged.
    EXPECT_DOUBLE_EQ (Player::wrapIntoLoop (3500.0, { 1000.0, 0.0 }), 3500.0) << "no loop, no wrap";
}

TEST_F (TransportTest, ASeekWrapsIntoThePlayingLoopThatHoldsThePosition)
{
    load ("wrap.wav", 10.0);
    // In and out points are set before the loop is activated, giving 1000 to 3000, the same range
    // as in the calculation above.
    ASSERT_TRUE (deck->setLoopIn (0, 1000.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, 3000.0, false));
    ASSERT_TRUE (deck->activateLoop (true, 0));
    standAt (2000.0);

    const struct
    {
        double from, target;
        bool wrap;
        double landing;
    } cases[] = { { 2000.0, 3500.0, true, 1500.0 }, { 2000.0, 500.0, true, 2500.0 }, { 2000.0, 3500.0, false, 3500.0 },
                  { 5000.0, 500.0, true, 500.0 } }; // outside the loop: nothing to wrap into

    for (const auto& c : cases)
    {
        // Needed before each case, since wrapping depends on where the deck stands: the third case
        // leaves it at 3500, outside the loop.
        standAt (c.from);
        deck->seekTo (c.target, c.wrap, false);
        render();
        EXPECT_NEAR (position(), c.landing, sampleMs()) << c.from << " -> " << c.target;
    }

    // Position, target and wrap flag would wrap as in the first case; only the inactive loop is
    // different.
    deck->activateLoop (false, 0);
    standAt (2000.0);
    deck->seekTo (3500.0, true, false);
    render();
    EXPECT_NEAR (position(), 3500.0, sampleMs()) << "a loop that does not play";
}

//==============================================================================
TEST_F (TransportTest, CuesAndLocatorsAreStoredInTheTrackAndItsPeakFile)
{
    load ("cues.wav", 10.0);
    // The peak has to be complete first, as the marks are read back from its file further down.
    waitForAnalysis();
    ASSERT_TRUE (deck->getMediaSource()->isPeakComplete());
    const auto peakFile = deck->getMediaSource()->getPeakFile();
    // Gives the second case its value: a negative request stores the position where the deck
    // stands.
    standAt (2500.0);
    events.clear();

    // Besides two plain positions, -1 takes the current 2500 and 99999 is limited to the track's
    // length of 10000.
    const struct
    {
        int cue;
        double asked, stored;
    } cases[] = { { 0, 1500.0, 1500.0 }, { 1, -1.0, 2500.0 }, { 2, 99999.0, 10000.0 }, { 3, 4000.0, 4000.0 } };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (deck->setCuePoint (c.cue, c.asked)) << c.cue;
        EXPECT_NEAR (deck->getCue (c.cue), c.stored, 0.01) << c.cue;
        // Has to stop the test, because reading the last element of an empty vector is undefined.
        ASSERT_FALSE (events.cues.empty()) << c.cue;
        EXPECT_EQ (events.cues.back().cue, c.cue);
        EXPECT_NEAR (events.cues.back().ms, c.stored, 0.01);
        EXPECT_TRUE (events.cues.back().set);
        // Cue 0 is left out: this flag is checked for the locators 1 to 3 only.
        if (c.cue > 0)
            EXPECT_GE (processor().getParameter (Player::getParameterIndexIsCuePointSet (c.cue)), 0.5f);
    }
    EXPECT_FLOAT_EQ (processor().getParameter (PAP::locator2Index), 1.0f) << "beyond the length: fraction 1";

    // Cue 0 took loop 0's in point, the loop being incomplete.
    ASSERT_FALSE (events.loops.empty());
    EXPECT_TRUE (events.loops.back().isInSet());
    EXPECT_FALSE (events.loops.back().isOutSet());
    EXPECT_DOUBLE_EQ (events.loops.back().getIn(), 1500.0);
    // The file is written some time after the call, so the message loop is pumped until it
    // matches. The last two marks are the loop's in point, taken from cue 0, and an out point of
    // -1, not set yet.
    EXPECT_TRUE (pumpUntil ([&] { return marksNear (peakFileMarks (peakFile), { 1500, 2500, 10000, 4000, 1500, -1 }); }, 5000))
        << "the peak file holds the cues and the in point";

    // An unchanged slot is not reported again.
    const auto reported = events.cues.size();
    // Still returns true, since the cue is where it was asked to be.
    EXPECT_TRUE (deck->setCuePoint (3, 4000.0));
    EXPECT_EQ (events.cues.size(), reported);

    // A complete loop 0 stays where it is.
    ASSERT_TRUE (deck->setLoopOut (0, 3000.0, true));
    // Moving the cue to 500 must not drag the in point along once the out point exists, or the
    // finished loop would change its length.
    EXPECT_TRUE (deck->setCuePoint (0, 500.0));
    EXPECT_DOUBLE_EQ (deck->getLoop (0).getIn(), 1500.0);
    EXPECT_DOUBLE_EQ (deck->getLoop (0).getOut(), 3000.0);
    EXPECT_TRUE (pumpUntil ([&] { return marksNear (peakFileMarks (peakFile), { 500, 2500, 10000, 4000, 1500, 3000 }); }, 5000));

    // A locator reset is unset at 0; the caller reports it.
    deck->resetCuePoint (1);
    EXPECT_LT (processor().getParameter (PAP::locator1SetIndex), 0.5f);
    EXPECT_DOUBLE_EQ (deck->getCue (1), 0.0);
}

TEST_F (TransportTest, CueNumbersWithoutASlotDoNothing)
{
    load ("nocue.wav", 4.0);
    // A valid neighbour with a known value, checked again at the end to show that it was not
    // overwritten.
    ASSERT_TRUE (deck->setCuePoint (1, 1000.0));
    events.clear();

    auto& audio = processor();
    // Compares all parameters before and after, because a wrong cue number turned into a parameter
    // index could change something that has nothing to do with cues.
    std::vector<float> before;
    for (int i = 0; i < audio.getNumParameters(); ++i)
        before.push_back (audio.getParameter (i));

    // 4 is the first number past the last slot, and the two extremes would overflow if an offset
    // were added before the range check.
    for (const int cue : { -1, 4, 5, 17, -1000, INT_MIN, INT_MAX })
    {
        EXPECT_FALSE (deck->setCuePoint (cue, 500.0)) << cue;
        // -1 means no such cue, unlike the 0 that a reset cue reads as.
        EXPECT_EQ (deck->getCue (cue), -1.0) << cue;
        deck->resetCuePoint (cue);
        deck->sendCuePositionChange (cue);
    }

    std::vector<float> after;
    for (int i = 0; i < audio.getNumParameters(); ++i)
        after.push_back (audio.getParameter (i));
    EXPECT_EQ (after, before);
    EXPECT_TRUE (events.cues.empty());
    EXPECT_NEAR (deck->getCue (1), 1000.0, 0.01);
}

//==============================================================================
TEST_F (TransportTest, AHeldSmartSeekStepsByGrowingMultiplesOfTheSeekLengthPerTick)
{
    // The expected steps add up to 149 lengths of 62.5 ms, about 9.3 seconds, so the end of the
    // track cannot cut one short.
    load ("smart.wav", 60.0);
    deck->setBpm (120.0);
    deck->setSeekLength (Player::seekEighth); // 62.5 ms

    // The step rule per tick, from multiplier 1: 10 x 1, 10 x 2, 10 x 3, 11 x 4, then 5.
    std::vector<int> expected;
    for (const auto& [count, k] : { std::pair { 10, 1 }, { 10, 2 }, { 10, 3 }, { 11, 4 }, { 9, 5 } })
        expected.insert (expected.end(), (size_t) count, k);

    deck->smartSeek (false, true, 1.0);
    // The deck checks its own deadline in the callback, so without this wait the first tick by
    // hand would step nothing.
    juce::Thread::sleep (Player::smartSeekInitialDelay + 10); // the first step is due
    std::vector<int> steps;
    double last = position();
    for (size_t tick = 0; tick < expected.size(); ++tick)
    {
        // Ticks by hand, without the message loop: each step is a block apart.
        deck->timerCallback (Player::smartSeekTimerId);
        render (1, false);
        // The deck is paused, so the distance between two blocks is the step alone; rounding
        // removes the deviation of up to a sample.
        steps.push_back ((int) std::lround ((position() - last) / 62.5));
        last = position();
    }
    deck->stopSmartSeeking();
    EXPECT_EQ (steps, expected);

    render();
    EXPECT_DOUBLE_EQ (position(), last) << "no step at release after the first";
}

TEST_F (TransportTest, ASmartSeekReleasedEarlyStepsOnceAndAHeldOneStartsAfter250Ms)
{
    load ("smarttimer.wav", 60.0);
    deck->setBpm (120.0);
    deck->setSeekLength (Player::seekOne); // 500 ms
    standAt (10000.0);

    // Released with no tick between: one step, at the release.
    deck->smartSeek (false, true, 1.0);
    // The step owed by the press is made here, as with the pitch buttons: 10000 plus one beat of
    // 500 ms.
    deck->stopSmartSeeking();
    render();
    EXPECT_NEAR (position(), 10500.0, sampleMs());
    // Longer than the initial delay, so a timer still running would have moved the deck.
    pump (400);
    render();
    EXPECT_NEAR (position(), 10500.0, sampleMs()) << "the timer stopped";

    // Held: the first step once the deck's delay is over, then a step at every tick, each
    // at least one seek length back, until four seek lengths are covered.
    const auto pressedBefore = juce::Time::getMillisecondCounterHiRes();
    // The first argument is true for seeking backwards.
    deck->smartSeek (true, true, 1.0);
    double firstMoveSeenAt = 0.0;
    double last = position();
    int moves = 0;
    // The condition renders a block on each pass, since a step made by a tick shows in the
    // position only after rendering.
    const bool covered = pumpUntil (
        [&]
        {
            render (1, false);
            if (position() != last)
            {
                if (moves++ == 0)
                    firstMoveSeenAt = juce::Time::getMillisecondCounterHiRes();
                // An upper bound only: several ticks may run between two passes and show as one
                // larger move, and the steps grow while the button is held.
                EXPECT_LE (position(), last - 500.0 + sampleMs()) << "move " << moves;
                last = position();
            }
            return position() <= 10500.0 - 4 * 500.0 + sampleMs();
        },
        10000);
    // Stops before the ASSERT, which would otherwise leave the timer running when it returns on
    // failure.
    deck->stopSmartSeeking();
    ASSERT_TRUE (covered) << "at " << position() << " after " << moves << " moves";
    // The deck waits out its own deadline on this clock, to within the millisecond it
    // rounds to: a framework tick that comes early steps nothing.
    EXPECT_GE (firstMoveSeenAt - pressedBefore, Player::smartSeekInitialDelay - 1.0);

    // Renders once before the position is noted, so that a step made just before the release is
    // not taken for a later one.
    render();
    const double released = position();
    pump (50);
    render();
    EXPECT_DOUBLE_EQ (position(), released) << "no step after the release";
}

TEST_F (TransportTest, SmartSeekStopsAtTheTrackEnds)
{
    load ("smartends.wav", 10.0);
    deck->setBpm (120.0); // 500 ms steps
    standAt (100.0);
    // One step back from 100 would be -400, so it has to stop at 0. Releasing at once makes the
    // step without waiting for a tick.
    deck->smartSeek (true, false, 1.0);
    deck->stopSmartSeeking();
    render();
    EXPECT_NEAR (position(), 0.0, sampleMs());

    standAt (9800.0);
    // 9800 plus 500 would be 10300, past the end of the 10 second track.
    deck->smartSeek (false, false, 1.0);
    deck->stopSmartSeeking();
    render();
    EXPECT_NEAR (position(), deck->getMediaLengthInMilliseconds(), sampleMs());
}

TEST_F (TransportTest, SmartSeekInsideAPlayingLoopMovesTheLoopAndThePositionOnlyWhenItMust)
{
    load ("smartloop.wav", 20.0);
    deck->setBpm (120.0);
    ASSERT_TRUE (deck->setLoopIn (0, 4000.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, 6000.0, false));
    ASSERT_TRUE (deck->activateLoop (true, 0));
    standAt (5000.0);
    deck->play();
    render (2);
    // The rule tested here applies only while playback is inside the loop, so nothing below would
    // mean anything otherwise.
    ASSERT_TRUE (processor().isPlaybackInsideLoop());
    events.clear();

    // The moves add up from 4000: 62.5, then 500, then 1000. The position is still a little past
    // 5000, so a loop from 4562.5 holds it, while one from 5562.5 has passed it.
    const struct
    {
        int seekLength;
        double loopStart;
        bool positionFollows;
    } cases[] = { { Player::seekEighth, 4062.5, false }, // the moved loop still holds the position
                  { Player::seekOne, 4562.5, false },
                  { Player::seekTwo, 5562.5, true } }; // it no longer does: the position moves as far

    for (const auto& c : cases)
    {
        deck->setSeekLength (c.seekLength);
        // Read for each case, because the playing deck advances by a block every time.
        const double before = position();
        deck->smartSeek (false, false, 1.0);
        deck->stopSmartSeeking();
        render (1, false);
        EXPECT_DOUBLE_EQ (deck->getLoop (0).getRange().start, c.loopStart) << c.seekLength;
        EXPECT_DOUBLE_EQ (deck->getLoop (0).getLength(), 2000.0);
        // When the position has to follow, it moves by the same 1000 ms as the loop and so keeps
        // its place within it.
        const double moved = c.positionFollows ? deck->getCurrentSeekLength() : 0.0;
        EXPECT_NEAR (position(), before + moved + blockMs(), sampleMs()) << c.seekLength;
        // The audio source keeps its own copy of the loop in samples, so it is compared to within
        // one sample and the deck's own values exactly.
        const auto inSource = deck->getMediaSource()->getLoopFromLoopingSource();
        EXPECT_NEAR (inSource.start, deck->getLoop (0).getRange().start, sampleMs()) << "the source follows, to the sample";
        EXPECT_NEAR (inSource.length, 2000.0, sampleMs());
        // The listener must have been given the moved range, not the one from before the step.
        ASSERT_FALSE (events.loops.empty());
        EXPECT_EQ (events.loops.back().getRange(), deck->getLoop (0).getRange());
    }
}
} // namespace
