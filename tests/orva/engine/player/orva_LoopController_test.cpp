/*
 * Checks how orva::LoopController keeps loop points, the active loop and the way back into a loop,
 * with no audio involved. A small subclass stands in for the deck: it answers the controller's
 * questions from plain fields and records the updates and seeks it receives. Typically a test sets
 * the media length and those fields, calls the controller, then compares the stored loop and the
 * record. Table cases each get a fresh deck, so no state passes from one to the next. Times are in
 * milliseconds.
 */
#include "orva/engine/player/orva_LoopController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** The deck side of the loop bookkeeping, recorded: what the source was told. */
class RecordingDeck : public orva::LoopController
{
public:
    // One loop only: number 0 is the sole valid one, and the tests use -1 and 1 as the nearest
    // numbers outside.
    RecordingDeck() : orva::LoopController (1) {}

    bool reversed = false;
    bool looping = false;
    bool refuseSource = false;
    int sourceUpdates = 0;
    double position = 0.0;
    std::vector<double> seeks;

protected:
    // Counts the call before deciding, so refused updates count too. The answer depends on the
    // loop that is active at the time of the call, so the controller has to make a loop active
    // before it asks, and take that back when the answer is false.
    bool updateLoopInSource() override
    {
        ++sourceUpdates;
        return ! refuseSource && getLoopConst (getActiveLoopNum()).isValid();
    }
    bool isPlaybackReversed() override { return reversed; }
    bool isPlaybackLooping() override { return looping; }
    void startLooping() override { looping = true; }
    void stopLooping() override { looping = false; }
    double getPlaybackPositionInMilliseconds() override { return position; }
    void seekCallback (double ms) override { seeks.push_back (ms); }
};

TEST (LoopController, AFreshControllerHasItsEmptyLoopsAndNoActiveLoop)
{
    RecordingDeck deck;
    EXPECT_EQ (deck.getMaxNumLoops(), 1);
    EXPECT_EQ (deck.getActiveLoopNum(), -1);
    EXPECT_EQ (deck.getLoopConst (0), orva::Loop::emptyLoop);
    EXPECT_EQ (deck.getLoopConst (1), orva::Loop::emptyLoop) << "outside the loops";
    EXPECT_EQ (deck.getMediaLength(), 0.0);
    EXPECT_EQ (deck.getLoopBpm(), 0.0);
}

TEST (LoopController, InAndOutPointsAreBoundToTheTrack)
{
    // A false answer from setOutLoop does not mean that nothing changed: an out point of 12000 in
    // a track of 10000 is cut to 10000 and leaves a valid loop of 9000. The last two rows keep the
    // in point but get no valid loop, since 1005 - 1000 is only 5 ms and 4000 lies before 5000.
    const struct
    {
        double in, out;
        bool inTaken, outTaken;
        double start, length;
        bool valid;
    } cases[] = {
        { 1000.0, 3000.0, true, true, 1000.0, 2000.0, true },
        { 1000.0, 12000.0, true, false, 1000.0, 9000.0, true },   // cut at the track's end
        { 1000.0, 1005.0, true, false, 1000.0, 0.0, false },      // shorter than 10 ms: refused
        { 5000.0, 4000.0, true, false, 5000.0, 0.0, false },      // before the in point
    };

    for (const auto& c : cases)
    {
        RecordingDeck deck;
        deck.setMediaLength (10000.0);
        EXPECT_EQ (deck.setInLoop (0, c.in), c.inTaken) << c.in << " " << c.out;
        EXPECT_EQ (deck.setOutLoop (0, c.out), c.outTaken) << c.in << " " << c.out;
        const auto& loop = deck.getLoopConst (0);
        EXPECT_EQ (loop.isValid(), c.valid) << c.in << " " << c.out;
        EXPECT_DOUBLE_EQ (loop.getRange().start, c.start) << c.in << " " << c.out;
        // The length is compared for valid loops only; the 0.0 in the refused rows is a filler.
        if (c.valid)
            EXPECT_DOUBLE_EQ (loop.getLength(), c.length) << c.in << " " << c.out;
        EXPECT_EQ (deck.sourceUpdates, 0) << "no active loop, no update";
    }
}

