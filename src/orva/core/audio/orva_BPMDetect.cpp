/*
 * Estimates the tempo of a track from its audio. Frames pass through decimate, calcEnvelope and a
 * sample FIFO into updateXCorr, which adds to two correlation curves indexed by lag; getBpm
 * searches both curves for a peak and picks one of the two tempos. init must run before
 * inputSamples, because it creates the FIFO and sizes the curves; it is also where minBPM and
 * maxBPM are read. Unfinished sums and envelope state live in members, so a track can arrive in
 * pieces.
 */
#include "orva/core/audio/orva_BPMDetect.h"

#include "orva/core/audio/orva_PeakFinder.h"

#include <soundtouch/FIFOSampleBuffer.h>

#include <algorithm>
#include <cmath>

namespace orva
{
int BPMDetect::minBPM = 70;
int BPMDetect::maxBPM = 150;
const float BPMDetect::avgnorm = 1.0f - 0.99986f;

namespace
{
// The envelope's constants are single-precision values widened to double.
constexpr double powerDecay = static_cast<double> (0.99986f);
constexpr double smootherDecay = static_cast<double> (0.7f);
constexpr double smootherGain = static_cast<double> (0.3f);
} // namespace

BPMDetect::BPMDetect() = default;
BPMDetect::~BPMDetect() = default;

void BPMDetect::init (int numChannels, int rate, int halfDecimatedRate, int largestPiece)
{
    buffer = std::make_unique<soundtouch::FIFOSampleBuffer> (1);
    sampleRate = rate;
    channels = numChannels;

    // A rate below the decimated rate would give a factor of 0; no real track has one.
    decimateBy = std::max (1, rate / (2 * halfDecimatedRate));

    // A lag is a distance in decimated values, so the slowest tempo gives the longest one. At
    // 44100 Hz and a factor of 88, four beats take 1718 values at 70 BPM and 801 at 150 BPM; two
    // beats take 859 and 400.
    const double lagsPerMinute = 60.0 * sampleRate;
    fourBeatEnd = static_cast<int> (lagsPerMinute / (decimateBy * static_cast<double> (minBPM)) * numBeats);
    fourBeatStart = static_cast<int> (lagsPerMinute / (decimateBy * static_cast<double> (maxBPM)) * numBeats);
    twoBeatEnd = fourBeatEnd / 2;
    twoBeatStart = fourBeatStart / 2;

    fourBeatXCorr.assign (static_cast<size_t> (fourBeatEnd), 0.0f);
    twoBeatXCorr.assign (static_cast<size_t> (twoBeatEnd), 0.0f);

    // Frames left over from the previous piece can complete one value more than the plain
    // quotient.
    decimatedCapacity = largestPiece / decimateBy + 2;
    decimated.assign (static_cast<size_t> (decimatedCapacity), 0.0f);

    buffer->setChannels (1);
    buffer->clear();
    historyCount = 0;
}

void BPMDetect::inputSamples (const float* samples, int numFrames)
{
    if (numFrames / decimateBy + 2 > decimatedCapacity)
    {
        decimatedCapacity = numFrames / decimateBy + 2;
        decimated.assign (static_cast<size_t> (decimatedCapacity), 0.0f);
    }

    const int produced = decimate (decimated.data(), samples, numFrames);
    process (decimated.data(), produced);
}

// The sum and count of an unfinished group stay in members, so the split into pieces does not
// shift the groups.
int BPMDetect::decimate (float* destination, const float* source, int numFrames)
{
    if (channels != 1 && channels != 2)
        return 0;

    int produced = 0;

    for (int i = 0; i < numFrames; ++i)
    {
        if (channels == 1)
            decimateSum += source[i];
        else
            decimateSum += (source[2 * i] + source[2 * i + 1]) * 0.5f;

        if (++decimateCount >= decimateBy)
        {
            // The tiny offset keeps silence away from exact zeros in the envelope.
            destination[produced++] = static_cast<float> (decimateSum / decimateBy) + 1e-25f;
            decimateSum = 0.0;
            decimateCount = 0;
        }
    }

    return produced;
}

void BPMDetect::calcEnvelope (float* samples, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const double x = samples[i];
        runningPower = runningPower * powerDecay + x * x;

        // runningPower times avgnorm is a decaying mean of the squares, so its root is a recent
        // RMS level and twice that is the threshold. A steady level of 0.1 settles at a threshold
        // of 0.2 and yields 0; a sudden jump gets through.
        double value = std::fabs (x) - 2.0 * std::sqrt (runningPower * static_cast<double> (avgnorm));
        if (value < 0.0)
            value = 0.0;

        envelopeAccumulator = value + envelopeAccumulator * smootherDecay;
        samples[i] = static_cast<float> (envelopeAccumulator * smootherGain);
    }
}

