#include "orva/core/audio/orva_RubberBandTimeStretchEngine.h"

#include <rubberband/RubberBandStretcher.h>

namespace orva
{
namespace
{
using Stretcher = RubberBand::RubberBandStretcher;

Stretcher::Options optionsFor (TimeStretchEngine::ProcessingMode mode)
{
    // Real-time mode, processed on the calling thread: the audio thread runs it block by
    // block and no helper thread competes with the other deck.
    const auto common = Stretcher::OptionProcessRealTime | Stretcher::OptionThreadingNever;

    if (mode == TimeStretchEngine::finerMode)
        return common | Stretcher::OptionEngineFiner;

    // R2: about a third of R3's CPU, so that two stretching decks stay well inside a
    // block. The standard window: the short one costs no less here, and on steady tones
    // it misses the pitch by 2 % at double speed and needs a window allocated on the fly
    // when the pitch shifts. Channels together (mid and side) keep the stereo image and
    // save about a fifth of the work. Pitch shifting resamples only while the pitch
    // factor is not 1, which the decks never ask for. Smooth transients: the default crisp
    // ones reset the phases on steady tones too, which pulls a held 440 Hz tone 1 % flat
    // at 1.05 and sharp at 0.95 (the mixed ones lose a tone shifted down an octave).
    return common | Stretcher::OptionEngineFaster | Stretcher::OptionChannelsTogether
           | Stretcher::OptionPitchHighSpeed | Stretcher::OptionTransientsSmooth;
}

// The stretcher reports through a logger; printing from the audio thread is not an
// option, and what it reports (buffers it had to grow) is what the warm-up prevents.
struct SilentLogger : Stretcher::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};
} // namespace

int RubberBandTimeStretchEngine::getLibraryOptions (ProcessingMode mode)
{
    return (int) optionsFor (mode);
}

RubberBandTimeStretchEngine::RubberBandTimeStretchEngine (int blockSize, int channels, double sampleRate,
                                                          ProcessingMode processingMode)
    : TimeStretchEngine (blockSize, channels, processingMode),
      stretcher (std::make_unique<Stretcher> ((size_t) sampleRate, (size_t) channels, std::make_shared<SilentLogger>(),
                                              optionsFor (processingMode)))
{
    stretcher->setMaxProcessSize ((size_t) maxProcessSize);
    startLatency = (int) (stretcher->getPreferredStartPad() + stretcher->getStartDelay());
}

RubberBandTimeStretchEngine::~RubberBandTimeStretchEngine() = default;

void RubberBandTimeStretchEngine::clearStretcher() { stretcher->reset(); }
void RubberBandTimeStretchEngine::applyTimeRatio (double ratio) { stretcher->setTimeRatio (ratio); }
void RubberBandTimeStretchEngine::applyPitchScale (double scale) { stretcher->setPitchScale (scale); }

void RubberBandTimeStretchEngine::applyFormantOption (bool preserveFormants)
{
    stretcher->setFormantOption (preserveFormants ? Stretcher::OptionFormantPreserved : Stretcher::OptionFormantShifted);
}

int RubberBandTimeStretchEngine::getPreferredStartPad() { return (int) stretcher->getPreferredStartPad(); }
int RubberBandTimeStretchEngine::getStartDelay() { return (int) stretcher->getStartDelay(); }
int RubberBandTimeStretchEngine::getSamplesRequired() { return (int) stretcher->getSamplesRequired(); }
int RubberBandTimeStretchEngine::getInputIncrement() { return (int) stretcher->getInputIncrement(); }

void RubberBandTimeStretchEngine::process (const float* const* channels, int frames)
{
    stretcher->process (channels, (size_t) frames, false);
}

int RubberBandTimeStretchEngine::getAvailable() { return stretcher->available(); }

int RubberBandTimeStretchEngine::retrieve (float* const* channels, int frames)
{
    return (int) stretcher->retrieve (channels, (size_t) juce::jmax (0, frames));
}
} // namespace orva
