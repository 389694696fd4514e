/*
 * Passes its source through, or repeats a faded segment copied from it. Control calls only store
 * atomics; getNextAudioBlock adopts a new length, refills the segment if asked to, then either
 * pulls from the source or loops over the segment. A refill borrows the source's read position, so
 * it must put it back or park it at the stutter start before the block goes on. The requested
 * length stays within the segment buffer, which is why setStutterLength clamps against the
 * buffer's size.
 */
#include "orva/core/audio/orva_StutteringAudioSource.h"

#include <cmath>

namespace orva
{
const double StutteringAudioSource::standardStutterIncrement = 1.0 / StutteringAudioSource::cdFramesPerSeconds;

StutteringAudioSource::StutteringAudioSource (ReversibleAudioSource* s, bool owns) : source (s), ownsSource (owns)
{
    allocateSegment (sampleRate);
}

StutteringAudioSource::~StutteringAudioSource()
{
    if (ownsSource)
        delete source;
}

int StutteringAudioSource::maxLengthFor (double rate) const noexcept
{
    return juce::jmax (1, (int) std::ceil (maxStutterLengthInSeconds * rate));
}

void StutteringAudioSource::allocateSegment (double rate)
{
    // Also leaves room for the length requested under the old rate, since prepareToPlay stores the
    // rescaled one only after this call.
    const int capacity = juce::jmax (maxLengthFor (rate), requestedLength.load());
    segment.setSize (2, capacity, false, true, true);
}

int StutteringAudioSource::fadeLengthFor (int segmentLength) noexcept
{
    // 3087 samples give a fade of 154; from 5120 on it stays at 256, and below 20 there is none.
    return juce::jmin (segmentLength / 20, 256);
}

void StutteringAudioSource::startStuttering()
{
    // Read before the mode is on, so that with the mode already on it is the stutter start.
    const auto start = (int) getNextReadPosition();
    stutterStart.store (start);
    needsRefill.store (true);
    // Stored last, with release, so a block that sees the mode on also sees the start and the
    // refill request.
    stuttering.store (true, std::memory_order_release);
}

void StutteringAudioSource::stopStuttering() { stuttering.store (false, std::memory_order_release); }

void StutteringAudioSource::setStutterLength (int samples)
{
    requestedLength.store (juce::jlimit (1, segment.getNumSamples(), samples));
    needsRefill.store (true);
}

void StutteringAudioSource::setStutterLengthInMilliseconds (double ms)
{
    setStutterLength ((int) std::trunc (ms * sampleRate / 1000.0));
}

void StutteringAudioSource::setDefaultStutterLength()
{
    setStutterLength ((int) std::nearbyint (defaultStutterFrameLengthInSeconds * sampleRate));
}

double StutteringAudioSource::getStutterLengthInMilliseconds() const
{
    return sampleRate > 0.0 ? requestedLength.load() * 1000.0 / sampleRate : 0.0;
}

void StutteringAudioSource::prepareToPlay (int newBlockSize, double newSampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (newBlockSize, newSampleRate);

    blockSize = newBlockSize;

    if (newSampleRate > 0.0 && sampleRate > 0.0)
    {
        // Keeps the duration across a rate change, so it must be worked out before sampleRate is
        // overwritten: 3087 at 44100 Hz becomes 3360 at 48000 Hz.
        const int scaled = juce::jmax (1, (int) std::trunc (requestedLength.load() * newSampleRate / sampleRate));
        sampleRate = newSampleRate;
        allocateSegment (sampleRate);
        requestedLength.store (juce::jmin (scaled, segment.getNumSamples()));
        stutterLength.store (requestedLength.load());
    }

    needsRefill.store (true);
    prepared = true;
}

void StutteringAudioSource::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
    prepared = false;
}

void StutteringAudioSource::refillSegment()
{
    const int length = stutterLength.load();
    const int start = stutterStart.load();

    // Only a new start rewinds the loop. A mere change of length keeps the offset, which
    // getNextAudioBlock wraps into the new length.
    if (start != segmentStart.load())
    {
        segmentStart.store (start);
        readOffset = 0;
    }

    const auto resumeAt = source->getNextReadPosition();
    source->setNextReadPosition (start);
    source->getNextAudioBlock (juce::AudioSourceChannelInfo (&segment, 0, length));

    if (const int f = fadeLengthFor (length); f > 0)
    {
        for (int c = 0; c < segment.getNumChannels(); ++c)
        {
            segment.applyGainRamp (c, 0, f, 0.0f, 1.0f);
            segment.applyGainRamp (c, length - f, f, 1.0f, 0.0f);
        }
    }

    // Reading the segment has moved the source. In stutter mode it is parked at the start, where
    // playback goes on once the mode ends; otherwise it returns to where it was, so the refill
    // leaves no gap in normal playback.
    source->setNextReadPosition (stuttering.load() ? (juce::int64) start : resumeAt);
}

void StutteringAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // Adopted before the refill, so that the segment is filled and faded at the length the loop
    // below uses.
    if (const int requested = requestedLength.load(); requested != stutterLength.load())
    {
        stutterLength.store (requested);
        needsRefill.store (true);
    }

    const bool stutterNow = stuttering.load (std::memory_order_acquire);

    // The flag is taken before the work, so a request that arrives during the refill is kept for
    // the next block.
    if (needsRefill.exchange (false))
        refillSegment();

    if (! stutterNow)
    {
        source->getNextAudioBlock (info);
        return;
    }

    const int length = stutterLength.load();
    const int channels = info.buffer->getNumChannels();
    const int copied = juce::jmin (channels, segment.getNumChannels());
    int done = 0;

    while (done < info.numSamples)
    {
        // The offset equals length after a full pass and may exceed it after the length shrinks.
        // With length 3087 and offset 3000, a block of 512 takes 87 samples, then 425 from the
        // segment's beginning.
        readOffset %= length;
        const int m = juce::jmin (length - readOffset, info.numSamples - done);

        for (int c = 0; c < copied; ++c)
            info.buffer->copyFrom (c, info.startSample + done, segment, c, readOffset, m);
        for (int c = copied; c < channels; ++c)
            info.buffer->clear (c, info.startSample + done, m);

        readOffset += m;
        done += m;
    }
}

void StutteringAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source == nullptr)
        return;

    source->setNextReadPosition (newPosition);
    // In stutter mode a seek moves the segment: the next block refills from here. The start is
    // stored before the request, so the refill finds the new one.
    stutterStart.store ((int) newPosition);
    needsRefill.store (true);
}

juce::int64 StutteringAudioSource::getNextReadPosition() const
{
    if (source == nullptr)
        return 0;
    // While stuttering the position stands still at the start and does not follow the loop;
    // startStuttering relies on this when the mode is already on.
    return isStuttering() ? (juce::int64) stutterStart.load() : source->getNextReadPosition();
}

juce::int64 StutteringAudioSource::getTotalLength() const { return source != nullptr ? source->getTotalLength() : 0; }

bool StutteringAudioSource::isLooping() const
{
    if (isStuttering())
        return true;
    return source != nullptr && source->isLooping();
}

bool StutteringAudioSource::isReversed() const { return source != nullptr && source->isReversed(); }

void StutteringAudioSource::setReverse (bool shouldBeReversed)
{
    if (source != nullptr)
        source->setReverse (shouldBeReversed);
}
} // namespace orva
