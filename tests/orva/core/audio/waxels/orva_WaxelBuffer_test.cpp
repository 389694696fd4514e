/*
 * Checks the sample bookkeeping of WaxelBuffer: rounding of its window to whole waxels, moving the
 * window, and sharing an added piece out among waxels. Each test calls clear with a waxel size
 * first, then sets the start and count, then adds samples at absolute positions. The setters take
 * their argument by reference and write the rounded value back, so the tests pass named variables.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/waxels/orva_WaxelBuffer.h"

using namespace orva;

namespace
{
/** A mono piece whose sample i is value(i). */
juce::AudioSampleBuffer pieceOf (int n, float (*value) (int))
{
    juce::AudioSampleBuffer buffer (1, n);
    for (int i = 0; i < n; ++i)
        buffer.setSample (0, i, value (i));
    return buffer;
}

float half (int) { return 0.5f; }
} // namespace

TEST (WaxelBuffer, RoundsCountsUpAndStartsTowardZero)
{
    WaxelBuffer buffer (16);
    buffer.clear (100);
    int count = 1001;
    buffer.setNumSamples (count);
    EXPECT_EQ (count, 1100);
    EXPECT_EQ (buffer.getNumWaxels(), 11);

    // Rounding toward zero turns -250 into -200, where a floor would give -300. Waxel -2 plus 11
    // waxels gives the exclusive stop 9.
    long long start = -250;
    buffer.setStartSample (start);
    EXPECT_EQ (start, -200);
    EXPECT_EQ (buffer.getStartWaxel(), -2);
    EXPECT_EQ (buffer.getStopWaxel(), 9);
    EXPECT_TRUE (WaxelBuffer::sanityCheck (buffer));

    buffer.clear();
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.getSamplesPerWaxel(), 100);
}

TEST (WaxelBuffer, ShiftingTheStartKeepsWaxelsOnTheirSamples)
{
    struct Case
    {
        long long shift;
        int firstKept, keptAt, kept;
    };
    // With shift 3 the window moves from 0 to sample 30, so old waxel 3, holding 4 samples, lands
    // at index 0 and seven survive. A shift of 10 or more either way leaves no overlap.
    for (const auto& c : { Case { 3, 3, 0, 7 }, Case { -3, 0, 3, 7 }, Case { 10, 0, 0, 0 }, Case { -12, 0, 0, 0 },
                           Case { 0, 0, 0, 10 } })
    {
        WaxelBuffer buffer;
        buffer.clear (10);
        int count = 100;
        buffer.setNumSamples (count);
        // Waxel i holds i + 1 samples, so each is recognisable.
        auto piece = pieceOf (100, half);
        for (int i = 0; i < 10; ++i)
            buffer.addFrom (&piece, 0, i + 1, i * 10);

        long long start = c.shift * 10;
        buffer.setStartSample (start);
        EXPECT_EQ (buffer.getNumWaxels(), 10);
        int fresh = 0;
        for (int i = 0; i < 10; ++i)
            fresh += buffer[i].getNumSamples() == 0;
        EXPECT_EQ (fresh, 10 - c.kept) << c.shift;
        for (int k = 0; k < c.kept; ++k)
            EXPECT_EQ (buffer[c.keptAt + k].getNumSamples(), c.firstKept + k + 1) << c.shift << " " << k;
    }
}

TEST (WaxelBuffer, AddsHeadBodyAndTailToTheWaxelsTheyFallIn)
{
    WaxelBuffer buffer;
    buffer.clear (100);
    long long start = 1000;
    buffer.setStartSample (start);
    int count = 500;
    buffer.setNumSamples (count);

    // Absolute samples 950 .. 1299 straddle the start: 1000 .. 1299 count, 1050 mid-waxel.
    auto piece = pieceOf (400, half);
    buffer.addFrom (&piece, 50, 350, 950);
    EXPECT_EQ (buffer[0].getNumSamples(), 100);
    EXPECT_EQ (buffer[1].getNumSamples(), 100);
    EXPECT_EQ (buffer[2].getNumSamples(), 100);
    EXPECT_EQ (buffer[3].getNumSamples(), 0);

    // A piece that starts and ends inside waxels: 1350 .. 1449.
    auto more = pieceOf (100, half);
    buffer.addFrom (&more, 0, 100, 1350);
    EXPECT_EQ (buffer[3].getNumSamples(), 50);
    EXPECT_EQ (buffer[4].getNumSamples(), 50);

    // Entirely outside: nothing.
    auto outside = pieceOf (100, half);
    // The window is 1000 to 1499, so sample 1500 is the first one past its exclusive end. The
    // total stays 300 plus 100.
    buffer.addFrom (&outside, 0, 100, 1500);
    buffer.addFrom (&outside, 0, 100, 0);
    int total = 0;
    for (int i = 0; i < buffer.getNumWaxels(); ++i)
        total += buffer[i].getNumSamples();
    EXPECT_EQ (total, 400);
    EXPECT_TRUE (WaxelBuffer::sanityCheck (buffer));
}
