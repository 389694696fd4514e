#pragma once

#include "orva/core/audio/orva_OfflineAudioProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace orva
{
class BPMDetect;

/** A track's tempo estimate, fed block by block (a loaded track's background reads, the
    batch analysis), never on the audio thread.

    Blocks are planar and of any length; they reach the detector interleaved, in pieces
    of at most maxBpmBlockSize samples. The estimate is refreshed after every block and
    stays 0 while no tempo is found.

    The detection range follows setting 8 "BPM detection range" while at least one
    estimator lives; a change affects only estimators created afterwards.
*/
class Bpm : public OfflineAudioProcess
{
public:
    Bpm (int numChannels, double sampleRate);
    explicit Bpm (const juce::AudioFormatReader& reader);
    ~Bpm() override;

    int processBlock (juce::AudioSourceChannelInfo block) override;

    /** Any thread: the analysis writes it while decks and views read it. */
    float getBpm() const noexcept { return bpm.load (std::memory_order_relaxed); }

    /** The range detectors created from now on use; clamped to a usable window when it
        is applied (see clampRange). */
    static void setBpmRange (int minBpm, int maxBpm);
    static void setMinBPM (int minBpm);
    static void setMaxBPM (int maxBpm);
    static int getMinBPM();
    static int getMaxBPM();

    /** Brings a range read from the settings into minValidBpm .. maxValidBpm with the
        maximum at least minRangeWidth above the minimum: a bound of 0 would divide by
        zero and an inverted range would make the peak search read outside its window. */
    static void clampRange (int& minBpm, int& maxBpm) noexcept;

    static constexpr int defaultBpmBlockSize = OfflineAudioProcess::defaultBlockSize;
    static constexpr int maxBpmBlockSize = 4 * defaultBpmBlockSize;
    static constexpr int minValidBpm = 20;
    static constexpr int maxValidBpm = 1000;
    static constexpr int minRangeWidth = 10;

    /** The range to apply to detectors created from now on; -1 while none is pending. */
    static int pendingMinBpm;
    static int pendingMaxBpm;

private:
    void initialise();

    std::atomic<float> bpm { 0.0f };
    std::unique_ptr<BPMDetect> detector;
    std::vector<const float*> channelSlots;
    float* interleaved = nullptr;
    const int numChannels;
    const double sampleRate;

    JUCE_DECLARE_NON_COPYABLE (Bpm)
};
} // namespace orva
