#include "orva/core/audio/orva_TimeStretchEngine.h"

#include <rubberband/RubberBandStretcher.h>

#include <cmath>
#include <cstring>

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
    // factor is not 1, which the decks never ask for.
    return common | Stretcher::OptionEngineFaster | Stretcher::OptionChannelsTogether
           | Stretcher::OptionPitchHighSpeed;
}

constexpr int minHeldCapacity = 65536;
constexpr double maxLearnedSlack = 8192.0;

// The stretcher reports through a logger; printing from the audio thread is not an
// option, and what it reports (buffers it had to grow) is what the warm-up prevents.
struct SilentLogger : Stretcher::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};
} // namespace

void TimeStretchEngine::createInstance (TimeStretchEngine*& instance, int blockSize, int numChannels,
                                        float sampleRate, ProcessingMode mode)
{
    instance = nullptr;
    if (numChannels < 1 || numChannels > 8 || blockSize < 1 || ! (sampleRate >= 8000.0f && sampleRate <= 192000.0f))
        return;
    instance = new TimeStretchEngine (blockSize, numChannels, sampleRate, mode);
}

void TimeStretchEngine::destroyInstance (TimeStretchEngine* instance)
{
    delete instance;
}

TimeStretchEngine::TimeStretchEngine (int blockSize, int channels, double sampleRate, ProcessingMode processingMode)
    : stretcher (std::make_unique<Stretcher> ((size_t) sampleRate, (size_t) channels, std::make_shared<SilentLogger>(),
                                              optionsFor (processingMode))),
      numChannels (channels),
      mode (processingMode),
      maxProcessSize (juce::jmax (4096, blockSize)),
      held (channels, juce::jmax (minHeldCapacity, 20 * blockSize)),
      trash (channels, maxProcessSize)
{
    stretcher->setMaxProcessSize ((size_t) maxProcessSize);
    trash.clear();

    // Take the stretcher through the ends of the stretch range once, here on the message
    // thread: it sizes some buffers by the ratio and would otherwise grow them on the
    // audio thread the first time a deck goes that fast or slow.
    const float* silence[8] = {};
    float* sink[8] = {};
    for (int channel = 0; channel < juce::jmin (channels, 8); ++channel)
    {
        silence[channel] = trash.getReadPointer (channel);
        sink[channel] = trash.getWritePointer (channel);
    }

    for (double ratio : { (double) maxStretch, 0.5, (double) minStretch, 1.0 })
    {
        stretcher->setTimeRatio (ratio);
        for (int block = 0; block < 16; ++block)
        {
            stretcher->process (silence, (size_t) juce::jmin (blockSize, maxProcessSize), false);
            for (int available = stretcher->available(); available > 0; available = stretcher->available())
                stretcher->retrieve (sink, (size_t) juce::jmin (available, maxProcessSize));
        }
    }
    trash.clear();
    reset();
}

TimeStretchEngine::~TimeStretchEngine() = default;

void TimeStretchEngine::reset()
{
    stretcher->reset();
    heldFrames = 0;
    learnedSlack = 0.0;
    requestedFrames = -1;
    framesToDrop = 0;
    started = false;
}

void TimeStretchEngine::setStretchPitchQFactor (float stretch, float& pitch, bool preserveFormants)
{
    // A speed of 0 arrives as an infinite stretch and is held at the longest one.
    stretch = juce::jlimit (minStretch, maxStretch, std::isnan (stretch) ? 1.0f : stretch);
    pitch = juce::jlimit (minPitch, maxPitch, std::isnan (pitch) ? 1.0f : pitch);

    if (stretch != stretchFactor)
    {
        stretchFactor = stretch;
        stretcher->setTimeRatio (stretch);
    }
    if (pitch != pitchFactor)
    {
        pitchFactor = pitch;
        stretcher->setPitchScale (pitch);
    }
    if (preserveFormants != formantsPreserved)
    {
        formantsPreserved = preserveFormants;
        stretcher->setFormantOption (preserveFormants ? Stretcher::OptionFormantPreserved
                                                      : Stretcher::OptionFormantShifted);
    }
}

