// The deck's loops on the session's real decks over tracks written at test time, rendered
// block by block: closed by hand and by beats, forwards and reversed, moved, refused, kept
// in the peak file and handed to the track's looping stage. Blocks come from AudioIO's
// device callback on a thread of the stepper's.

#include "orva/engine/player/orva_Player.h"

#include "orva/engine/player/orva_MediaSource.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_BlockStepper.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
// Drives a deck's loop 0 with calls on the test thread and then compares what the deck, its event
// log, the looping stage and the peak file say about it. A test loads a track, stands the deck at
// a position, marks or moves the loop, and renders a block where the outcome depends on audio
// having run. Reports that arrive as messages are awaited with pumpUntil rather than read at once.
// Events gather in one log, so tests clear it just before the step whose reports they examine.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::Player;
using playertest::pumpUntil;

class PlayerLoopsTest : public playertest::SteppedDeckTest
{
protected:
    /** A 20 s track of 120 BPM, the loop's tempo taken from the deck's reports. */
    void loadAt120()
    {
        // The track must outlast every position the tests stand at; the furthest is 14000 ms. The
        // loop's tempo follows only once the deck's report is delivered, so beat lengths are
        // dependable after the wait, not straight after setBpm.
        load ("loops.wav", 20.0);
        deck->setBpm (120.0);
        render();
        ASSERT_NEAR (deck->getBpm(), 120.0, 0.001);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getLoopBpm() - 120.0) < 0.001; }, 2000))
            << "the deck's tempo report sets the loop's";
    }

    /** The looping stage holds the deck's loop 0, to the sample. */
    void expectSourceHoldsLoop()
    {
        // The start and length may differ by up to one sample, because this range is compared with
        // the deck's own in milliseconds.
        const auto inSource = deck->getMediaSource()->getLoopFromLoopingSource();
        const auto loop = deck->getLoop (0).getRange();
        EXPECT_NEAR (inSource.start, loop.start, sampleMs());
        EXPECT_NEAR (inSource.length, loop.length, sampleMs());
    }

    std::array<double, 2> peakLoop()
    {
        // The marks start at -2 so that an absent or short file yields a pair no test expects. Two
        // 8-byte doubles from offset 80 end at byte 96, hence the size check before the copy.
        std::array<double, 2> marks { -2, -2 };
        juce::MemoryBlock bytes;
        if (deck->getMediaSource()->getPeakFile().loadFileAsData (bytes) && bytes.getSize() >= 96)
            std::memcpy (marks.data(), static_cast<const char*> (bytes.getData()) + 80, sizeof (marks));
        return marks;
    }
};

TEST_F (PlayerLoopsTest, ALoopClosedByHandOrByBeatsSendsThePositionIntoItInTheFirstBlock)
{
    const struct
    {
        const char* name;
        bool reverse;
        // The deck stands at "in" for loopIn and at "closeAt" for loopOut. Beats of zero or less
        // close the loop at the current position; more than zero sets its length from the tempo,
        // so 0.5 beats at 120 BPM give 250 ms.
        double in, closeAt, beats;
        // Start is the earlier edge in either direction. Landing is the position after one block:
        // closing by hand returns to the in point, while closing by beats keeps a position already
        // inside and wraps one beyond. From 13000 in a loop of 10000 to 12000, the overshoot of
        // 1000 lands at 11000.
        double start, end, landing;
    } cases[] = {
        { "by hand", false, 12000.0, 14000.0, 0.0, 12000.0, 14000.0, 12000.0 },
        { "by hand, reversed", true, 14000.0, 12000.0, 0.0, 12000.0, 14000.0, 14000.0 },
        // 4 beats of 500 ms; from 13000 the deck keeps its place in the loop's beat grid.
        { "by beats past the out point", false, 10000.0, 13000.0, 4.0, 10000.0, 12000.0, 10000.0 + std::fmod (1000.0, 2000.0) },
        { "by beats inside the loop", false, 10000.0, 11000.0, 4.0, 10000.0, 12000.0, 11000.0 },
        { "by beats reversed, past the out point", true, 14000.0, 11000.0, 4.0, 12000.0, 14000.0, 14000.0 - std::fmod (1000.0, 2000.0) },
        { "by half a beat", false, 10000.0, 10100.0, 0.5, 10000.0, 10250.0, 10100.0 },
        { "by fewer than no beats: by hand", false, 10000.0, 11000.0, -2.0, 10000.0, 11000.0, 10000.0 },
    };

    loadAt120();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The previous case leaves an active loop, so it is stopped and cleared first. The
        // direction is set before loopIn because a reversed deck's in point is the later edge.
        deck->activateLoop (false, 0);
        deck->clearLoops();
        ASSERT_TRUE (deck->setReverse (c.reverse));
        standAt (c.in);
        ASSERT_TRUE (deck->loopIn (0));
        standAt (c.closeAt);
        events.clear();

        ASSERT_TRUE (deck->loopOut (0, c.beats));
        // Exactly one block runs between closing the loop and checking the position, so a jump
        // that came a block late would fail.
        render();

        const auto loop = deck->getLoop (0);
        EXPECT_TRUE (loop.isValid());
        EXPECT_TRUE (loop.isActive());
        EXPECT_EQ (loop.isReversed(), c.reverse);
        EXPECT_NEAR (loop.getRange().start, c.start, 1e-6);
        EXPECT_NEAR (loop.getRange().start + loop.getLength(), c.end, 1e-6);
        EXPECT_TRUE (deck->isLooping());
        EXPECT_NEAR (position(), c.landing, sampleMs());
        expectSourceHoldsLoop();
        ASSERT_FALSE (events.loops.empty());
        // Several reports may have come since the log was cleared; the last one has to match the
        // loop the deck now holds.
        EXPECT_EQ (events.loops.back(), loop);
    }
}

