#pragma once

#include <memory>
#include <vector>

namespace soundtouch
{
class FIFOSampleBuffer;
}

namespace orva
{
/** The tempo detector proper.

    The input is decimated to about 500 values per second and turned into an onset
    envelope; the envelope is autocorrelated over two windows of lags, one spanning four
    beats and one two beats at every tempo of the detection range, and each correlation
    curve gets a peak search. The two candidates are arbitrated with a history of
    earlier results. The correlation accumulates over the whole track.
*/
class BPMDetect
{
public:
    BPMDetect();
    virtual ~BPMDetect();

    /** Sets the detector up for a channel count (1 or 2 produce values; others are
        accepted and produce nothing), a whole sample rate, the decimated rate's half
        (250) and the longest piece inputSamples will be given. */
    void init (int numChannels, int sampleRate, int halfDecimatedRate, int largestPiece);

    /** Feeds numFrames interleaved frames. */
    void inputSamples (const float* samples, int numFrames);

    /** The chosen tempo, or 0 when none was found; also gives the four-beat and the
        two-beat candidates. Every call adds a history entry. */
    float getBpm (float& fourBeat, float& twoBeat);

    /** The detection range that detectors initialised from now on use. */
    static int minBPM;
    static int maxBPM;

    static const float avgnorm;

    int getFourBeatWindowStart() const noexcept { return fourBeatStart; }
    int getFourBeatWindowEnd() const noexcept { return fourBeatEnd; }
    int getTwoBeatWindowStart() const noexcept { return twoBeatStart; }
    int getTwoBeatWindowEnd() const noexcept { return twoBeatEnd; }
    int getDecimationFactor() const noexcept { return decimateBy; }
    const float* getFourBeatCorrelation() const noexcept { return fourBeatXCorr.data(); }
    const float* getTwoBeatCorrelation() const noexcept { return twoBeatXCorr.data(); }

    static constexpr int historySize = 100;

private:
    int decimate (float* destination, const float* source, int numFrames);
    void calcEnvelope (float* samples, int n);
    void process (float* samples, int n);
    void updateXCorr (int processSamples);
    int getSameBpm (float bpm) const;

    std::vector<float> fourBeatXCorr;
    std::vector<float> twoBeatXCorr;
    double envelopeAccumulator = 0.0;
    double runningPower = 0.0;
    int decimateCount = 0;
    double decimateSum = 0.0;
    int decimateBy = 88;
    int channels = 2;
    double sampleRate = 44100.0;
    int fourBeatEnd = 0;
    int twoBeatEnd = 0;
    int fourBeatStart = 0;
    int twoBeatStart = 0;
    std::unique_ptr<soundtouch::FIFOSampleBuffer> buffer;
    std::vector<float> decimated;
    int decimatedCapacity = 0;

    struct HistoryEntry
    {
        float fourBeat = 0.0f;
        float twoBeat = 0.0f;
    };

    HistoryEntry history[historySize];
    int historyCount = 0;
    int numBeats = 4;
};
} // namespace orva
