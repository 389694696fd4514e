#include <gtest/gtest.h>

#include "orva/core/audio/orva_FrameHistory.h"

#include <vector>

namespace
{
/** Frames first, first + 1, ... on channel 0 and their negatives on channel 1. */
juce::AudioBuffer<float> ramp (int first, int numFrames)
{
    juce::AudioBuffer<float> frames (2, numFrames);
    for (int i = 0; i < numFrames; ++i)
    {
        frames.setSample (0, i, (float) (first + i));
        frames.setSample (1, i, (float) -(first + i));
    }
    return frames;
}

/** What a read of numFrames frames, framesBack from the end, puts into a buffer of
    numFrames frames that held -100 everywhere: channel 0 only, channel 1 checked to be
    its negative. */
std::vector<float> read (const orva::FrameHistory& history, int framesBack, int numFrames)
{
    juce::AudioBuffer<float> dest (2, numFrames);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (dest.getWritePointer (channel), -100.0f, numFrames);
    history.copyTo (dest, 0, framesBack, numFrames);

    std::vector<float> left;
    for (int i = 0; i < numFrames; ++i)
    {
        const float value = dest.getSample (0, i);
        EXPECT_EQ (dest.getSample (1, i), value == -100.0f ? -100.0f : -value) << i;
        left.push_back (value);
    }
    return left;
}

using Frames = std::vector<float>;
} // namespace

TEST (FrameHistoryTest, AFreshHistoryReadsAsSilence)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    EXPECT_EQ (history.getCapacity(), 8);
    EXPECT_EQ (read (history, 8, 8), Frames (8, 0.0f));
}

TEST (FrameHistoryTest, TheNewestFramesReadBackInOrderAcrossTheEndOfTheRing)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 5), 0, 5);
    history.push (ramp (6, 6), 0, 6); // runs past the ring's end

    EXPECT_EQ (read (history, 8, 8), (Frames { 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (read (history, 1, 1), (Frames { 11 }));
    EXPECT_EQ (read (history, 5, 3), (Frames { 7, 8, 9 }));
}

TEST (FrameHistoryTest, APushFromTheMiddleOfABufferTakesThoseFrames)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 10), 4, 3); // frames 5, 6, 7
    EXPECT_EQ (read (history, 3, 3), (Frames { 5, 6, 7 }));
}

TEST (FrameHistoryTest, APushLargerThanTheRingKeepsOnlyItsNewestFrames)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 3), 0, 3);
    history.push (ramp (100, 20), 0, 20);
    EXPECT_EQ (read (history, 8, 8), (Frames { 112, 113, 114, 115, 116, 117, 118, 119 }));
}

TEST (FrameHistoryTest, FramesOlderThanAnythingPushedAreSilent)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 3), 0, 3);
    EXPECT_EQ (read (history, 5, 5), (Frames { 0, 0, 1, 2, 3 }));

    // A clear forgets everything.
    history.clear();
    EXPECT_EQ (read (history, 3, 3), Frames (3, 0.0f));

    // So does a forget, which leaves the ring as it is: only what comes after it is heard,
    // also across the ring's end.
    history.push (ramp (1, 7), 0, 7);
    history.forget();
    EXPECT_EQ (read (history, 8, 8), Frames (8, 0.0f));
    history.push (ramp (50, 3), 0, 3);
    EXPECT_EQ (read (history, 6, 6), (Frames { 0, 0, 0, 50, 51, 52 }));
    history.push (ramp (53, 6), 0, 6);
    EXPECT_EQ (read (history, 8, 8), (Frames { 51, 52, 53, 54, 55, 56, 57, 58 }));
}

TEST (FrameHistoryTest, AReadStopsAtTheNewestFrameAndReachesNoFurtherBackThanTheRing)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 8), 0, 8);

    // Two frames from the end give two frames, however many are asked for.
    EXPECT_EQ (read (history, 2, 5), (Frames { 7, 8, -100, -100, -100 }));
    // Further back than the ring holds: nothing is written.
    EXPECT_EQ (read (history, 9, 4), Frames (4, -100.0f));
    EXPECT_EQ (read (history, 0, 2), Frames (2, -100.0f));
}

TEST (FrameHistoryTest, ANewSizeStartsSilent)
{
    orva::FrameHistory history;
    history.setSize (2, 8);
    history.push (ramp (1, 8), 0, 8);
    history.setSize (2, 16);
    EXPECT_EQ (history.getCapacity(), 16);
    EXPECT_EQ (read (history, 16, 16), Frames (16, 0.0f));
}