void TimeStretchEngine::startIfNeeded()
{
    if (started)
        return;
    started = true;

    // The padding and the delay depend on the factors, which are set by now.
    auto pad = (int) stretcher->getPreferredStartPad();
    trash.clear();
    while (pad > 0)
    {
        const int n = juce::jmin (pad, trash.getNumSamples());
        stretcher->process (trash.getArrayOfReadPointers(), (size_t) n, false);
        pad -= n;
    }
    framesToDrop = (int) stretcher->getStartDelay();
    dropStartDelay();
}

void TimeStretchEngine::dropStartDelay()
{
    while (framesToDrop > 0)
    {
        const int available = stretcher->available();
        if (available <= 0)
            return;
        const int n = juce::jmin (framesToDrop, available, trash.getNumSamples());
        stretcher->retrieve (trash.getArrayOfWritePointers(), (size_t) n);
        framesToDrop -= n;
    }
}

int TimeStretchEngine::getFramesNeeded (int outputFrames)
{
    startIfNeeded();
    requestedFrames = juce::jmax (0, outputFrames);

    const auto deficit = (double) requestedFrames + framesToDrop - juce::jmax (0, stretcher->available());
    if (deficit <= 0.0)
        return 0;

    // What completes the stretcher's next chunk, plus the input that yields the missing
    // output at the current ratio, plus one chunk of slack for the rounding of its
    // increments and whatever slack shortfalls have taught (pitch shifting resamples in
    // chunks of its own); whatever input is still held counts against it.
    const auto ratio = juce::jmax (1.0e-3, stretcher->getTimeRatio());
    const auto increment = juce::jmax ((int) stretcher->getInputIncrement(), 256);
    const auto needed = (double) stretcher->getSamplesRequired() + std::ceil (deficit / ratio) + increment
                        + std::ceil (learnedSlack) - heldFrames;

    return (int) juce::jlimit (0.0, (double) (held.getNumSamples() - heldFrames), needed);
}

void TimeStretchEngine::feed (const float* const* channels, int frames)
{
    const float* pointers[8] = {};
    int done = 0;

    while (done < frames && stretcher->available() < requestedFrames + framesToDrop)
    {
        auto piece = (int) stretcher->getSamplesRequired();
        if (piece <= 0)
            piece = frames - done;
        piece = juce::jmin (piece, frames - done, maxProcessSize);

        for (int channel = 0; channel < juce::jmin (numChannels, 8); ++channel)
            pointers[channel] = channels[channel] + done;

        stretcher->process (pointers, (size_t) piece, false);
        done += piece;
        dropStartDelay();
    }

    // Keep what the stretcher did not need for the next call.
    const int rest = frames - done;
    for (int channel = 0; channel < numChannels; ++channel)
        std::memmove (held.getWritePointer (channel), channels[channel] + done, sizeof (float) * (size_t) rest);
    heldFrames = rest;
}

int TimeStretchEngine::processData (const float* const* input, int inputFrames, float* const* output)
{
    if (requestedFrames < 0 || output == nullptr || (inputFrames > 0 && input == nullptr))
        return -1;

    startIfNeeded();

    const int frames = juce::jlimit (0, held.getNumSamples() - heldFrames, inputFrames);
    for (int channel = 0; channel < numChannels; ++channel)
        if (frames > 0)
            std::memcpy (held.getWritePointer (channel, heldFrames), input[channel], sizeof (float) * (size_t) frames);

    feed (held.getArrayOfReadPointers(), heldFrames + frames);

    const int wanted = requestedFrames;
    requestedFrames = -1;

    const int got = (int) stretcher->retrieve (output, (size_t) juce::jmin (wanted, juce::jmax (0, stretcher->available())));

    // A shortfall raises the slack by the input it lacked; without one the slack slowly
    // shrinks again, so that it holds no more latency than the ratio needs.
    if (got < wanted)
        learnedSlack = juce::jmin (maxLearnedSlack, learnedSlack + std::ceil ((wanted - got) / juce::jmax (1.0e-3, stretcher->getTimeRatio())) + 64.0);
    else
        learnedSlack = juce::jmax (0.0, learnedSlack - 0.25);
    for (int channel = 0; channel < numChannels; ++channel)
        if (got < wanted)
            std::fill (output[channel] + got, output[channel] + wanted, 0.0f);

    return 0;
}
} // namespace orva
