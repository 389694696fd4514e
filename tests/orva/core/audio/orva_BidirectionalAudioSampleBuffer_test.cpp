/*
 * Fills a two-ended ring with ramps, whose sample values encode their own track position, and
 * turns what is read back into positions, so a lost, repeated or misplaced sample shows up as a
 * wrong number. Samples written at either end count as written at once but become readable only
 * after commitNewSamples, so the tests commit before they read. Offsets count from the oldest
 * readable sample, not from the storage index, and the window therefore looks continuous even
 * where it wraps. A full ring must first be given room at one end, which drops samples at the
 * other.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_BidirectionalAudioSampleBuffer.h"
#include "support/DeckSourceFixtures.h"

#include <cmath>

using decktest::rampPosition;

namespace
{
// A source buffer whose sample i on channel 0 is rampValue (first + i).
juce::AudioBuffer<float> rampBuffer (juce::int64 first, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < n; ++i)
            buffer.setSample (channel, i, decktest::rampValue (first + i, channel));
    return buffer;
}

// Only channel 0 is turned back into positions, so a fault confined to channel 1 would not show
// here.
std::vector<juce::int64> readPositions (const orva::BidirectionalAudioSampleBuffer& ring, int offset, int n)
{
    juce::AudioBuffer<float> out (2, n);
    // A new AudioBuffer has undefined contents; clearing it makes samples that read() leaves
    // untouched come out the same on every run.
    out.clear();
    ring.read (offset, n, out, 0);
    std::vector<juce::int64> positions;
    for (int i = 0; i < n; ++i)
        positions.push_back (rampPosition (out.getSample (0, i)));
    return positions;
}
} // namespace

TEST (BidirectionalAudioSampleBufferTest, CountsTellCommittedWrittenAndFreeSpace)
{
    orva::BidirectionalAudioSampleBuffer ring (2, 10);
    EXPECT_EQ (ring.totalSamples(), 10);
    EXPECT_EQ (ring.writableSamples(), 10);

    ring.writeAtBack (rampBuffer (0, 6), 0, 6);
    EXPECT_EQ (ring.writtenSamples(), 6);
    EXPECT_EQ (ring.readableSamples(), 0); // not yet committed
    // Uncommitted samples already take up space: 10 - 6 leaves 4.
    EXPECT_EQ (ring.writableSamples(), 4);

    ring.commitNewSamples();
    EXPECT_EQ (ring.readableSamples(), 6);
    EXPECT_EQ (readPositions (ring, 0, 6), (std::vector<juce::int64> { 0, 1, 2, 3, 4, 5 }));
}

TEST (BidirectionalAudioSampleBufferTest, GrowsAtBothEndsAndWrapsAroundTheStorage)
{
    orva::BidirectionalAudioSampleBuffer ring (2, 10);
    ring.writeAtBack (rampBuffer (100, 4), 0, 4);
    // The front write goes directly before sample 100, so offset 0 moves from 100 to 96.
    ring.writeAtFront (rampBuffer (96, 4), 0, 4); // wraps below index 0
    ring.commitNewSamples();

    EXPECT_EQ (ring.readableSamples(), 8);
    EXPECT_EQ (readPositions (ring, 0, 8), (std::vector<juce::int64> { 96, 97, 98, 99, 100, 101, 102, 103 }));
    // Offset 5 is position 96 + 5 = 101; the second argument picks channel 1, which readPositions
    // does not look at.
    EXPECT_EQ (ring.readSample (5, 1), decktest::rampValue (101, 1));
}

TEST (BidirectionalAudioSampleBufferTest, MakingRoomDropsAtTheOtherEnd)
{
    orva::BidirectionalAudioSampleBuffer ring (2, 10);
    ring.writeAtBack (rampBuffer (0, 10), 0, 10);
    ring.commitNewSamples();

    // The ring is full with 0 to 9, so room for three at the back costs 0, 1 and 2 at the front,
    // and offset 0 becomes position 3.
    EXPECT_EQ (ring.makeRoomAtBack (3), 3);
    EXPECT_EQ (ring.readableSamples(), 7);
    EXPECT_EQ (readPositions (ring, 0, 1), (std::vector<juce::int64> { 3 }));

    ring.writeAtBack (rampBuffer (10, 3), 0, 3);
    ring.commitNewSamples();
    EXPECT_EQ (readPositions (ring, 0, 10), (std::vector<juce::int64> { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));

    // The ring now holds 3 to 12. Room for two at the front drops 11 and 12, and the samples 1 and
    // 2 then join on before 3.
    EXPECT_EQ (ring.makeRoomAtFront (2), 2);
    ring.writeAtFront (rampBuffer (1, 2), 0, 2);
    ring.commitNewSamples();
    EXPECT_EQ (readPositions (ring, 0, 10), (std::vector<juce::int64> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    // Asking for no room drops nothing, even though the ring is full.
    EXPECT_EQ (ring.makeRoomAtBack (0), 0);
}

TEST (BidirectionalAudioSampleBufferTest, RendersFromASourceMovingItOnlyWhenNeeded)
{
    decktest::RampSource source (1000);
    orva::BidirectionalAudioSampleBuffer ring (2, 10);
    ring.writeAtBack (source, 500, 4);
    ring.writeAtBack (source, 504, 4); // continues where the source stands
    ring.commitNewSamples();

    EXPECT_EQ (readPositions (ring, 0, 8), (std::vector<juce::int64> { 500, 501, 502, 503, 504, 505, 506, 507 }));
    ASSERT_EQ (source.reads.size(), 2u);
    // The second read starts where the first one ended, 500 + 4.
    EXPECT_EQ (source.reads[1].position, 504);

    // A write that wraps renders in two pieces into the storage.
    ring.makeRoomAtBack (6);
    // Eight of the ten places were taken, so room for six dropped the four oldest, 500 to 503, and
    // the window now starts at 504.
    ring.writeAtBack (source, 508, 6);
    ring.commitNewSamples();
    EXPECT_EQ (readPositions (ring, 0, 10), (std::vector<juce::int64> { 504, 505, 506, 507, 508, 509, 510, 511, 512, 513 }));
}

TEST (BidirectionalAudioSampleBufferTest, RmsOfAWrappingSpanCoversExactlyTheRequestedSamples)
{
    orva::BidirectionalAudioSampleBuffer ring (1, 8);
    juce::AudioBuffer<float> first (1, 6), second (1, 4);
    first.clear();
    juce::FloatVectorOperations::fill (second.getWritePointer (0), 2.0f, 4);
    ring.writeAtBack (first, 0, 6);
    ring.commitNewSamples();
    // Two places are free, so two of the six zeros are dropped and four remain.
    ring.makeRoomAtBack (4);
    ring.writeAtBack (second, 0, 4); // indices 6, 7, 8, then 0: wraps
    ring.commitNewSamples();

    // committed: 4 zeros (from offset 0), then four 2s across the wrap
    EXPECT_FLOAT_EQ (ring.getRMSLevel (0, 4, 4), 2.0f);
    // From offset 2 the span holds two zeros and two 2s: the mean square is (0 + 0 + 4 + 4) / 4 =
    // 2. One sample too many or too few on either side of the wrap would change it.
    EXPECT_FLOAT_EQ (ring.getRMSLevel (0, 2, 4), std::sqrt (8.0f / 4.0f));
    // An empty span gives 0 instead of dividing by a length of zero.
    EXPECT_EQ (ring.getRMSLevel (0, 0, 0), 0.0f);
    // The ring has one channel, so channel 3 does not exist and its level is 0.
    EXPECT_EQ (ring.getRMSLevel (3, 0, 4), 0.0f);
}

TEST (BidirectionalAudioSampleBufferTest, DiscardingCountsWraps)
{
    orva::BidirectionalAudioSampleBuffer ring (1, 9); // ring size 10
    ring.writeAtBack (rampBuffer (0, 8), 0, 8);
    ring.commitNewSamples();
    // The return value counts how often the index wrapped, not the samples dropped: the start
    // moves from 0 to 3 without a wrap.
    EXPECT_EQ (ring.discardAtFront (3), 0);
    EXPECT_EQ (ring.readableSamples(), 5);

    ring.writeAtBack (rampBuffer (8, 4), 0, 4); // writeEnd wraps to 2
    ring.commitNewSamples();
    EXPECT_EQ (ring.discardAtBack (3), 1); // 2 - 3 goes below 0 once
    // 5 were left, 4 were added and 3 discarded.
    EXPECT_EQ (ring.readableSamples(), 6);
}

TEST (BidirectionalAudioSampleBufferTest, SetSizeEmptiesTheRing)
{
    orva::BidirectionalAudioSampleBuffer ring (2, 4);
    ring.writeAtBack (rampBuffer (0, 4), 0, 4);
    ring.commitNewSamples();
    ring.setSize (2, 100);
    EXPECT_EQ (ring.totalSamples(), 100);
    EXPECT_EQ (ring.readableSamples(), 0);
    // The written count must fall to zero too, or old samples would return with the next commit.
    EXPECT_EQ (ring.writtenSamples(), 0);
}