void BPMDetect::process (float* samples, int n)
{
    if (n <= 0)
        return;

    calcEnvelope (samples, n);
    buffer->putSamples (samples, static_cast<unsigned int> (n));

    const int available = static_cast<int> (buffer->numSamples());

    if (available > fourBeatEnd)
    {
        // fourBeatEnd values stay queued as partners for the longest lag, so values + lag stays
        // inside the queue. A value leaves once it has been multiplied with all its later
        // partners.
        const int processSamples = available - fourBeatEnd;
        updateXCorr (processSamples);
        buffer->receiveSamples (static_cast<unsigned int> (processSamples));
    }
}

namespace
{
/** Sum over i < n of a[i] * b[i], each product rounded to single precision and summed in
    double; four running sums let the additions overlap. */
double productSum (const float* a, const float* b, int n) noexcept
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        s0 += static_cast<double> (a[i] * b[i]);
        s1 += static_cast<double> (a[i + 1] * b[i + 1]);
        s2 += static_cast<double> (a[i + 2] * b[i + 2]);
        s3 += static_cast<double> (a[i + 3] * b[i + 3]);
    }

    for (; i < n; ++i)
        s0 += static_cast<double> (a[i] * b[i]);

    return (s0 + s1) + (s2 + s3);
}
} // namespace

void BPMDetect::updateXCorr (int processSamples)
{
    const float* values = buffer->ptrBegin();

    for (int lag = fourBeatStart; lag < fourBeatEnd; ++lag)
        fourBeatXCorr[static_cast<size_t> (lag)] += static_cast<float> (productSum (values, values + lag, processSamples));

    for (int lag = twoBeatStart; lag < twoBeatEnd; ++lag)
        twoBeatXCorr[static_cast<size_t> (lag)] += static_cast<float> (productSum (values, values + lag, processSamples));
}

int BPMDetect::getSameBpm (float bpm) const
{
    int same = 0;

    for (int i = 0; i < historyCount; ++i)
        if (std::fabs (history[i].fourBeat - bpm) <= 0.5f)
            ++same;

    return same;
}

float BPMDetect::getBpm (float& fourBeat, float& twoBeat)
{
    PeakFinder peakFinder;
    const float decimatedRate = static_cast<float> (sampleRate) / static_cast<float> (decimateBy);

    const double fourBeatPeak = peakFinder.detectPeak (fourBeatXCorr.data(), fourBeatStart, fourBeatEnd);
    // Four beats last 240 / BPM seconds. At 501.1 values per second a peak at lag 1002 gives about
    // 120 BPM; a position below 1e-6 gives 0 and never becomes a divisor.
    fourBeat = fourBeatPeak >= 1e-6 ? 240.0f * decimatedRate / static_cast<float> (fourBeatPeak) : 0.0f;
    history[historyCount].fourBeat = fourBeat;

    const double twoBeatPeak = peakFinder.detectPeak (twoBeatXCorr.data(), twoBeatStart, twoBeatEnd);
    twoBeat = twoBeatPeak >= 1e-6 ? 120.0f * decimatedRate / static_cast<float> (twoBeatPeak) : 0.0f;
    history[historyCount].twoBeat = twoBeat;

    // The count stops at historySize - 1, so the index used above stays inside the array and later
    // calls overwrite the last entry.
    if (historyCount <= historySize - 2)
        ++historyCount;

    if (fourBeat == 0.0f)
        return twoBeat;
    if (twoBeat == 0.0f)
        return fourBeat;

    // The faster two-beat tempo wins if at least three four-beat results in the history lie within
    // 0.5 BPM of it. The current four-beat result cannot be one of them, being more than 10 BPM
    // lower.
    if (twoBeat - fourBeat > 10.0f && getSameBpm (twoBeat) > 2)
        return twoBeat;

    return fourBeat;
}
} // namespace orva
