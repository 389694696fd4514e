#pragma once

#include "orva/core/audio/orva_PeakBuffer.h"

namespace orva
{
/** The arithmetic of deck synchronisation over two onset-strength envelopes: A is the
    reference, B the deck to be moved. It finds the strongest onset near each deck's
    position and turns their distance into the time by which B must move, and gives
    the widths of the analysis windows the beat-matcher view shows. Message thread. */
class BeatMatching
{
public:
    /** Setting 11 "Beat Sync Mode". */
    enum BeatMatchingMethod
    {
        crossCorrelation = 0,
        correlationWithComb = 1,
        maximum = 2,
        hollowBeforeMaximum = 3
    };

    explicit BeatMatching (double grainMs);

    /** The envelope of A or B (not owned) and how many grains of it are analysed.
        A buffer other than the previous one empties that side's search memory. */
    void setPeaksA (const PeakBuffer* peaks, int validGrains);
    void setPeaksB (const PeakBuffer* peaks, int validGrains);

    /** Slot 0: the reference's current tempo; 1: the reference track's own tempo;
        2: the other track's own tempo. Other slots are ignored (read as 0). */
    void setBPM (double bpm, int slot);
    double getBPM (int slot) const;

    void setGrain (double ms) { grain = ms; }
    double getGrainMs() const { return grain; }
    double ms2Peaks (double ms) const { return ms / grain; }
    double peaks2Ms (double grains) const { return grains * grain; }

    void setCenteredAnalysis (bool centred) { centeredAnalysis = centred; }
    bool isAnalysisCentered() const { return centeredAnalysis; }
    void setCorrelationSyncBeatsWindow (unsigned beats) { correlationWindow = beats; }
    void setStandardSyncBeatsWindow (unsigned beats) { standardWindow = beats; }
    unsigned getCorrelationSyncBeatsWindow() const { return correlationWindow; }
    unsigned getStandardSyncBeatsWindow() const { return standardWindow; }

    /** Just under four (standard) or eight (correlation) beats of the slot's tempo, in
        grains; the tempo of slot 0 when the slot's is 0; 0 when neither is known. */
    int getStandardAnalysisLength (int slot) const;
    int getCorrelationAnalysisLength (int slot) const;

    /** Widths in ms of the analysis windows of A and B for a method. */
    void getAnalysisWindowWidths (double& widthA, double& widthB, int method) const;

    /** Positions are fractions (0 to 1) of the tracks; the offsets are grains from each
        deck's current grain to the strongest onset of the window around it (with
        hollow, to the silent grain before it). */
    void getMaxPeakIndexes (int& offsetA, int& offsetB, double positionA, double positionB, bool hollow);

    /** The onsets' distance in grains of real time; 0 for methods other than 2 and 3, a
        missing envelope or a speed of 0. */
    int beatSynchronization (double speedA, double positionA, double speedB, double positionB, int method);

    /** The ms by which deck B must move. */
    double process (double speedA, double positionA, double speedB, double positionB, double lengthOfBInMs,
                    int method);

    /** Resamples an 8-bit envelope to floats; ratio is source values per output value.
        Used by the waveform views. */
    static void resample8uTo32f (const unsigned char* source, int sourceLength, float* destination,
                                 int destinationLength, float ratio, bool filter, bool peakHold, float threshold);

private:
    struct SearchMemory
    {
        int start = -1;
        int width = -1;
        bool hollow = false;
        int offset = 0;
    };

    struct Side
    {
        const PeakBuffer* peaks = nullptr;
        int validGrains = 0;
        SearchMemory memory;
    };

    int getAnalysisLength (int slot, unsigned beats) const;
    static void setPeaks (Side& side, const PeakBuffer* peaks, int validGrains);
    static int findOnset (Side& side, int start, int width, bool hollow);
    static int validCount (const Side& side);

    double bpms[3] {};
    double grain;
    unsigned correlationWindow = 8;
    unsigned standardWindow = 4;
    Side a;
    Side b;
    bool centeredAnalysis = true;
};
} // namespace orva
