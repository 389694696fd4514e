#pragma once

#include "orva/core/audio/orva_TimeStretchEngine.h"

#include <memory>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace orva
{
/** The time-stretch engine over Rubber Band in real-time mode: its R2 engine for
    `lowLatencyMode`, its R3 engine for `finerMode`. */
class RubberBandTimeStretchEngine : public TimeStretchEngine
{
public:
    RubberBandTimeStretchEngine (int blockSize, int numChannels, double sampleRate, ProcessingMode mode);
    ~RubberBandTimeStretchEngine() override;

    /** The stretcher's options for a mode (Rubber Band's Options bits): what the decks
        run, for whoever measures the library on its own. */
    static int getLibraryOptions (ProcessingMode mode);

private:
    void clearStretcher() override;
    void applyTimeRatio (double ratio) override;
    void applyPitchScale (double scale) override;
    void applyFormantOption (bool preserveFormants) override;
    int getPreferredStartPad() override;
    int getStartDelay() override;
    int getSamplesRequired() override;
    int getInputIncrement() override;
    void process (const float* const* channels, int frames) override;
    int getAvailable() override;
    int retrieve (float* const* channels, int frames) override;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
};
} // namespace orva
