/*
 * Plays a ramp whose sample values encode their own position through a looping source, and
 * compares the positions heard with the expected ones. Chain stacks the ramp, a reversible adapter
 * and the looping source; block pulls samples through that stack and turns them back into
 * positions, with -1 for silence. The expected lists are built with run and join. Loop points are
 * half open: the in point is played, the out point is not.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_LoopingAudioSource.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "support/DeckSourceFixtures.h"

#include <thread>

using decktest::rampPosition;

namespace
{
// The adapter is declared before the looping source because members are initialised in that order
// and looping is built from the adapter's pointer. Chain deletes neither source itself; each is
// handed over with a true flag.
struct Chain
{
    explicit Chain (juce::int64 length = 100000)
        : adapter (new orva::ReversibleAudioSourceAdapter (new decktest::RampSource (length), true)),
          looping (adapter, true)
    {
    }

    /** Loops from in to out, the read position at from. */
    void loopFrom (int in, int out, juce::int64 from)
    {
        // The seek comes last, so that the loop already in force can catch the position it sets.
        looping.setLoopPositions (in, out);
        looping.startLooping();
        looping.setNextReadPosition (from);
    }

    std::vector<juce::int64> block (int n)
    {
        // The buffer starts at 0.5 rather than 0, so silence shows up as -1 only if the source
        // really writes it.
        auto buffer = decktest::filledBuffer (n, 0.5f);
        looping.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
        std::vector<juce::int64> positions;
        for (int i = 0; i < n; ++i)
            positions.push_back (rampPosition (buffer.getSample (0, i)));
        return positions;
    }

    orva::ReversibleAudioSourceAdapter* adapter;
    orva::LoopingAudioSource looping;
};

// The end is left out in both directions: run (1099, 999) is the 100 positions from 1099 down to
// 1000. from equal to to gives an empty list.
std::vector<juce::int64> run (juce::int64 from, juce::int64 to) // from, from ± 1, ... excluding to
{
    std::vector<juce::int64> positions;
    for (auto p = from; p != to; p += from < to ? 1 : -1)
        positions.push_back (p);
    return positions;
}

