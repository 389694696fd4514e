/*
 * Checks the search for the offset between two decks' onsets, and the resampling of 8-bit
 * envelopes to float. A position is a fraction of the envelope; a window whose length follows from
 * the tempo is laid round it, clipped, and searched for its largest value. Each deck's offset is
 * the grain found minus the grain of its position, and the difference of the two is the move, in
 * grains or, through process, in milliseconds. Tempos and envelopes have to be set before
 * searching, since without a tempo the window is empty.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_BeatMatching.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace orva;

struct Envelope
{
    explicit Envelope (int grains) : buffer (2, grains) {}

    // Writes to channel 1, the one the search reads. Returns the envelope so that calls can be
    // chained; a fill has to come first, as it overwrites earlier onsets.
    Envelope& onset (int grain, unsigned char value)
    {
        buffer.getWritePointer (1)[grain] = value;
        return *this;
    }

    Envelope& fill (unsigned char value)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.getWritePointer (1)[i] = value;
        return *this;
    }

    SampleBuffer<unsigned char> buffer;
};

/** Both decks at 120 BPM with a 5 ms grain: a standard window of 390 grains. */
BeatMatching matchingAt120()
{
    BeatMatching matching (5.0);
    for (int slot = 0; slot < 3; ++slot)
        matching.setBPM (120.0, slot);
    return matching;
}

TEST (BeatMatching, AnalysisLengthsAreJustUnderFourAndEightBeats)
{
    // A beat at 120 BPM lasts 500 ms, or 100 grains of 5 ms, and at 100 BPM 600 ms, or 120 grains.
    // The standard length is 3.9 beats and the correlation length 7.9, hence 390 and 790.
    BeatMatching matching (5.0);
    matching.setBPM (120.0, 0);
    matching.setBPM (100.0, 2);

    EXPECT_EQ (matching.getStandardAnalysisLength (0), 390);  // 100 grains x 3.9
    EXPECT_EQ (matching.getCorrelationAnalysisLength (0), 790);
    EXPECT_EQ (matching.getStandardAnalysisLength (2), 468);  // 120 grains x 3.9
    EXPECT_EQ (matching.getStandardAnalysisLength (1), 390) << "slot 1 unknown: slot 0's tempo";
    EXPECT_EQ (matching.getStandardAnalysisLength (5), 390) << "other slots read as unknown";

    BeatMatching unknown (5.0);
    EXPECT_EQ (unknown.getStandardAnalysisLength (1), 0);

    BeatMatching noGrain (0.0);
    noGrain.setBPM (120.0, 0);
    EXPECT_EQ (noGrain.getStandardAnalysisLength (0), 0) << "a grain of 0 gives no window, not a division by zero";
}

TEST (BeatMatching, WindowWidthsPerMethod)
{
    BeatMatching matching (5.0);
    matching.setBPM (120.0, 0);
    matching.setBPM (120.0, 1);
    matching.setBPM (100.0, 2);

    struct Case
    {
        int method;
        double a, b;
    };

    // Widths are in milliseconds, so grains times 5. Methods 2 and 3 use 3.9 beats per deck, 390
    // and 468 grains; method 1 uses 7.9, 790 and 948, and so does the unknown method 9. Method 0
    // gives A half of 790 and B the whole, leaving the 100 BPM of slot 2 out.
    for (const auto& c : { Case { 0, 395 * 5.0, 395 * 2 * 5.0 }, Case { 1, 790 * 5.0, 948 * 5.0 },
                           Case { 2, 390 * 5.0, 468 * 5.0 }, Case { 3, 390 * 5.0, 468 * 5.0 },
                           Case { 9, 790 * 5.0, 948 * 5.0 } })
    {
        double a = 0.0, b = 0.0;
        matching.getAnalysisWindowWidths (a, b, c.method);
        EXPECT_DOUBLE_EQ (a, c.a) << c.method;
        EXPECT_DOUBLE_EQ (b, c.b) << c.method;
    }
}