TEST_F (PlayerLoopsTest, OnlyLoopZeroReachesThePeakFileStartFirstInEitherDirection)
{
    loadAt120();
    waitForAnalysis();

    for (const bool reverse : { false, true })
    {
        SCOPED_TRACE (reverse);
        deck->clearLoops();
        ASSERT_TRUE (deck->setReverse (reverse));
        standAt (reverse ? 9000.0 : 7000.0);
        ASSERT_TRUE (deck->loopIn (0));
        // Reversed, the deck marks in at 9000 and out at 7000, yet the file must still hold 7000
        // then 9000.
        standAt (reverse ? 7000.0 : 9000.0);
        ASSERT_TRUE (deck->loopOut (0, 0.0));
        // The file is polled because it need not be written by the time loopOut returns.
        EXPECT_TRUE (pumpUntil ([&] { return peakLoop() == std::array<double, 2> { 7000.0, 9000.0 }; }, 5000))
            << peakLoop()[0] << " " << peakLoop()[1];
    }
}

TEST_F (PlayerLoopsTest, OtherLoopNumbersChangeNothingAndReportTheEmptyLoop)
{
    loadAt120();
    ASSERT_TRUE (deck->setLoopIn (0, 2000.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, 4000.0, false));
    const auto loop0 = deck->getLoop (0);
    // Clearing here drops the reports from setting up loop 0, which would otherwise fail the check
    // that every reported loop is empty.
    events.clear();

    for (const int n : { 1, 2, -1 })
    {
        EXPECT_FALSE (deck->loopIn (n)) << n;
        EXPECT_FALSE (deck->loopOut (n, 0.0)) << n;
        EXPECT_FALSE (deck->setLoopIn (n, 500.0, true)) << n;
        EXPECT_FALSE (deck->setLoopOut (n, 900.0, true)) << n;
        EXPECT_FALSE (deck->offsetLoop (n, true, 100.0, true)) << n;
        EXPECT_FALSE (deck->activateLoop (true, n)) << n;
    }

    EXPECT_EQ (deck->getLoop (0), loop0);
    EXPECT_FALSE (deck->isLooping());
    ASSERT_FALSE (events.loops.empty());
    // A refused call still reports, but it must carry the empty loop and not loop 0's marks.
    for (const auto& reported : events.loops)
        EXPECT_EQ (reported, orva::Loop::emptyLoop);
    EXPECT_EQ (events.count ("loopStarted"), 0);

    // With its in point cleared, even loop 0 cannot be closed, and the attempt must not leave a
    // half-set loop behind.
    deck->clearLoops();
    EXPECT_FALSE (deck->loopOut (0, 0.0)) << "no in point";
    EXPECT_EQ (deck->getLoop (0), orva::Loop::emptyLoop);
}