TEST (LoopController, NumbersOutsideTheLoopsChangeNothing)
{
    RecordingDeck deck;
    deck.setMediaLength (10000.0);
    EXPECT_FALSE (deck.setInLoop (-1, 100.0));
    EXPECT_FALSE (deck.setInLoop (1, 100.0));
    EXPECT_FALSE (deck.setOutLoop (1, 900.0));
    EXPECT_FALSE (deck.isLoopInPointSet (1));
    EXPECT_EQ (deck.getLoopConst (0), orva::Loop::emptyLoop);
}

TEST (LoopController, TheUpdatedLoopFollowsTheDecksDirectionAndLooping)
{
    RecordingDeck deck;
    deck.setMediaLength (10000.0);
    deck.setInLoop (0, 1000.0);
    deck.setOutLoop (0, 2000.0);

    EXPECT_FALSE (deck.getUpdatedLoop (0).isActive());
    deck.looping = true;
    deck.reversed = true;
    // Reversed, the same range of 1000 to 2000 is entered at its upper end, so in and out swap
    // while the stored range stays as it was.
    const auto loop = deck.getUpdatedLoop (0);
    EXPECT_TRUE (loop.isActive());
    EXPECT_TRUE (loop.isReversed());
    EXPECT_DOUBLE_EQ (loop.getIn(), 2000.0);
    EXPECT_DOUBLE_EQ (loop.getOut(), 1000.0);

    // The deck is still looping here, so only the emptiness of the loop can make it inactive.
    deck.clearLoops();
    EXPECT_FALSE (deck.getUpdatedLoop (0).isActive()) << "an empty loop is never active";
}

TEST (LoopController, AMoveThatWouldLeaveTheTrackIsRefusedWhole)
{
    // Both ends of the track are inclusive: 1000 - 1000 gives 0 and is allowed, while -1001 would
    // give -1. At the other end 7700 + 2000 + 300 is exactly 10000, while a move by 500 would end
    // at 10200 and is refused instead of being shortened.
    const struct
    {
        double start, length, by;
        bool moved;
        double newStart;
    } cases[] = { { 1000.0, 2000.0, 500.0, true, 1500.0 },  { 1000.0, 2000.0, -1000.0, true, 0.0 },
                  { 1000.0, 2000.0, -1001.0, false, 1000.0 }, { 7700.0, 2000.0, 500.0, false, 7700.0 }, // ends 300 ms before the end
                  { 7700.0, 2000.0, 300.0, true, 8000.0 } };

    for (const auto& c : cases)
    {
        RecordingDeck deck;
        deck.setMediaLength (10000.0);
        deck.reversed = true;
        deck.setLoop (0, orva::Loop (c.start, c.length));
        // Called for its effect on the stored loop: it takes over the deck's reversed flag, which
        // must survive the move below.
        deck.getUpdatedLoop (0);
        // Taken after the setup, so the comparison below counts only what the move itself sends:
        // one update when it succeeds, none when it is refused.
        const int updates = deck.sourceUpdates;
        EXPECT_EQ (deck.moveLoop (0, c.by), c.moved) << c.start << " by " << c.by;
        EXPECT_DOUBLE_EQ (deck.getLoopConst (0).getRange().start, c.newStart);
        EXPECT_DOUBLE_EQ (deck.getLoopConst (0).getLength(), c.length);
        EXPECT_TRUE (deck.getLoopConst (0).isReversed()) << "the flags stay";
        EXPECT_EQ (deck.sourceUpdates, updates + (c.moved ? 1 : 0));
    }

    RecordingDeck deck;
    deck.setMediaLength (10000.0);
    EXPECT_FALSE (deck.moveLoop (0, 100.0)) << "an empty loop";
    EXPECT_FALSE (deck.moveLoop (1, 100.0));
}