TEST (BeatMatching, FindsTheStrongestOnsetAroundEachPosition)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000);
    a.onset (510, 200).onset (300, 250); // 300 lies outside A's window [305, 695)
    // B has the same window, so the grain at 700 is outside it and 480 is the maximum.
    b.onset (480, 180).onset (700, 90);
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 1000);

    int offsetA = 0, offsetB = 0;
    // Both positions fall on grain 0.5 x 1000 = 500, so the onsets at 510 and 480 give 510 - 500 =
    // 10 and 480 - 500 = -20.
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, false);
    EXPECT_EQ (offsetA, 10);
    EXPECT_EQ (offsetB, -20);

    // The move is B's offset minus A's: -20 - 10 = -30. At a speed of 2 for B its offset is
    // halved, so the next line gets -10 - 10 = -20, and process turns -30 grains of 5 ms into -150
    // ms.
    EXPECT_EQ (matching.beatSynchronization (1.0, 0.5, 1.0, 0.5, BeatMatching::maximum), -30);
    EXPECT_EQ (matching.beatSynchronization (1.0, 0.5, 2.0, 0.5, BeatMatching::maximum), -20) << "B's grains in real time";
    EXPECT_DOUBLE_EQ (matching.process (1.0, 0.5, 1.0, 0.5, 5000.0, BeatMatching::maximum), -150.0);
}

TEST (BeatMatching, OnlyTheMaximumMethodsMoveTheDeck)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000);
    a.onset (510, 200);
    b.onset (480, 180);
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 1000);

    // The envelopes hold onsets that the maximum method would answer with -30, so a 0 here comes
    // from the method and not from missing peaks.
    for (int method : { 0, 1, 4, -1 })
    {
        EXPECT_EQ (matching.beatSynchronization (1.0, 0.5, 1.0, 0.5, method), 0) << method;
        EXPECT_EQ (matching.process (1.0, 0.5, 1.0, 0.5, 5000.0, method), 0.0) << method;
    }

    EXPECT_EQ (matching.beatSynchronization (0.0, 0.5, 1.0, 0.5, 2), 0) << "a speed of 0";

    BeatMatching noEnvelope (5.0);
    EXPECT_EQ (noEnvelope.process (1.0, 0.5, 1.0, 0.5, 5000.0, 2), 0.0);
}

TEST (BeatMatching, WindowsAreClippedToTheTrackAndItsAnalysedPart)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000);
    a.onset (150, 200).onset (250, 255); // 250 is beyond A's clipped window [0, 195)
    b.onset (590, 100).onset (650, 250); // 650 is beyond B's analysed 600 grains
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 600);

    int offsetA = 0, offsetB = 0;
    // A stands on grain 0, so its maximum at 150 is the offset itself. B's position is taken from
    // the full 1000 grains, not from the 600 analysed, so it is 500, and 590 - 500 = 90.
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.0, 0.5, false);
    EXPECT_EQ (offsetA, 150);
    EXPECT_EQ (offsetB, 90);
}

TEST (BeatMatching, AnEnvelopeWithoutAnalysedGrainsReportsMinusItsGrain)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000);
    a.onset (500, 200);
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 0);

    int offsetA = 0, offsetB = 0;
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.25, false);
    EXPECT_EQ (offsetA, 0);
    // With nothing to search the result index is 0, and B's position is 0.25 x 1000 = 250, so the
    // offset is 0 - 250.
    EXPECT_EQ (offsetB, -250);
}

TEST (BeatMatching, WithoutAnyTempoTheWindowIsItsStart)
{
    BeatMatching matching (5.0);
    Envelope a (1000), b (1000);
    a.onset (520, 200);
    b.onset (100, 200);
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 1000);

    // Started at 1 so that the zeros below prove that both values were written.
    int offsetA = 1, offsetB = 1;
    // With a window length of 0 the grain found is the position itself, so the onset at 520 is not
    // seen and both offsets are 0.
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, false);
    EXPECT_EQ (offsetA, 0);
    EXPECT_EQ (offsetB, 0);
}

