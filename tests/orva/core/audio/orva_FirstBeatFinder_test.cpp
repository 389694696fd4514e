#include <gtest/gtest.h>

#include "orva/core/audio/orva_FirstBeatFinder.h"

#include <initializer_list>
#include <utility>

namespace
{
using namespace orva;

/** An onset array of the given grains with values at given grains. */
struct Onsets
{
    explicit Onsets (int grains) : buffer (2, grains) {}

    Onsets& set (int grain, unsigned char value)
    {
        buffer.getWritePointer (1)[grain] = value;
        return *this;
    }

    Onsets& everyBeatFrom (int first, int last, int step, unsigned char value)
    {
        for (int g = first; g <= last; g += step)
            set (g, value);
        return *this;
    }

    SampleBuffer<unsigned char> buffer;
};

int search (FirstBeatFinder& finder, Onsets& onsets, double bpm, int valid)
{
    finder.setBpm (bpm);
    finder.setPeaks (&onsets.buffer, valid);
    if (finder.getFirstBeat() == -1)
        finder.search();
    return finder.getFirstBeat();
}

// The example of the search: the candidate 300 is confirmed by the beats at 400 .. 1100
// and the walk back ends at the foot of the onset, 298.
TEST (FirstBeatFinder, FindsTheFootOfTheFirstConfirmedOnset)
{
    Onsets onsets (2000);
    onsets.set (297, 60).set (298, 50).set (299, 100).set (300, 200).everyBeatFrom (400, 1100, 100, 200);

    FirstBeatFinder finder (2000);
    EXPECT_EQ (search (finder, onsets, 120.0, 2000), 298);
    EXPECT_EQ (finder.getCandidate(), 300);
    EXPECT_DOUBLE_EQ (finder.getFirstBeatInMs(), 1490.0);
}

TEST (FirstBeatFinder, NoOnsetGivesNoFirstBeat)
{
    Onsets onsets (2000);
    FirstBeatFinder finder (2000);
    EXPECT_EQ (search (finder, onsets, 120.0, 2000), -1);
    EXPECT_EQ (finder.getFirstBeatInMs(), 0.0);
}

TEST (FirstBeatFinder, TheThresholdCountsForTheCandidateButNotForAWindow)
{
    // A candidate of exactly 127 is taken; windows whose best is exactly 127 confirm nothing.
    Onsets weakBeats (2000);
    weakBeats.set (300, 127).everyBeatFrom (400, 1100, 100, 127);
    FirstBeatFinder finder (2000);
    EXPECT_EQ (search (finder, weakBeats, 120.0, 2000), -1);
    EXPECT_EQ (finder.getCandidate(), 300);

    Onsets strongBeats (2000);
    strongBeats.set (300, 127).everyBeatFrom (400, 1100, 100, 128);
    FirstBeatFinder other (2000);
    EXPECT_EQ (search (other, strongBeats, 120.0, 2000), 299) << "walked back onto the silent grain before it";
}

TEST (FirstBeatFinder, TheWindowsMustNotLeaveTheValidGrains)
{
    Onsets onsets (2000);
    onsets.set (300, 200).everyBeatFrom (400, 1100, 100, 200);
    FirstBeatFinder finder (2000);
    EXPECT_EQ (search (finder, onsets, 120.0, 1000), -1) << "only six beats are analysed";
    EXPECT_EQ (search (finder, onsets, 120.0, 2000), 299) << "the same candidate, now confirmed";
}

TEST (FirstBeatFinder, AFailedCandidateStaysChosenAndIsCheckedAgainWithTheNextBpm)
{
    // Onsets 80 grains apart: 150 BPM. The first strong onset fails at 120 BPM, and a
    // later strong onset does not replace it.
    Onsets onsets (3000);
    onsets.everyBeatFrom (200, 1200, 80, 200).set (1500, 255);

    FirstBeatFinder finder (3000);
    EXPECT_EQ (search (finder, onsets, 120.0, 3000), -1);
    EXPECT_EQ (finder.getCandidate(), 200);
    EXPECT_EQ (search (finder, onsets, 150.0, 3000), 199);
}

struct NeededCase
{
    double bpm;
    int beatGrains;
    int beatsPresent; // confirming beats after the candidate
    bool found;
};

class FirstBeatNeeded : public ::testing::TestWithParam<NeededCase>
{
};

// At 120 BPM eight beats must confirm; at 123 BPM (eight beats = 3902 ms, a beat 487.8 ms)
// seven do.
TEST_P (FirstBeatNeeded, EightOrSevenBeatsConfirmDependingOnRounding)
{
    const auto& c = GetParam();
    Onsets onsets (3000);
    onsets.set (100, 200).everyBeatFrom (100 + c.beatGrains, 100 + c.beatsPresent * c.beatGrains, c.beatGrains, 200);
    FirstBeatFinder finder (3000);
    EXPECT_EQ (search (finder, onsets, c.bpm, 3000) == 99, c.found);
}

INSTANTIATE_TEST_SUITE_P (Tempos, FirstBeatNeeded,
                          ::testing::Values (NeededCase { 120.0, 100, 8, true }, NeededCase { 120.0, 100, 7, false },
                                             NeededCase { 123.0, 97, 7, true }, NeededCase { 123.0, 97, 6, false }));

TEST (FirstBeatFinder, ABpmOfZeroTakesTheCandidateWithoutConfirmation)
{
    Onsets onsets (500);
    onsets.set (40, 30).set (41, 180);
    FirstBeatFinder finder (500);
    EXPECT_EQ (search (finder, onsets, 0.0, 500), 39);
}

TEST (FirstBeatFinder, TheScanResumesWhereItStopped)
{
    Onsets onsets (2000);
    onsets.set (1300, 200).everyBeatFrom (1400, 1900, 100, 200);
    FirstBeatFinder finder (2000);
    EXPECT_EQ (search (finder, onsets, 0.0, 1000), -1) << "nothing strong in the first 1000 grains";
    EXPECT_EQ (search (finder, onsets, 0.0, 2000), 1299);
}

TEST (FirstBeatFinder, ValidGrainsBeyondTheBufferAreNotRead)
{
    Onsets onsets (100);
    onsets.set (99, 200);
    FirstBeatFinder finder (100);
    EXPECT_EQ (search (finder, onsets, 120.0, 100000), -1) << "no beat follows within the array";
    EXPECT_EQ (finder.getCandidate(), 99);
}
} // namespace