TEST (LoopController, LoopingOnARefusedLoopKeepsThePreviousActiveLoop)
{
    RecordingDeck deck;
    deck.setMediaLength (10000.0);
    EXPECT_FALSE (deck.loop (true, 0)) << "an empty loop";
    EXPECT_EQ (deck.getActiveLoopNum(), -1);
    EXPECT_FALSE (deck.looping);

    deck.setLoop (0, orva::Loop (1000.0, 1000.0));
    deck.refuseSource = true;
    EXPECT_FALSE (deck.loop (true, 0));
    EXPECT_EQ (deck.getActiveLoopNum(), -1);

    deck.refuseSource = false;
    EXPECT_TRUE (deck.loop (true, 0));
    EXPECT_EQ (deck.getActiveLoopNum(), 0);
    EXPECT_TRUE (deck.looping);
    EXPECT_FALSE (deck.loop (true, 1)) << "no loop 1";
    EXPECT_EQ (deck.getActiveLoopNum(), 0);
    // Stopping also answers false, so the result tells whether the deck loops now, not whether the
    // call worked.
    EXPECT_FALSE (deck.loop (false, 0));
    EXPECT_FALSE (deck.looping);
}

TEST (LoopController, LoopOutSendsThePositionBackIntoTheLoop)
{
    // With beats given, a position outside the loop is folded back by its distance from the out
    // point. For 17000 and a loop from 10000 to 12000 that is 5000 past the end, fmod by 2000
    // leaves 1000, and the seek goes to 11000. Four beats last 2000 ms at 120 and 1000 ms at 240.
    // With 0 beats the seek goes straight to the in point.
    const struct
    {
        bool reversed;
        double in, out, position, beats, bpm;
        std::vector<double> seeks;
    } cases[] = {
        { false, 12000.0, 14000.0, 14000.0, 0.0, 120.0, { 12000.0 } },                         // by hand: back to the in point
        { false, 10000.0, 12000.0, 13000.0, 4.0, 120.0, { 10000.0 + std::fmod (1000.0, 2000.0) } },
        { false, 10000.0, 12000.0, 17000.0, 4.0, 120.0, { 10000.0 + std::fmod (5000.0, 2000.0) } },
        { false, 10000.0, 12000.0, 9000.0, 4.0, 120.0, { 10000.0 + std::fmod (-3000.0, 2000.0) } }, // before the in point
        { false, 10000.0, 12000.0, 11000.0, 4.0, 120.0, {} },                                  // already inside
        { false, 10000.0, 12000.0, 13000.0, 4.0, 0.0, { 10000.0 + std::fmod (1000.0, 2000.0) } }, // no tempo: 120
        { false, 10000.0, 11000.0, 13000.0, 4.0, 240.0, { 10000.0 + std::fmod (2000.0, 1000.0) } },
        { true, 14000.0, 12000.0, 11000.0, 4.0, 120.0, { 14000.0 - std::fmod (1000.0, 2000.0) } },
        { true, 14000.0, 12000.0, 13000.0, 4.0, 120.0, {} },
        { true, 14000.0, 12000.0, 12000.0, 0.0, 120.0, { 14000.0 } },
    };

    for (const auto& c : cases)
    {
        RecordingDeck deck;
        deck.setMediaLength (20000.0);
        deck.reversed = c.reversed;
        deck.setLoopBpm (c.bpm);
        // Brings the direction into the loop before its in point is set; a reversed loop takes
        // 14000 as its upper end.
        deck.getUpdatedLoop (0);
        ASSERT_TRUE (deck.loopIn (0, c.in));
        // Set between the two calls, so it is the position that loopOut finds. As the whole list
        // of seeks is compared, a seek made by loopIn would show up as well.
        deck.position = c.position;
        deck.loopOut (0, c.out, c.beats);

        EXPECT_EQ (deck.getActiveLoopNum(), 0);
        EXPECT_TRUE (deck.looping);
        EXPECT_DOUBLE_EQ (deck.getUpdatedLoop (0).getIn(), c.in);
        EXPECT_DOUBLE_EQ (deck.getUpdatedLoop (0).getOut(), c.out);
        EXPECT_EQ (deck.seeks, c.seeks) << c.reversed << " " << c.position << " " << c.beats;
    }

    RecordingDeck deck;
    deck.setMediaLength (20000.0);
    deck.loopOut (0, 5000.0, 0.0);
    EXPECT_TRUE (deck.seeks.empty()) << "no in point";
    EXPECT_FALSE (deck.looping);
}
} // namespace
