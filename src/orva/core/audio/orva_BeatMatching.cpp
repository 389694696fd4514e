/*
 * Finds how far deck B must move for its strongest onset to line up with deck A's, and resamples
 * byte envelopes to floats for drawing. process calls beatSynchronization, which takes two onset
 * offsets from getMaxPeakIndexes and turns them into real time; findOnset does the search for one
 * side and remembers its last window there. Envelopes and the tempos of slots 1 and 2, or slot 0
 * in their place, must be set first, since the window widths come from them. Resampling is static
 * and shares none of this state.
 */
#include "orva/core/audio/orva_BeatMatching.h"

#include "signal/oip_OipIIRFilter.h"
#include "signal/oip_VectorFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orva
{
namespace
{
int roundToInt (double value) noexcept
{
    // Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2. NaN,
    // infinities and values outside the int range give 0, as casting them would be undefined.
    const double r = std::nearbyint (value);
    if (! std::isfinite (r) || r >= static_cast<double> (std::numeric_limits<int>::max())
        || r <= static_cast<double> (std::numeric_limits<int>::min()))
        return 0;
    return static_cast<int> (r);
}
} // namespace

BeatMatching::BeatMatching (double grainMs) : grain (grainMs) {}

void BeatMatching::setPeaks (Side& side, const PeakBuffer* peaks, int validGrains)
{
    if (peaks != side.peaks)
    {
        side.peaks = peaks;
        side.memory = {};
    }
    side.validGrains = validGrains;
}

void BeatMatching::setPeaksA (const PeakBuffer* peaks, int validGrains) { setPeaks (a, peaks, validGrains); }
void BeatMatching::setPeaksB (const PeakBuffer* peaks, int validGrains) { setPeaks (b, peaks, validGrains); }

void BeatMatching::setBPM (double bpm, int slot)
{
    if (slot >= 0 && slot < 3)
        bpms[slot] = bpm;
}

double BeatMatching::getBPM (int slot) const
{
    return slot >= 0 && slot < 3 ? bpms[slot] : 0.0;
}

int BeatMatching::getAnalysisLength (int slot, unsigned beats) const
{
    double tempo = getBPM (slot);
    // The negated comparison also catches a NaN tempo.
    if (! (tempo > 0.0))
        tempo = bpms[0];
    if (! (tempo > 0.0) || ! (grain > 0.0))
        return 0;

    // At 120 BPM and 10 ms grains a beat is 50 grains, so four beats give 50 * 3.9 = 195.
    return roundToInt ((60000.0 / tempo / grain) * (beats - 0.1));
}

int BeatMatching::getStandardAnalysisLength (int slot) const { return getAnalysisLength (slot, standardWindow); }
int BeatMatching::getCorrelationAnalysisLength (int slot) const { return getAnalysisLength (slot, correlationWindow); }

void BeatMatching::getAnalysisWindowWidths (double& widthA, double& widthB, int method) const
{
    if (method == crossCorrelation)
    {
        // Both widths come from the reference's current tempo, B's being twice A's. With 395
        // grains of 10 ms, half is 197, giving 1970 and 3940 ms.
        const int half = getCorrelationAnalysisLength (0) / 2;
        widthA = half * grain;
        widthB = half * 2 * grain;
    }
    else if (method == maximum || method == hollowBeforeMaximum)
    {
        widthA = getStandardAnalysisLength (1) * grain;
        widthB = getStandardAnalysisLength (2) * grain;
    }
    else
    {
        widthA = getCorrelationAnalysisLength (1) * grain;
        widthB = getCorrelationAnalysisLength (2) * grain;
    }
}

int BeatMatching::validCount (const Side& side)
{
    // Onsets are read from channel 1, so a buffer with fewer than two channels has nothing to
    // search.
    if (side.peaks == nullptr || side.peaks->getNumChannels() < 2)
        return 0;
    return std::min (side.validGrains, side.peaks->getNumSamples());
}

int BeatMatching::findOnset (Side& side, int start, int width, bool hollow)
{
    const int valid = validCount (side);
    if (valid <= 0)
        return 0;

    // An unchanged window returns the remembered result without another scan.
    if (start == side.memory.start && width == side.memory.width && hollow == side.memory.hollow)
        return start + side.memory.offset;

    const unsigned char* onsets = side.peaks->getReadPointer (1);
    // Clamping keeps the scan inside the valid grains even if the window lies wholly outside them;
    // it then looks at one grain at least. The strict comparison below keeps the earliest of equal
    // maxima.
    const int first = std::clamp (start, 0, valid - 1);
    const int count = std::clamp (width, 0, valid - first);

    int result = first;
    for (int i = first + 1; i < first + count; ++i)
        if (onsets[i] > onsets[result])
            result = i;

    if (hollow)
    {
        // The walk back may leave the window and go as far as grain 0. If it meets no zero onset,
        // the maximum itself stands.
        int silent = result;
        while (silent >= 0 && onsets[silent] != 0)
            --silent;
        if (silent >= 0)
            result = silent;
    }

    // The offset is taken from the unclamped start, because the shortcut above adds it to that
    // same value.
    side.memory = { start, width, hollow, result - start };
    return result;
}

void BeatMatching::getMaxPeakIndexes (int& offsetA, int& offsetB, double positionA, double positionB, bool hollow)
{
    const int currentA = a.peaks != nullptr ? roundToInt (a.peaks->getNumSamples() * positionA) : 0;
    const int currentB = b.peaks != nullptr ? roundToInt (b.peaks->getNumSamples() * positionB) : 0;

    int widthA = getStandardAnalysisLength (1);
    int widthB = getStandardAnalysisLength (2);
    // A centred window of 195 grains around grain 10000 starts at 9903, as the integer half is 97.
    int startA = centeredAnalysis ? currentA - widthA / 2 : currentA;
    int startB = centeredAnalysis ? currentB - widthB / 2 : currentB;

    const auto clip = [] (int& start, int& width, int valid)
    {
        if (start < 0)
        {
            // Grains before the track's beginning are cut off, not shifted to the far end: start
            // -30 and width 195 become 0 and 165.
            width += start;
            start = 0;
        }
        else if (start + width > valid)
        {
            width = valid - start;
        }
    };

    clip (startA, widthA, validCount (a));
    clip (startB, widthB, validCount (b));

    offsetA = findOnset (a, startA, widthA, hollow) - currentA;
    offsetB = findOnset (b, startB, widthB, hollow) - currentB;
}

int BeatMatching::beatSynchronization (double speedA, double positionA, double speedB, double positionB, int method)
{
    if (a.peaks == nullptr || b.peaks == nullptr || speedA == 0.0 || speedB == 0.0)
        return 0;
    if (method != maximum && method != hollowBeforeMaximum)
        return 0;

    int offsetA = 0, offsetB = 0;
    getMaxPeakIndexes (offsetA, offsetB, positionA, positionB, method == hollowBeforeMaximum);

    // Dividing by the speed turns track grains into grains of real time. Offsets of 21 for B at
    // speed 1.5 and 9 for A at speed 1 give 14 - 9 = 5. Each side is floored before the
    // subtraction, so -3.5 counts as -4.
    return static_cast<int> (std::floor (offsetB / speedB) - std::floor (offsetA / speedA));
}

double BeatMatching::process (double speedA, double positionA, double speedB, double positionB, double lengthOfBInMs,
                              int method)
{
    if (b.peaks == nullptr || b.peaks->getNumSamples() <= 0)
        return 0.0;

    const int phase = beatSynchronization (speedA, positionA, speedB, positionB, method);
    // The first factor is the length of one grain of B: 200000 ms over 20000 grains is 10 ms, so a
    // phase of 5 gives 50 ms.
    return lengthOfBInMs / b.peaks->getNumSamples() * phase;
}

namespace
{
/** Linear interpolation of n source values into outputs 1 .. count - 1. */
template <typename Source>
void interpolateLinear (const Source* s, int n, float* d, int count, float ratio)
{
    for (int i = 1; i < count; ++i)
    {
        const float x = static_cast<float> (i) * ratio;
        // Past the end both indexes stay on the last value, so the output holds it.
        const int k = std::clamp (static_cast<int> (x), 0, n - 1);
        const int next = std::min (k + 1, n - 1);
        float value = static_cast<float> (s[k]) + (static_cast<float> (s[next]) - static_cast<float> (s[k])) * (x - static_cast<float> (k));
        if (std::fabs (value) <= 1e-8f)
            value = 0.0f;
        d[i] = value;
    }
}

/** Outputs 1 .. count - 1, each the largest of the source values since the previous. */
template <typename Source>
void decimatePeakHold (const Source* s, int n, float* d, int count, float ratio)
{
    const double step = 1.0 / ratio;
    double position = 0.0;
    float runningMax = 0.0f;
    int out = 1;

    for (int j = 0; j < n && out < count; ++j)
    {
        // position counts in outputs, and a fraction below one step means that a whole number was
        // just reached or passed. With ratio 4 the step is 0.25: source value 4 is at 1.0, so
        // output 1 gets the maximum of values 0 to 3 and value 4 opens the next group. The test
        // against 0 keeps the first value from closing an empty group.
        if (position != 0.0 && position - std::floor (position) < step)
        {
            d[out++] = runningMax;
            runningMax = 0.0f;
            if (out >= count)
                break;
        }

        runningMax = std::max (runningMax, static_cast<float> (s[j]));
        position += step;
    }

    // When the source runs out, the unfinished group's maximum fills the remaining outputs.
    while (out < count)
        d[out++] = runningMax;
}

/** Linear interpolation that keeps every source value at or above the byte threshold:
    a run of outputs of one source value that never hit it exactly gets it in its first
    output. The last run is not checked. */
void interpolatePeakPreserving (const unsigned char* s, int n, float* d, int count, float ratio, float threshold)
{
    const int t = static_cast<int> (threshold * 255.0f);
    int runSource = 0;
    int runStart = 0;
    bool matched = true; // the run of source value 0 starts with s[0] itself

    for (int i = 1; i < count; ++i)
    {
        const float x = static_cast<float> (i) * ratio;
        const int k = std::clamp (static_cast<int> (x), 0, n - 1);

        if (k != runSource)
        {
            // A run can be judged once the next one begins. With ratio 0.3, outputs 4 to 6 fall at
            // 1.2, 1.5 and 1.8 and can all miss the peak at source value 1; output 4 then receives
            // it.
            if (! matched && s[runSource] >= t)
                d[runStart] = s[runSource];
            runSource = k;
            runStart = i;
            matched = false;
        }

        const int next = std::min (k + 1, n - 1);
        float value = static_cast<float> (s[k]) + (static_cast<float> (s[next]) - static_cast<float> (s[k])) * (x - static_cast<float> (k));
        if (std::fabs (value) <= 1e-8f)
            value = 0.0f;
        d[i] = value;

        if (value == static_cast<float> (s[k]))
            matched = true;
    }
}

void antiAlias (float* values, int n, float ratio)
{
    oip::OipIIRFilter filter;
    filter.createAntiAliasingFilterForRatio (ratio);
    filter.processSamples (values, n);
}
} // namespace

void BeatMatching::resample8uTo32f (const unsigned char* source, int sourceLength, float* destination,
                                   int destinationLength, float ratio, bool filter, bool peakHold, float threshold)
{
    if (source == nullptr || destination == nullptr || sourceLength <= 0 || destinationLength <= 0)
        return;

    // The number of source values the outputs span, limited to those present: 100 outputs at ratio
    // 2.5 need 250.
    const double wanted = std::ceil (static_cast<double> (destinationLength) * ratio);
    const int needed = wanted > 0.0 ? static_cast<int> (std::min<double> (wanted, sourceLength)) : 0;

    if (ratio == 1.0f)
    {
        oip::uchar2floats (destination, source, needed);
    }
    else if (ratio > 1.0f && filter)
    {
        // Filtering works in place, so it needs a float copy; it comes before the reduction, which
        // could not remove the aliasing afterwards.
        std::vector<float> filtered (static_cast<size_t> (std::max (1, needed)));
        oip::uchar2floats (filtered.data(), source, needed);
        antiAlias (filtered.data(), needed, ratio);

        if (peakHold)
            decimatePeakHold (filtered.data(), needed, destination, destinationLength, ratio);
        else
            interpolateLinear (filtered.data(), std::max (1, needed), destination, destinationLength, ratio);
    }
    else if (ratio < 1.0f && filter && threshold < 0.0f)
    {
        interpolateLinear (source, sourceLength, destination, destinationLength, ratio);
        // The helper starts at output 1, but the filter reads from output 0, so that must be
        // filled first.
        destination[0] = source[0];
        antiAlias (destination, destinationLength, ratio);
    }
    else if (ratio < 1.0f && threshold >= 0.0f)
    {
        // When stretching, a threshold of 0 or more takes precedence over the filter request,
        // which would smooth the kept peaks.
        interpolatePeakPreserving (source, sourceLength, destination, destinationLength, ratio, threshold);
    }
    else if (ratio > 1.0f && peakHold)
    {
        decimatePeakHold (source, sourceLength, destination, destinationLength, ratio);
    }
    else
    {
        interpolateLinear (source, sourceLength, destination, destinationLength, ratio);
    }

    // Sets the output that the helpers leave out, and replaces a filtered first value with the
    // exact one.
    destination[0] = source[0];
}
} // namespace orva
