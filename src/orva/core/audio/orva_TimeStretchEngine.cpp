#include "orva/core/audio/orva_TimeStretchEngine.h"

#include "orva/core/audio/orva_RubberBandTimeStretchEngine.h"
#include "orva/core/audio/orva_SoundTouchTimeStretchEngine.h"

#include <cmath>
#include <cstring>

namespace orva
{
namespace
{
constexpr int minHeldCapacity = 65536;
constexpr double maxLearnedSlack = 8192.0;
} // namespace

void TimeStretchEngine::createInstance (TimeStretchEngine*& instance, int blockSize, int numChannels,
                                        float sampleRate, ProcessingMode mode)
{
    instance = nullptr;
    if (numChannels < 1 || numChannels > 8 || blockSize < 1 || ! (sampleRate >= 8000.0f && sampleRate <= 192000.0f))
        return;

    switch (mode)
    {
        case lowLatencyMode:
        case finerMode: instance = new RubberBandTimeStretchEngine (blockSize, numChannels, sampleRate, mode); break;
        case fasterMode: instance = new SoundTouchTimeStretchEngine (blockSize, numChannels, sampleRate); break;
        default: return;
    }
    instance->warmUp (blockSize);
}

void TimeStretchEngine::destroyInstance (TimeStretchEngine* instance)
{
    delete instance;
}

TimeStretchEngine::TimeStretchEngine (int blockSize, int channels, ProcessingMode processingMode)
    : numChannels (channels),
      mode (processingMode),
      maxProcessSize (juce::jmax (4096, blockSize)),
      held (channels, juce::jmax (minHeldCapacity, 20 * blockSize)),
      trash (channels, maxProcessSize)
{
    trash.clear();
}

TimeStretchEngine::~TimeStretchEngine() = default;

void TimeStretchEngine::warmUp (int blockSize)
{
    trash.clear();
    const auto* silence = trash.getArrayOfReadPointers();
    auto* sink = trash.getArrayOfWritePointers();

    // Blocks of the deck's size and pieces of the largest size the feeding hands over,
    // which some libraries' queues grow to hold.
    for (double ratio : { (double) maxStretch, 0.5, (double) minStretch, 1.0 })
    {
        applyTimeRatio (ratio);
        for (int block = 0; block < 20; ++block)
        {
            process (silence, block < 16 ? juce::jmin (blockSize, maxProcessSize) : maxProcessSize);
            for (int available = getAvailable(); available > 0; available = getAvailable())
                retrieve (sink, juce::jmin (available, maxProcessSize));
        }
    }
    trash.clear();
    reset();
}

void TimeStretchEngine::reset()
{
    clearStretcher();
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
        applyTimeRatio (stretch);
    }
    if (pitch != pitchFactor)
    {
        pitchFactor = pitch;
        applyPitchScale (pitch);
    }
    if (preserveFormants != formantsPreserved)
    {
        formantsPreserved = preserveFormants;
        applyFormantOption (preserveFormants);
    }
}

void TimeStretchEngine::feedPadding (const float* const* frames, int padFrames, int preferredPad)
{
    // Silence for whatever part of the padding the given audio does not cover.
    const int audible = juce::jlimit (0, preferredPad, frames != nullptr ? padFrames : 0);
    trash.clear();
    for (int silence = preferredPad - audible; silence > 0;)
    {
        const int n = juce::jmin (silence, trash.getNumSamples());
        process (trash.getArrayOfReadPointers(), n);
        silence -= n;
    }

    const float* pointers[8] = {};
    for (int done = padFrames - audible; done < padFrames;)
    {
        const int n = juce::jmin (padFrames - done, maxProcessSize);
        for (int channel = 0; channel < juce::jmin (numChannels, 8); ++channel)
            pointers[channel] = frames[channel] + done;
        process (pointers, n);
        done += n;
    }
}

void TimeStretchEngine::startIfNeeded()
{
    if (started)
        return;
    started = true;

    // The padding and the delay depend on the factors, which are set by now.
    feedPadding (nullptr, 0, getPreferredStartPad());
    framesToDrop = getStartDelay();
    dropStartDelay();
}

int TimeStretchEngine::getRestartFrames()
{
    return juce::jmax (0, getPreferredStartPad());
}

void TimeStretchEngine::restartFrom (const float* const* frames, int padFrames, int pendingFrames)
{
    reset();
    started = true;

    feedPadding (frames, juce::jmax (0, padFrames), getPreferredStartPad());
    framesToDrop = getStartDelay();
    dropStartDelay();

    if (frames == nullptr)
        return;
    heldFrames = juce::jlimit (0, held.getNumSamples(), pendingFrames);
    for (int channel = 0; channel < numChannels; ++channel)
        if (heldFrames > 0)
            std::memcpy (held.getWritePointer (channel), frames[channel] + juce::jmax (0, padFrames),
                         sizeof (float) * (size_t) heldFrames);
}

void TimeStretchEngine::dropStartDelay()
{
    while (framesToDrop > 0)
    {
        const int available = getAvailable();
        if (available <= 0)
            return;
        const int n = juce::jmin (framesToDrop, available, trash.getNumSamples());
        retrieve (trash.getArrayOfWritePointers(), n);
        framesToDrop -= n;
    }
}

int TimeStretchEngine::getFramesNeeded (int outputFrames)
{
    startIfNeeded();
    requestedFrames = juce::jmax (0, outputFrames);

    const auto deficit = (double) requestedFrames + framesToDrop - juce::jmax (0, getAvailable());
    if (deficit <= 0.0)
        return 0;

    // What completes the stretcher's next chunk, plus the input that yields the missing
    // output at the current ratio, plus one chunk of slack for the rounding of its
    // increments and whatever slack shortfalls have taught (pitch shifting resamples in
    // chunks of its own); whatever input is still held counts against it.
    const auto ratio = juce::jmax (1.0e-3, (double) stretchFactor);
    const auto increment = juce::jmax (getInputIncrement(), 256);
    const auto needed = (double) getSamplesRequired() + std::ceil (deficit / ratio) + increment
                        + std::ceil (learnedSlack) - heldFrames;

    return (int) juce::jlimit (0.0, (double) (held.getNumSamples() - heldFrames), needed);
}

void TimeStretchEngine::feed (const float* const* channels, int frames)
{
    const float* pointers[8] = {};
    int done = 0;

    while (done < frames && getAvailable() < requestedFrames + framesToDrop)
    {
        auto piece = getSamplesRequired();
        if (piece <= 0)
            piece = frames - done;
        piece = juce::jmin (piece, frames - done, maxProcessSize);

        for (int channel = 0; channel < juce::jmin (numChannels, 8); ++channel)
            pointers[channel] = channels[channel] + done;

        process (pointers, piece);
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

    const int got = retrieve (output, juce::jmin (wanted, juce::jmax (0, getAvailable())));

    // A shortfall raises the slack by the input it lacked; without one the slack slowly
    // shrinks again, so that it holds no more latency than the ratio needs.
    const auto ratio = juce::jmax (1.0e-3, (double) stretchFactor);
    if (got < wanted)
        learnedSlack = juce::jmin (maxLearnedSlack, learnedSlack + std::ceil ((wanted - got) / ratio) + 64.0);
    else
        learnedSlack = juce::jmax (0.0, learnedSlack - 0.25);
    for (int channel = 0; channel < numChannels; ++channel)
        if (got < wanted)
            std::fill (output[channel] + got, output[channel] + wanted, 0.0f);

    return 0;
}
} // namespace orva