TEST_F (PlayerLoopsTest, AMoveThatWouldLeaveTheTrackIsRefusedWhole)
{
    load ("move.wav", 10.0);
    const double length = deck->getMediaLengthInMilliseconds();
    ASSERT_TRUE (deck->setLoopIn (0, length - 1300.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, length - 300.0, false));
    ASSERT_TRUE (deck->activateLoop (true, 0));
    const auto before = deck->getLoop (0);
    events.clear();

    // The loop ends 300 ms before the track does, so moving it 500 ms forward would overrun by 200
    // ms. It is refused outright instead of being shortened or pushed up against the end, and
    // nothing is reported.
    EXPECT_FALSE (deck->offsetLoop (0, true, 500.0, true));
    EXPECT_EQ (deck->getLoop (0), before);
    EXPECT_TRUE (events.loops.empty());

    EXPECT_TRUE (deck->offsetLoop (0, true, 200.0, true));
    EXPECT_DOUBLE_EQ (deck->getLoop (0).getRange().start, length - 1100.0);
    expectSourceHoldsLoop();

    deck->setBpm (120.0);
    deck->setSeekLength (Player::seekOne);
    EXPECT_TRUE (deck->offsetLoop (0, false, 3, -1.0, true)) << "three seek lengths back";
    // At 120 BPM a seek length of one beat is 500 ms, so three take the start from length - 1100
    // back by 1500 to length - 2600.
    EXPECT_DOUBLE_EQ (deck->getLoop (0).getRange().start, length - 2600.0);
    expectSourceHoldsLoop();
    ASSERT_FALSE (events.loops.empty());
    EXPECT_EQ (events.loops.back(), deck->getLoop (0));

    // Going back a whole track length would put the start at -2600 ms.
    EXPECT_FALSE (deck->offsetLoop (0, false, length, true)) << "before the start";
}

TEST_F (PlayerLoopsTest, ThePlaybackRangeEndsAtThePlayingLoop)
{
    load ("range.wav", 10.0);
    const double length = deck->getMediaLengthInMilliseconds();
    ASSERT_TRUE (deck->setLoopIn (0, 4000.0, false));
    ASSERT_TRUE (deck->setLoopOut (0, 6000.0, false));
    standAt (5000.0);
    deck->refreshNow (0.0);

    // The position stays at 5000 throughout. Without a playing loop the range is what lies ahead
    // in the direction of play, to the track's end or back to 0; with one it is the loop itself in
    // both directions.
    const struct
    {
        bool looping, reverse;
        double start, end;
    } cases[] = { { false, false, 5000.0, length }, { true, false, 4000.0, 6000.0 },
                  { false, true, 0.0, 5000.0 }, { true, true, 4000.0, 6000.0 } };

    for (const auto& c : cases)
    {
        deck->activateLoop (c.looping, 0);
        deck->setReverse (c.reverse);
        const auto range = deck->getActivePlaybackRange();
        EXPECT_DOUBLE_EQ (range.start, c.start) << c.looping << c.reverse;
        EXPECT_DOUBLE_EQ (range.start + range.length, c.end) << c.looping << c.reverse;
        // 5000 lies between the loop's marks in every case, so this shows that a loop that is not
        // active does not count.
        EXPECT_EQ (deck->isCurrentPositionInLoop(), c.looping);
    }

    EXPECT_TRUE (deck->activateLoop (true, 0));
    // Cases two and four start the loop and the call above starts it again while active, which
    // makes three. The stops likewise include case one, where no loop was playing.
    EXPECT_EQ (events.count ("loopStarted 0"), 3);
    deck->activateLoop (false, 0);
    EXPECT_EQ (events.count ("loopStopped 0"), 3);
}

TEST_F (PlayerLoopsTest, WithoutMediaLoopsDoNothing)
{
    // No track is loaded here, so each call must refuse without reporting anything, and the
    // queries must give empty values.
    EXPECT_FALSE (deck->loopIn (0));
    EXPECT_FALSE (deck->loopOut (0, 4.0));
    EXPECT_FALSE (deck->activateLoop (true, 0));
    EXPECT_FALSE (deck->setLoopIn (0, 100.0, true));
    EXPECT_FALSE (deck->offsetLoop (0, true, 100.0, true));
    EXPECT_EQ (deck->getActiveLoop(), orva::Loop::emptyLoop);
    EXPECT_EQ (deck->getActivePlaybackRange(), orva::TimeRange());
    EXPECT_TRUE (events.events.isEmpty());
}
} // namespace
