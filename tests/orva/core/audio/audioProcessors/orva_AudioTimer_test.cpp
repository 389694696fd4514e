/*
 * Feeds block lengths in samples to the timer and checks which blocks it reports as due. While
 * running, the timer adds each block's duration to its elapsed milliseconds and fires when that
 * total reaches or passes a multiple of the update rate, which is also in milliseconds. start()
 * supplies the sample rate and has to come before blocks count; stop() freezes the elapsed time
 * without clearing it.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_AudioTimer.h"

#include <vector>

using orva::AudioTimer;

namespace
{
/** The blocks (counted from 1) in which the clock says a push is due. */
std::vector<int> dueBlocks (double sampleRate, int blockSize, int numBlocks)
{
    AudioTimer timer (10.0);
    timer.start (sampleRate);
    std::vector<int> due;
    for (int block = 1; block <= numBlocks; ++block)
        if (timer.updateInThisBlock (blockSize))
            due.push_back (block);
    return due;
}
} // namespace

TEST (AudioTimerTest, FiresWhenTheClockReachesTheNextMultipleOfTheRate)
{
    // For 128 samples at 44100 Hz, three blocks make 8.7 ms and four make 11.6 ms, so block 4 is
    // the first one due.
    struct Case
    {
        double sampleRate;
        int blockSize;
        int numBlocks;
        std::vector<int> expected;
    };
    for (const auto& c : std::vector<Case> {
             // Blocks longer than 10 ms: due in every block.
             { 48000, 512, 4, { 1, 2, 3, 4 } },
             { 44100, 512, 4, { 1, 2, 3, 4 } },
             // Exactly 10 ms per block reaches every multiple.
             { 48000, 480, 4, { 1, 2, 3, 4 } },
             // 2.9 ms blocks: the boundaries at 10, 20, 30, 40 ms fall in blocks 4, 7, 11, 14.
             { 44100, 128, 14, { 4, 7, 11, 14 } },
             // 2 ms blocks: every fifth.
             { 32000, 64, 15, { 5, 10, 15 } } })
        EXPECT_EQ (dueBlocks (c.sampleRate, c.blockSize, c.numBlocks), c.expected)
            << c.sampleRate << " Hz, " << c.blockSize << " samples";
}

TEST (AudioTimerTest, StoppedClockNeitherFiresNorAdvances)
{
    AudioTimer timer (10.0);
    EXPECT_FALSE (timer.isRunning());
    EXPECT_FALSE (timer.updateInThisBlock (100000));
    EXPECT_EQ (timer.getElapsedTime(), 0.0);

    // At 1000 Hz one sample lasts one millisecond, so block sizes read as times.
    timer.start (1000.0);
    EXPECT_FALSE (timer.updateInThisBlock (5));
    EXPECT_EQ (timer.getElapsedTime(), 5.0);
    timer.stop();
    EXPECT_FALSE (timer.updateInThisBlock (50));
    EXPECT_EQ (timer.getElapsedTime(), 5.0);

    timer.start (1000.0);
    // 5 ms kept from before plus 5 ms now reaches 10.
    EXPECT_TRUE (timer.updateInThisBlock (5)) << "the elapsed time carries over a stop";
}

TEST (AudioTimerTest, UpdateRateCanChange)
{
    AudioTimer timer (10.0);
    timer.setUpdateRate (4.0);
    EXPECT_EQ (timer.getUpdateRate(), 4.0);
    timer.start (1000.0);
    // The total goes 3, 6, 9, 10: 6 passes 4, 9 passes 8, and 12 is not reached.
    EXPECT_FALSE (timer.updateInThisBlock (3));
    EXPECT_TRUE (timer.updateInThisBlock (3));
    EXPECT_TRUE (timer.updateInThisBlock (3)) << "6 to 9 ms passes 8";
    EXPECT_FALSE (timer.updateInThisBlock (1)) << "9 to 10 ms reaches no multiple of 4";
}
