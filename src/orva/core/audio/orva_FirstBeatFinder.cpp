/*
 * Picks one candidate grain by threshold, confirms it by looking for onsets around the beats that
 * follow, then moves it back to where its rise began. setPeaks and setBpm supply what search
 * reads; until setBpm has run, eightBeats is 0 and a candidate is accepted without confirmation.
 * The candidate and the scan position survive between searches, so a failed search can be repeated
 * once more grains are readable.
 */
#include "orva/core/audio/orva_FirstBeatFinder.h"

#include <cmath>
#include <limits>

namespace orva
{
namespace
{
/** Truncates towards zero into an int; false when the value does not fit (infinite,
    not a number, out of range). */
bool truncateToInt (double value, int& result) noexcept
{
    // On failure result stays untouched, which is how window and eightBeats keep their old values.
    // The range is tested first because casting a double that does not fit into an int is
    // undefined.
    if (! std::isfinite (value) || value <= static_cast<double> (std::numeric_limits<int>::min()) - 1.0
        || value >= static_cast<double> (std::numeric_limits<int>::max()) + 1.0)
        return false;
    result = static_cast<int> (value);
    return true;
}
} // namespace

FirstBeatFinder::FirstBeatFinder (int total, unsigned char thresholdToUse, double bpmToUse, double grainMs,
                                  float fraction)
    : totalGrains (total),
      bpm (bpmToUse),
      window (0),
      windowFraction (fraction),
      threshold (thresholdToUse),
      grain (grainMs)
{
    // At 120 BPM, with 5 ms grains and a fraction of 0.5, this is 0.5 * 500 / 5 = 50 grains.
    truncateToInt (windowFraction * (60000.0 / bpm) / grain, window);
}

void FirstBeatFinder::setBpm (double newBpm)
{
    bpm = newBpm;

    const double eight = std::nearbyint (60000.0 / bpm * 8.0);
    if (eight >= 0.0)
        truncateToInt (eight, eightBeats);

    truncateToInt (windowFraction * (60000.0 / bpm) / grain, window);
}

void FirstBeatFinder::setPeaks (PeakBuffer* buffer, int valid)
{
    if (buffer != peaks)
        peaks = buffer;
    validGrains = valid;
    channel = 1;
}

int FirstBeatFinder::validCount() const noexcept
{
    if (peaks == nullptr || peaks->getNumChannels() <= channel)
        return 0;
    return validGrains < peaks->getNumSamples() ? validGrains : peaks->getNumSamples();
}

void FirstBeatFinder::search()
{
    const int valid = validCount();
    const unsigned char* o = valid > 0 ? peaks->getReadPointer (channel) : nullptr;

    if (chosenCandidate == -1)
    {
        if (valid > 0)
        {
            // Resumes where the last search ran out of grains; those already found too weak are
            // not read again.
            while (scanPosition < valid && o[scanPosition] < threshold)
                ++scanPosition;
            candidate = scanPosition < valid ? scanPosition : -1;
        }
        chosenCandidate = candidate;
    }

    // This also protects o, which is null when valid is 0.
    if (candidate == -1 || candidate >= valid)
        return;

    const double beat = 60000.0 / bpm;
    int needed = 0;
    // eightBeats was rounded to whole ms, so truncation can cost one confirmation: 4000 / 500
    // gives 8 at 120 BPM, but 3692 / 461.54 gives 7 at 130 BPM.
    truncateToInt (eightBeats / beat, needed);

    int beatGrains = 0;

    // With a BPM of 0 the beat is endless, nothing needs confirming and the candidate is
    // taken as it stands.
    if (needed > 0 && truncateToInt (beat / grain, beatGrains) && beatGrains > 0)
    {
        const int half = window / 2;

        for (long long h = 1;; ++h)
        {
            // beatGrains is truncated (92.3 to 92 at 130 BPM and 5 ms), so the centres fall
            // slightly early, about 2 grains after 7 beats; the window around each centre absorbs
            // that.
            const long long centre = candidate + h * beatGrains;
            long long low = centre - half;
            long long high = centre + half;

            if (low >= valid || high < 0)
                break;
            if (low < 0)
                low = 0;
            if (high > valid)
                high = valid;
            // A window below 2 grains has a half of 0 and an empty range, which confirms nothing.
            if (low >= high)
                break;

            bool confirmed = false;
            for (long long j = low; j < high && ! confirmed; ++j)
                confirmed = o[j] > threshold;

            if (! confirmed)
                break;

            // Only whether needed reaches 0 matters, so the walk can end there.
            if (--needed == 0)
                break;
        }
    }

    // Reached when a beat had no onset, the readable grains ended too soon or a beat is shorter
    // than a grain. The candidate is kept for the next search.
    if (needed > 0)
        return;

    firstBeat = candidate;
    // Stops at the first grain that is not strictly lower: with 12, 12, 60, 130 and the candidate
    // on 130, the first beat is the second 12.
    while (firstBeat > 0 && o[firstBeat - 1] < o[firstBeat])
        --firstBeat;
}
} // namespace orva