TEST (BeatMatching, HollowMovesToTheSilentGrainBeforeTheMaximum)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000), c (1000);
    a.fill (10).onset (505, 0).onset (510, 200);
    b.fill (10).onset (480, 180); // no silent grain anywhere before it
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 1000);

    int offsetA = 0, offsetB = 0;
    // From A's maximum at 510 the search goes back to the silent grain at 505, which is 5 past the
    // position. B finds no silent grain and stays at its maximum, 480 - 500 = -20. The move is
    // therefore -20 - 5 = -25.
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, true);
    EXPECT_EQ (offsetA, 5);
    EXPECT_EQ (offsetB, -20);

    EXPECT_EQ (matching.beatSynchronization (1.0, 0.5, 1.0, 0.5, BeatMatching::hollowBeforeMaximum), -25);

    // An all-silent window: its maximum is itself silent.
    matching.setPeaksA (&c.buffer, 1000);
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, true);
    // With equal values the first grain of the window wins, here 305, and 305 - 500 = -195.
    EXPECT_EQ (offsetA, -195);
}

TEST (BeatMatching, AnUnchangedWindowIsNotSearchedAgainUntilTheBufferChanges)
{
    auto matching = matchingAt120();
    Envelope a (1000), b (1000), other (1000);
    a.onset (510, 200);
    b.onset (480, 180);
    other.onset (400, 200);
    matching.setPeaksA (&a.buffer, 1000);
    matching.setPeaksB (&b.buffer, 1000);

    int offsetA = 0, offsetB = 0;
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, false);
    ASSERT_EQ (offsetA, 10);

    a.onset (600, 255); // the same buffer: the remembered onset stands
    // Handing over the same buffer does not clear the remembered result, so an envelope changed in
    // place goes unnoticed while window and switch stay the same.
    matching.setPeaksA (&a.buffer, 1000);
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, false);
    EXPECT_EQ (offsetA, 10);

    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, true);
    EXPECT_NE (offsetA, 10) << "another switch is another search";

    matching.setPeaksA (&other.buffer, 1000);
    matching.getMaxPeakIndexes (offsetA, offsetB, 0.5, 0.5, false);
    // The onset of the new buffer is at 400, and 400 - 500 = -100.
    EXPECT_EQ (offsetA, -100);
}

TEST (BeatMatching, SettersAndConversions)
{
    BeatMatching matching (5.0);
    EXPECT_EQ (matching.getGrainMs(), 5.0);
    EXPECT_DOUBLE_EQ (matching.ms2Peaks (100.0), 20.0);
    EXPECT_DOUBLE_EQ (matching.peaks2Ms (20.0), 100.0);
    EXPECT_TRUE (matching.isAnalysisCentered());
    EXPECT_EQ (matching.getCorrelationSyncBeatsWindow(), 8u);
    EXPECT_EQ (matching.getStandardSyncBeatsWindow(), 4u);
    // Tempos are kept for the slots 0 to 2; setting slot 3 is ignored and reading it gives 0.
    matching.setBPM (99.0, 3);
    EXPECT_EQ (matching.getBPM (3), 0.0);
}

