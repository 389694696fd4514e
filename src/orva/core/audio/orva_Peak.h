#pragma once

#include "orva/core/audio/orva_InterpolatePoint.h"
#include "orva/core/audio/orva_OfflineAudioProcess.h"
#include "orva/utility/orva_SampleBuffer.h"
#include "orva/core/audio/orva_PeakFileHeader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace oip
{
class OipIIRFilter;
}

namespace orva
{
/** A track's compact picture and its marks: the envelope of its 100-500 Hz band and
    its onset strength, one byte each per 5 ms grain, with four cues, a loop and the
    BPM, kept in the track's ".opk" peak file.

    Filled by analysing the track block by block (on the analysis worker) or by loading
    the peak file (message thread, before any analysis). Readers on other threads use
    only the first getComputedPeakSize() grains.
*/
class Peak : public OfflineAudioProcess
{
public:
    /** Every caller passes a grain of 5 ms. The analysis runs at the integer part of
        sampleRate; the file's 16-bit rate field holds its low 16 bits. */
    Peak (juce::int64 lengthInSamples, double sampleRate, double grainMs);
    ~Peak() override;

    /** Filters the block in place (channel 0 and 1 through a 500 Hz low pass and a
        100 Hz high pass) and adds its grains to the arrays. Consecutive blocks must be
        consecutive audio. Answers the samples consumed. */
    int processBlock (juce::AudioSourceChannelInfo block) override;

    /** Zeroes both arrays at the number of grains and restarts the analysis; the marks
        in the header stay. */
    void clear();

    SampleBuffer<unsigned char>* getPeakBuffer() noexcept { return peakBuffer.get(); }
    const SampleBuffer<unsigned char>* getPeakBuffer() const noexcept { return peakBuffer.get(); }
    int getPeaksLength() const noexcept { return numGrains; }
    int getComputedPeakSize() const noexcept;
    bool isLoaded() const noexcept { return loaded.load (std::memory_order_acquire); }

    double getGrainInMs() const noexcept { return grain; }
    /** The grain at the analysis rate, rounded to the nearest sample (ties to even),
        never below one sample. */
    int getGrainInSamples() const noexcept;
    int getSampleRate() const noexcept { return analysisRate; }

    /** Every value v of the channel becomes 255 x (ln (v / max + 1) / ln 2)^power,
        rounded; an all-zero channel stays zero. */
    void normalizeLn (double power, int channel);
    void normalize (int channel) { normalizeLn (0.4, channel); }
    /** v becomes v x 255 / max, rounded; results above threshold x 255 become 255. */
    void normalizeAndThreshold (float threshold, int channel);

    void setBpm (float bpm) noexcept;
    float getBpm() const noexcept;
    /** Cue index (0 to 3) := ms when set, else -1. Other indexes are ignored. */
    void setCuePos (int index, double ms, bool set) noexcept;
    /** -1 for an unset cue or an index outside 0 to 3. */
    double getCuePos (int index) const noexcept;
    static constexpr int getMaxCuePointsNum() noexcept { return maxCuePoints; }
    void setLoop (double start, double end) noexcept;
    void getLoop (double& start, double& end) const noexcept;

    /** Writes the header and both arrays to a temporary file beside the target and
        renames it over the target, so the target is either the old file or the new
        one, never a part. false when any step fails, the folder is missing or there
        are no grains. */
    bool savePeaks (const juce::File& file);

    /** Loads a peak file written for this track. Refused (false, nothing changed) when
        the file is missing or unreadable, shorter than its header or than the arrays
        its header announces, announces no grains, or was written for another sample
        rate or length. */
    bool loadPeaks (const juce::File& file);

    /** The peak file's name for a track location (see PeakFileLocation). */
    static juce::String createPeakFileName (const juce::String& fileName);
    /** Setting 7 "Peak Files Directory", read at every call. */
    static juce::String getPeakDirectory();

    static constexpr int maxCuePoints = 4;
    static constexpr int fileVersion = 3;

private:
    bool isFileOfThisTrack (const PeakFileHeader& candidate) const noexcept;
    void configureAnalysis();

    std::unique_ptr<SampleBuffer<unsigned char>> peakBuffer;
    InterpolatePoint interpolator;
    std::unique_ptr<PeakFileHeader> header;
    double grain;
    int numGrains = 0;
    // Read by getComputedPeakSize on any thread while the analysis worker runs.
    std::atomic<bool> loaded { false };
    std::atomic<bool> needsInit { true };
    std::unique_ptr<oip::OipIIRFilter> lowPassLeft;
    std::unique_ptr<oip::OipIIRFilter> lowPassRight;
    std::unique_ptr<oip::OipIIRFilter> highPassLeft;
    std::unique_ptr<oip::OipIIRFilter> highPassRight;

    // The track this peak describes, checked against a file before it is taken.
    int analysisRate;
    juce::int64 trackLength;

    JUCE_DECLARE_NON_COPYABLE (Peak)
};
} // namespace orva
