#pragma once

#include "orva/core/audio/audioProcessors/orva_AudioTimer.h"
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <atomic>

namespace orva
{
class VuMeterDisplayBase;

/** A two-channel level meter that leaves the audio untouched: per channel a peak level
    with a timed release, a held peak and a clip indicator, pushed to a display on a
    10 ms grid of audio time and only while the display is visible.
*/
class VuMeterAudioProcessor : public OrvaAudioProcessor
{
public:
    /** Below this a level counts as silence. */
    static constexpr float silenceThreshold = 0.00001f;
    static constexpr int pieceLength = 256;
    static constexpr double updateRateMs = 10.0;

    /** One metered channel. */
    struct Channel
    {
        float level = 0.0f; // peak level with release: 0 or above the silence threshold
        float peak = 0.0f;  // the held peak
        int peakHoldLeft = 0;
        bool clipped = false;
        int clipHoldLeft = 0;

        /** Measures n samples in pieces of 256: the level jumps to a louder piece and
            otherwise decays by releaseFactor per sample (applied once per piece); a new
            peak is held and a sample of 1.0 or more clips, each hold counted from the
            start of the piece that set it. Audio thread. */
        void addBuffer (const float* samples, int n, int peakHoldSamples, int clipHoldSamples,
                        float releaseFactor) noexcept;
        void clear() noexcept { *this = Channel(); }
    };

    /** 0 below the silence threshold, the value otherwise (a NaN passes). */
    static float clamp (float value) noexcept { return value < silenceThreshold ? 0.0f : value; }

    /** Every meter of the program measures 2 channels with a release of 0.4 s, a peak
        hold of 0.8 s and a clip hold of 2.0 s. */
    VuMeterAudioProcessor (int numChannels, float releaseTimeSeconds, float peakHoldTimeSeconds,
                           float clipHoldTimeSeconds);
    ~VuMeterAudioProcessor() override;

    /** Message thread: attaches a display (null detaches) under AudioIO::Lock; the audio
        thread adopts it at its next push. On return no push to the previous display is in
        progress or still to come. */
    void setDisplay (VuMeterDisplayBase* newDisplay);
    VuMeterDisplayBase* getDisplay() const noexcept { return display.load(); }

    /** Computes the release factor and the hold lengths and starts the audio clock. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    /** Stops the clock, clears both channels and pushes the zeros. */
    void releaseResources() override;
    /** Audio thread: measures channels 0 and 1, then, once per block when the clock passes
        a 10 ms boundary, pushes both channels. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Audio thread: pushes one channel to the display when one is attached and visible. */
    void notifyDisplay (int channelIndex, const Channel& channel);

    float getReleaseFactor() const noexcept { return releaseFactor; }
    int getPeakHoldSamples() const noexcept { return peakHoldSamples; }
    int getClipHoldSamples() const noexcept { return clipHoldSamples; }

private:
    VuMeterDisplayBase* activeDisplay = nullptr; // audio thread only
    std::atomic<VuMeterDisplayBase*> display { nullptr };
    float peakHoldTime;
    int peakHoldSamples = 0;
    float clipHoldTime;
    int clipHoldSamples = 0;
    float releaseTime;
    float releaseFactor = 0.0f;
    double sampleRate = 0.0;
    Channel channels[2];
    AudioTimer timer { updateRateMs };
};
} // namespace orva