//==============================================================================
TEST (BeatMatchingResample, RatioOneCopies)
{
    const unsigned char source[] = { 1, 2, 3, 250, 5 };
    float destination[5] {};
    // At a ratio of 1 the filter, peak hold and threshold have no effect, although they are
    // switched on here.
    BeatMatching::resample8uTo32f (source, 5, destination, 5, 1.0f, true, true, 0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (destination[i], source[i]);
}

TEST (BeatMatchingResample, PeakHoldKeepsTheLargestOfEachGroup)
{
    std::vector<unsigned char> source (40);
    // Scatters values from 0 to 100 so that the largest is not at a fixed place in its group; the
    // first group is 0, 37, 74, 10.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char> ((i * 37) % 101);
    std::vector<float> destination (10, -1.0f);
    BeatMatching::resample8uTo32f (source.data(), 40, destination.data(), 10, 4.0f, false, true, 0.0f);

    // The first output has no group before it and takes the first source value. Output k then
    // holds the largest of the four values ending just before source index 4k, so output 1 is 74,
    // and the last group does not appear.
    EXPECT_EQ (destination[0], source[0]);
    for (int k = 1; k < 10; ++k)
    {
        const auto group = *std::max_element (source.begin() + 4 * (k - 1), source.begin() + 4 * k);
        EXPECT_EQ (destination[static_cast<size_t> (k)], group) << k;
    }
}

TEST (BeatMatchingResample, LinearInterpolationBetweenSourceValues)
{
    const unsigned char source[] = { 0, 100, 50, 50, 200 };
    float destination[8] {};
    BeatMatching::resample8uTo32f (source, 5, destination, 8, 0.5f, false, false, -1.0f);
    // The ratio is the step in the source per output, so output i reads at i x 0.5. Output 3 lies
    // at 1.5, halfway between 100 and 50, giving 75; output 7 lies at 3.5, between 50 and 200,
    // giving 125.
    const float expected[] = { 0, 50, 100, 75, 50, 50, 50, 125 };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (destination[i], expected[i]) << i;
}

TEST (BeatMatchingResample, PeakPreservingKeepsValuesAtOrAboveTheThreshold)
{
    const unsigned char source[] = { 0, 200, 0, 0, 0 };
    float kept[12] {}, plain[12] {};

    // At a ratio of 0.3 no output falls exactly on source value 1.
    BeatMatching::resample8uTo32f (source, 5, kept, 12, 0.3f, false, false, 0.5f);
    BeatMatching::resample8uTo32f (source, 5, plain, 12, 0.3f, false, false, 0.9f);

    // Output 4 reads at 4 x 0.3 = 1.2, where interpolation gives 200 x 0.8 = 160. The source value
    // 200 was passed since output 3 at 0.9, and as it is above 0.5 x 255 = 127.5 it is written
    // whole instead.
    EXPECT_FLOAT_EQ (kept[4], 200.0f);
    EXPECT_NEAR (plain[4], 160.0f, 1e-3f) << "200 is below a threshold of 0.9 x 255";
    for (int i : { 5, 6, 7 })
        EXPECT_FLOAT_EQ (kept[i], plain[i]) << i;
}

TEST (BeatMatchingResample, FilteredModesStaySmoothAndInRange)
{
    std::vector<unsigned char> source (400, 100);
    for (size_t i = 0; i < source.size(); i += 10)
        source[i] = 255;

    for (bool peakHold : { true, false })
    {
        std::vector<float> destination (100);
        BeatMatching::resample8uTo32f (source.data(), 400, destination.data(), 100, 4.0f, true, peakHold, 0.0f);
        for (size_t i = 1; i < destination.size(); ++i)
        {
            EXPECT_TRUE (std::isfinite (destination[i]));
            EXPECT_GE (destination[i], 0.0f);
            // The limit is above 255 because a filter may overshoot its input a little.
            EXPECT_LE (destination[i], 300.0f);
        }
        EXPECT_EQ (destination[0], 255.0f);
    }

    std::vector<float> upsampled (800), unfiltered (800);
    BeatMatching::resample8uTo32f (source.data(), 400, upsampled.data(), 800, 0.5f, true, false, -1.0f);
    BeatMatching::resample8uTo32f (source.data(), 400, unfiltered.data(), 800, 0.5f, false, false, -1.0f);
    // Starts after output 0, which equals the first spike anyway. At a ratio of 0.5 the spike at
    // source index 10 falls exactly on output 20, so 255 must appear again without the filter.
    EXPECT_EQ (*std::max_element (unfiltered.begin() + 1, unfiltered.end()), 255.0f);
    // Taken from the second half, where the start value of 255 no longer influences the filter's
    // output.
    EXPECT_LT (*std::max_element (upsampled.begin() + 400, upsampled.end()), 250.0f) << "the filter takes the spikes down";
    for (size_t i = 1; i < upsampled.size(); ++i)
        EXPECT_TRUE (std::isfinite (upsampled[i]));
}
} // namespace
