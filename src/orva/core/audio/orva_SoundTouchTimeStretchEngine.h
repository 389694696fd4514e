#pragma once

#include "orva/core/audio/orva_TimeStretchEngine.h"

#include <atomic>
#include <memory>

namespace soundtouch
{
class SoundTouch;
}

namespace orva
{
/** The time-stretch engine over SoundTouch (`fasterMode`): a tenth of Rubber Band's
    CPU, for small machines. Its output starts with its first input, so it needs no
    padding and drops no start delay. SoundTouch has no formant option: a request for
    one is ignored, and traced once per engine. */
class SoundTouchTimeStretchEngine : public TimeStretchEngine
{
public:
    SoundTouchTimeStretchEngine (int blockSize, int numChannels, double sampleRate);
    ~SoundTouchTimeStretchEngine() override;

    /** Sets a stretcher up as the decks run it. */
    static void configure (soundtouch::SoundTouch& stretcher, double sampleRate, int numChannels);

private:
    void clearStretcher() override;
    void applyTimeRatio (double ratio) override;
    void applyPitchScale (double scale) override;
    void applyFormantOption (bool preserveFormants) override;
    int getPreferredStartPad() override { return 0; }
    int getStartDelay() override { return 0; }
    int getSamplesRequired() override;
    int getInputIncrement() override { return 256; }
    void process (const float* const* channels, int frames) override;
    int getAvailable() override;
    int retrieve (float* const* channels, int frames) override;

    void traceIgnoredFormantsOnce();

    std::unique_ptr<soundtouch::SoundTouch> stretcher;
    juce::HeapBlock<float> interleaved; // maxProcessSize frames of all channels
    bool fresh = true;                  // nothing came out since the last clear
    std::atomic<bool> formantRequestSeen { false };
    bool formantRequestTraced = false;
};
} // namespace orva
