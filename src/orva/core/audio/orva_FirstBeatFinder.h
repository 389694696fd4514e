#pragma once

#include "orva/core/audio/orva_PeakBuffer.h"

namespace orva
{
/** Finds a track's first beat in its onset-strength array: the first onset at or above
    the threshold that is followed, one beat apart at the track's BPM, by onsets for
    about eight beats; then walks back to the foot of that onset.

    A candidate, once chosen, is kept: a later search (with another BPM) checks the same
    candidate again. Once a first beat is found the owner does not search again.
*/
class FirstBeatFinder
{
public:
    FirstBeatFinder (int totalGrains, unsigned char threshold = 127, double bpm = 120.0,
                     double grainMs = 5.0, float windowFraction = 0.5f);

    /** The tempo for the beat spacing. Eight beats and the window width are kept as they
        were when they cannot be computed (a BPM of 0 or below). */
    void setBpm (double bpm);
    /** The peak buffer (not owned) and how many of its grains may be read; the search
        works on channel 1, the onset strength. */
    void setPeaks (PeakBuffer* buffer, int validGrains);
    /** Chooses the candidate if none was chosen yet and confirms it; sets the first beat
        on success. */
    void search();

    /** The first beat as a grain index, -1 while none is known. */
    int getFirstBeat() const noexcept { return firstBeat; }
    /** The first beat in ms, 0 while none is known. */
    double getFirstBeatInMs() const noexcept { return firstBeat >= 0 ? firstBeat * grain : 0.0; }
    double getGrainInMs() const noexcept { return grain; }
    int getCandidate() const noexcept { return candidate; }
    int getTotalGrains() const noexcept { return totalGrains; }

private:
    int validCount() const noexcept;

    PeakBuffer* peaks = nullptr;
    int totalGrains;
    int validGrains = 0;
    int channel = 0;
    double bpm;
    int eightBeats = 0;
    int window;
    float windowFraction;
    unsigned char threshold;
    double grain;
    int firstBeat = -1;
    int chosenCandidate = -1;
    int candidate = -1;
    int scanPosition = 0;
};
} // namespace orva
