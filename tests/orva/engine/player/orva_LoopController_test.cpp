#include "orva/engine/player/orva_LoopController.h"

#include <gtest/gtest.h>

namespace
{
/** The deck side of the loop bookkeeping, recorded: what the source was told. */
class RecordingDeck : public orva::LoopController
{
public:
    RecordingDeck() : orva::LoopController (1) {}

    bool reversed = false;
    bool looping = false;
    int sourceUpdates = 0;

protected:
    bool updateLoopInSource() override
    {
        ++sourceUpdates;
        return getLoopConst (getActiveLoopNum()).isValid();
    }
    bool isPlaybackReversed() override { return reversed; }
    bool isPlaybackLooping() override { return looping; }
    void startLooping() override {}
    void stopLooping() override {}
    double getPlaybackPositionInMilliseconds() override { return 0.0; }
    void seekCallback (double) override {}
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
    const auto loop = deck.getUpdatedLoop (0);
    EXPECT_TRUE (loop.isActive());
    EXPECT_TRUE (loop.isReversed());
    EXPECT_DOUBLE_EQ (loop.getIn(), 2000.0);
    EXPECT_DOUBLE_EQ (loop.getOut(), 1000.0);

    deck.clearLoops();
    EXPECT_FALSE (deck.getUpdatedLoop (0).isActive()) << "an empty loop is never active";
}
} // namespace
