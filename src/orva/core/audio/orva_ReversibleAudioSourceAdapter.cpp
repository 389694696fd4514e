/*
 * Serves blocks from a wrapped source in either direction. Seeks and direction changes only store
 * atomics; the next block reads them, moves the wrapped source if needed, and steps the adapter's
 * own position by the block length.
 */
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"

#include "orva/core/audio/orva_AudioSourceHelpers.h"

namespace orva
{
ReversibleAudioSourceAdapter::ReversibleAudioSourceAdapter (juce::PositionableAudioSource* s, bool deleteWhenRemoved)
    : source (s), deleteSource (deleteWhenRemoved)
{
}

ReversibleAudioSourceAdapter::~ReversibleAudioSourceAdapter()
{
    // The wrapped source is deleted here only if ownership was handed over at construction;
    // otherwise it must outlive the adapter.
    if (deleteSource)
        delete source;
}

void ReversibleAudioSourceAdapter::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void ReversibleAudioSourceAdapter::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void ReversibleAudioSourceAdapter::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const auto n = info.numSamples;
    // Position and direction are read once, so a change during the block cannot split it between
    // two directions.
    const auto here = position.load();
    const bool backwards = reversed.load();

    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
    }
    else if (! backwards)
    {
        if (source->getNextReadPosition() != here)
            source->setNextReadPosition (here);
        source->getNextAudioBlock (info);
    }
    else
    {
        // At position 1000 with 256 samples this reads 744 to 999, delivers 999 first and leaves
        // the position at 744.
        if (source->getNextReadPosition() != here - n)
            source->setNextReadPosition (here - n);
        source->getNextAudioBlock (info);
        if (info.buffer != nullptr)
            reverse (*info.buffer, info.startSample, n);
    }

    // The position moves on even without a source, when the block is silence.
    position.store (backwards ? here - n : here + n);
}

void ReversibleAudioSourceAdapter::setNextReadPosition (juce::int64 newPosition) { position.store (newPosition); }
juce::int64 ReversibleAudioSourceAdapter::getNextReadPosition() const { return position.load(); }
juce::int64 ReversibleAudioSourceAdapter::getTotalLength() const { return source != nullptr ? source->getTotalLength() : 0; }
bool ReversibleAudioSourceAdapter::isLooping() const { return source != nullptr && source->isLooping(); }
bool ReversibleAudioSourceAdapter::isReversed() const { return reversed.load(); }
void ReversibleAudioSourceAdapter::setReverse (bool shouldBeReversed) { reversed.store (shouldBeReversed); }
} // namespace orva