std::vector<juce::int64> join (std::vector<juce::int64> a, const std::vector<juce::int64>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (LoopingAudioSourceTest, ForwardsTheBlockThatReachesTheOutPointWrapsToTheInPoint)
{
    Chain c;
    c.loopFrom (1000, 2000, 1900);

    // 100 samples reach the out point, 1900 to 1999, and the other 156 start again at 1000, which
    // leaves the position at 1156.
    EXPECT_EQ (c.block (256), join (run (1900, 2000), run (1000, 1156)));
    EXPECT_EQ (c.looping.getNumLoopRuns(), 1);
    EXPECT_EQ (c.looping.getNextReadPosition(), 1156);
    EXPECT_EQ (c.block (256), run (1156, 1412));
}

TEST (LoopingAudioSourceTest, BackwardsTheBlockThatReachesTheInPointWrapsToTheOutPoint)
{
    Chain c;
    c.loopFrom (1000, 2000, 1100);
    c.looping.setReverse (true);

    // Backwards, a position names the sample after the one played next: from 1100 the first sample
    // is 1099. After 100 samples down to 1000, 156 more run from 1999 to 1844, and 1844 is the new
    // position. Backward runs count down.
    EXPECT_EQ (c.block (256), join (run (1099, 999), run (1999, 1843)));
    EXPECT_EQ (c.looping.getNumLoopRuns(), -1);
    EXPECT_EQ (c.looping.getNextReadPosition(), 1844);
}

TEST (LoopingAudioSourceTest, ABlockEndingOnTheOutPointCountsTheRunInTheNextBlock)
{
    Chain c;
    c.loopFrom (1000, 2000, 1744);

    // 1744 + 256 = 2000 lands exactly on the out point, but the wrap is made, and counted, only
    // when another sample is needed.
    EXPECT_EQ (c.block (256), run (1744, 2000));
    EXPECT_EQ (c.looping.getNumLoopRuns(), 0);
    EXPECT_EQ (c.block (256), run (1000, 1256));
    EXPECT_EQ (c.looping.getNumLoopRuns(), 1);
}

TEST (LoopingAudioSourceTest, ABlockLongerThanTheLoopWrapsSeveralTimes)
{
    Chain c;
    c.loopFrom (1000, 1100, 1050);

    // 50 + 100 + 100 + 6 = 256 samples, with a wrap at each of the three joins.
    auto expected = join (run (1050, 1100), run (1000, 1100));
    expected = join (expected, run (1000, 1100));
    expected = join (expected, run (1000, 1006));
    EXPECT_EQ (c.block (256), expected);
    EXPECT_EQ (c.looping.getNumLoopRuns(), 3);
}

TEST (LoopingAudioSourceTest, ALoopBehindThePositionIsIgnored)
{
    Chain c;
    c.looping.setNextReadPosition (2500);
    c.looping.setLoopPositions (1000, 2000);
    c.looping.startLooping();
    EXPECT_EQ (c.block (256), run (2500, 2756));
    EXPECT_EQ (c.looping.getNumLoopRuns(), 0);
}

TEST (LoopingAudioSourceTest, AZeroLengthLoopHoldsItsPointInSilence)
{
    Chain c;
    c.loopFrom (1000, 1000, 900);

    const std::vector<juce::int64> silence (256, -1);
    // The point lies 100 samples into this block, and those 100 are silenced as well.
    EXPECT_EQ (c.block (256), silence); // the block that reaches the point, samples before it too
    EXPECT_EQ (c.block (256), silence);
    EXPECT_EQ (c.looping.getNextReadPosition(), 1000);
    EXPECT_EQ (c.block (256), silence);
    EXPECT_EQ (c.looping.getNextReadPosition(), 1000);
}

TEST (LoopingAudioSourceTest, StoppingWhileWrappingPlaysOnFromThePosition)
{
    Chain c;
    c.loopFrom (1000, 2000, 1900);
    c.block (256);
    ASSERT_EQ (c.looping.getNumLoopRuns(), 1);

    c.looping.stopLooping();
    EXPECT_EQ (c.looping.getNumLoopRuns(), 0);
    // The 1000 samples cross the old out point at 2000 without a jump.
    EXPECT_EQ (c.block (1000), run (1156, 2156));
}

TEST (LoopingAudioSourceTest, ASeekLetsTheLoopCatchThePositionAgain)
{
    Chain c;
    c.loopFrom (1000, 2000, 1900);
    c.block (256);

    c.looping.setNextReadPosition (500);
    EXPECT_EQ (c.block (256), run (500, 756)); // passes through until the loop is reached again
    c.looping.setNextReadPosition (1950);
    EXPECT_EQ (c.block (100), join (run (1950, 2000), run (1000, 1050)));
}

TEST (LoopingAudioSourceTest, WithoutAnInputItIsSilentAndReportsItsOwnLoopFlag)
{
    orva::LoopingAudioSource looping (nullptr, false);
    auto buffer = decktest::filledBuffer (64, 0.5f);
    looping.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (looping.getTotalLength(), 0);
    EXPECT_EQ (looping.getOutLoopPosition(), 0);
    EXPECT_FALSE (looping.isLooping());
    looping.startLooping();
    EXPECT_TRUE (looping.isLooping());
    // The direction is not remembered without an input, whereas the loop flag is.
    looping.setReverse (true);
    EXPECT_FALSE (looping.isReversed());
}

TEST (LoopingAudioSourceTest, TheOutPointStartsAtTheLastSampleOfTheInput)
{
    Chain c (5000);
    EXPECT_EQ (c.looping.getInLoopPosition(), 0);
    // The default is the length minus one, 4999 for 5000 samples, so with half-open loops the very
    // last sample lies outside the default loop.
    EXPECT_EQ (c.looping.getOutLoopPosition(), 4999);
    c.looping.setOutLoopPosition (3000);
    c.looping.setInLoopPosition (2000);
    EXPECT_EQ (c.looping.getInLoopPosition(), 2000);
    EXPECT_EQ (c.looping.getOutLoopPosition(), 3000);
}

TEST (LoopingAudioSourceTest, ABlockNeverSeesTheInPointOfOneLoopWithTheOutPointOfAnother)
{
    // Two loops of 100 samples each; a block run while the loop moves between them must
    // wrap inside one of them. A torn loop shows as a silent block (5000 .. 1100 has a
    // negative length) or as a jump from 5099 to 1000 (1000 .. 5100).
    Chain c (1000000);
    c.loopFrom (1000, 1100, 1000);

    std::atomic<bool> done { false };
    std::thread mover ([&]
    {
        for (int i = 0; i < 20000; ++i)
            c.looping.setLoopPositions (i % 2 == 0 ? 5000 : 1000, i % 2 == 0 ? 5100 : 1100);
        done = true;
    });

    int blocks = 0;
    // At least 100 blocks run even if the mover finishes before the first one.
    while (! done || blocks < 100)
    {
        const auto positions = c.block (64);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ASSERT_NE (positions[i], -1);
            if (i > 0)
            {
                const auto a = positions[i - 1], b = positions[i];
                // Besides the next sample, only the two proper wraps are accepted. A position that
                // lies past the current loop simply plays on, which is a step of 1 as well.
                ASSERT_TRUE (b == a + 1 || (a == 1099 && b == 1000) || (a == 5099 && b == 5000)) << a << " -> " << b;
            }
        }
        // Both seeks land 50 samples before an out point, so a block of 64 crosses it and has to
        // use the loop points while they may be changing.
        c.looping.setNextReadPosition ((blocks % 2) == 0 ? 1050 : 5050);
        ++blocks;
    }
    mover.join();
}
