/*
 * Feeds a fixed-size multichannel sample queue with numbers that count upward and checks that the
 * same run of numbers comes back out. counting builds a block from a starting number and
 * expectCounting verifies one, so a lost, repeated or misplaced sample shows as a wrong value.
 * Tests with several pushes start a block at the number where the last accepted one ended, and the
 * pulls are checked as one continuous run.
 */
#include "recording/rec_CircularAudioSampleBuffer.h"

#include <gtest/gtest.h>

namespace
{
using rec::CircularAudioSampleBuffer;

/** numSamples samples per channel counting on from first, channel c offset by 1000 c. */
juce::AudioSampleBuffer counting (int channels, int numSamples, int first)
{
    juce::AudioSampleBuffer buffer (channels, numSamples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) (first + i + 1000 * c));

    return buffer;
}

void expectCounting (const juce::AudioSampleBuffer& buffer, int first)
{
    // A failed ASSERT leaves this helper but not the calling test. An empty buffer passes without
    // a comparison, so callers that care check the size themselves. Comparing floats for equality
    // works here: the longest test reaches at most 2000 * 399 + 2000 = 800000, far below the
    // 16777216 up to which a float holds whole numbers exactly.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (c, i), (float) (first + i + 1000 * c)) << "channel " << c << " sample " << i;
}

TEST (CircularAudioSampleBuffer, StorageIsOneLongerThanTheCapacity)
{
    CircularAudioSampleBuffer buffer (8, 131072);
    EXPECT_EQ (buffer.getCapacity(), 131073);
    EXPECT_EQ (buffer.getNumChannels(), 8);
    EXPECT_EQ (buffer.getNumSamples(), 0);
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_FALSE (buffer.isFull());
}

TEST (CircularAudioSampleBuffer, APushThatDoesNotFitIsRefusedWhole)
{
    struct Row
    {
        int held, pushed;
        bool accepted;
    };

    // Storage length 11.
    for (const auto& row : { Row { 0, 11, true }, Row { 0, 12, false }, Row { 5, 6, true }, Row { 5, 7, false }, Row { 11, 1, false } })
    {
        SCOPED_TRACE (testing::Message() << row.held << " + " << row.pushed);
        CircularAudioSampleBuffer buffer (2, 10);
        // With held 0 this pushes an empty block, which has to be accepted. The rows 5 + 6 = 11
        // and 5 + 7 = 12 then sit on either side of the limit.
        ASSERT_TRUE (buffer.push (counting (2, row.held, 0), 0, row.held));
        EXPECT_EQ (buffer.push (counting (2, row.pushed, row.held), 0, row.pushed), row.accepted);
        EXPECT_EQ (buffer.getNumSamples(), row.held + (row.accepted ? row.pushed : 0));

        // Nothing of a refused push was stored: what comes out is exactly what went in.
        juce::AudioSampleBuffer out;
        ASSERT_TRUE (buffer.pull (out, 0, buffer.getNumSamples()));
        expectCounting (out, 0);
    }
}

TEST (CircularAudioSampleBuffer, APushEndingAtTheStorageEndGoesOnAtTheStart)
{
    CircularAudioSampleBuffer buffer (2, 10);
    ASSERT_TRUE (buffer.push (counting (2, 6, 0), 0, 6));
    ASSERT_TRUE (buffer.push (counting (2, 5, 6), 0, 5)); // ends exactly at 11
    EXPECT_TRUE (buffer.isFull());
    EXPECT_FALSE (buffer.isEmpty());

    juce::AudioSampleBuffer out;
    ASSERT_TRUE (buffer.pull (out, 0, 6));
    expectCounting (out, 0);

    // Five samples, 6 to 10, are still held; these three, 11 to 13, complete the run of eight that
    // the next pull checks from 6.
    ASSERT_TRUE (buffer.push (counting (2, 3, 11), 0, 3)); // at index 0 again
    ASSERT_TRUE (buffer.pull (out, 0, 8));
    EXPECT_EQ (out.getNumSamples(), 8);
    expectCounting (out, 6);
    EXPECT_TRUE (buffer.isEmpty());
}

TEST (CircularAudioSampleBuffer, PullsGiveThePushedSamplesInOrderAcrossManyWraps)
{
    CircularAudioSampleBuffer buffer (3, 1000);
    juce::Random random (7);
    int pushed = 0, pulled = 0;

    for (int round = 0; round < 2000; ++round)
    {
        const auto n = random.nextInt (400);

        // A refusal is right only when the held samples plus n exceed 1001. pushed moves on
        // accepted blocks alone, so the numbering has no gap.
        if (buffer.push (counting (3, n, pushed), 0, n))
            pushed += n;
        else
            EXPECT_GT (buffer.getNumSamples() + n, buffer.getCapacity());

        const auto m = random.nextInt (400);
        juce::AudioSampleBuffer out;

        if (buffer.pull (out, 0, m))
        {
            ASSERT_EQ (out.getNumChannels(), 3);
            ASSERT_EQ (out.getNumSamples(), m);
            expectCounting (out, pulled);
            pulled += m;
        }
        else
        {
            EXPECT_LT (buffer.getNumSamples(), m);
        }

        ASSERT_EQ (buffer.getNumSamples(), pushed - pulled);
        EXPECT_FLOAT_EQ (buffer.getFilling(), (float) (pushed - pulled) / 1001.0f);
    }

    // Shows that the loop did real work: 100000 samples are about 99 times the storage length.
    EXPECT_GT (pulled, 100000);
}

TEST (CircularAudioSampleBuffer, PullingMoreThanHeldGivesNothing)
{
    CircularAudioSampleBuffer buffer (2, 100);
    ASSERT_TRUE (buffer.push (counting (2, 50, 0), 0, 50));

    juce::AudioSampleBuffer out (2, 7);
    // Given a shape beforehand, so that a refused pull which resized it would show.
    out.clear();
    EXPECT_FALSE (buffer.pull (out, 0, 51));
    EXPECT_EQ (out.getNumSamples(), 7);
    EXPECT_EQ (buffer.getNumSamples(), 50);
}

TEST (CircularAudioSampleBuffer, ClearAndChannelChangesStartOver)
{
    CircularAudioSampleBuffer buffer (2, 100);
    ASSERT_TRUE (buffer.push (counting (2, 60, 0), 0, 60));
    buffer.clear();
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.getNumSamples(), 0);

    buffer.setChannels (5);
    EXPECT_EQ (buffer.getNumChannels(), 5);
    EXPECT_EQ (buffer.getCapacity(), 101);
    ASSERT_TRUE (buffer.push (counting (5, 30, 0), 0, 30));

    juce::AudioSampleBuffer out;
    ASSERT_TRUE (buffer.pull (out, 0, 30));
    EXPECT_EQ (out.getNumChannels(), 5);
    expectCounting (out, 0);
}

TEST (CircularAudioSampleBuffer, PlainCopiesTouchNoPosition)
{
    CircularAudioSampleBuffer buffer (2, 100);
    // 20 is an index into the storage in both calls, as the outside buffers have just 10 samples.
    buffer.copyFrom (counting (2, 10, 40), 20, 0, 10);
    juce::AudioSampleBuffer out (2, 10);
    buffer.copyTo (out, 0, 20, 10);
    expectCounting (out, 40);
    EXPECT_TRUE (buffer.isEmpty());
}
} // namespace
