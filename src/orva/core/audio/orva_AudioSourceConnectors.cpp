/*
 * Lets the audio source behind a fixed point of a playback chain be exchanged between blocks. The
 * connectors are nested: the reversible one passes its source to a positionable one, which passes
 * it to a plain one that does the rendering. There a new source is first only pending and takes
 * over at the next block, prepare, release or destruction, while position and direction calls go
 * straight to the newest source. Silent sources take the place of null, and no source is deleted
 * here.
 */
#include "orva/core/audio/orva_AudioSourceConnectors.h"

#include "orva/core/audio/orva_SilentAudioSources.h"

namespace orva
{
//==============================================================================
AudioSourceConnector::AudioSourceConnector()
    : current (getSilentAudioSource())
{
}

AudioSourceConnector::~AudioSourceConnector()
{
    adoptPending();
    current->releaseResources();
}

void AudioSourceConnector::adoptPending() noexcept
{
    // The pending pointer keeps its value: handing the same source over again while
    // it is current then changes nothing.
    if (pending != nullptr && pending != current)
        current = pending;
}

void AudioSourceConnector::setInputSource (juce::AudioSource* source, bool prepare)
{
    if (source == nullptr)
        source = getSilentAudioSource();

    if (source == current)
        return;

    // Prepared before it becomes pending, because the next block may adopt it. A sampleRate of 0.0
    // means the connector is not prepared itself; the source then waits for prepareToPlay.
    if (prepare && sampleRate != 0.0)
        source->prepareToPlay (blockSize, sampleRate);

    pending = source;
}

void AudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    blockSize = samplesPerBlockExpected;
    sampleRate = newSampleRate;
    // No block runs while the device starts or stops: a source handed over since the last
    // block is the one to prepare or release, the one it replaced may be gone already.
    adoptPending();
    current->prepareToPlay (samplesPerBlockExpected, newSampleRate);
}

void AudioSourceConnector::releaseResources()
{
    adoptPending();
    current->releaseResources();
    // Back to the unprepared state, so setInputSource leaves new sources unprepared until the next
    // prepareToPlay.
    blockSize = 0;
    sampleRate = 0.0;
}

void AudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // Adopting only here keeps each block on one source. current starts as the silent source and
    // is replaced by non-null pointers only, so it needs no null test.
    adoptPending();
    current->getNextAudioBlock (info);
}

//==============================================================================
PositionableAudioSourceConnector::PositionableAudioSourceConnector()
    : input (getSilentPositionableAudioSource())
{
}

PositionableAudioSourceConnector::~PositionableAudioSourceConnector()
{
    // The source is released through input, then silence is handed down, because the destructor of
    // audio runs after this body and releases the source it ends up with.
    input->releaseResources();
    input = getSilentPositionableAudioSource();
    audio.setInputSource (input, false);
}

void PositionableAudioSourceConnector::setInputSource (juce::PositionableAudioSource* source, bool prepare)
{
    if (source == nullptr)
        source = getSilentPositionableAudioSource();

    if (source == input)
        return;

    input = source;
    // Rewound before audio can adopt it, so its first block starts at sample 0. Passing the source
    // already in input returns above and keeps its position.
    input->setNextReadPosition (0);
    audio.setInputSource (source, prepare);
}

void PositionableAudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    audio.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void PositionableAudioSourceConnector::releaseResources() { audio.releaseResources(); }

void PositionableAudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    audio.getNextAudioBlock (info);
}

void PositionableAudioSourceConnector::setNextReadPosition (juce::int64 newPosition)
{
    input->setNextReadPosition (newPosition);
}

// Answered by input rather than audio, so right after an exchange these describe the new source
// even while the old one is still rendering.
juce::int64 PositionableAudioSourceConnector::getNextReadPosition() const { return input->getNextReadPosition(); }
juce::int64 PositionableAudioSourceConnector::getTotalLength() const { return input->getTotalLength(); }
bool PositionableAudioSourceConnector::isLooping() const { return input->isLooping(); }

//==============================================================================
ReversibleAudioSourceConnector::ReversibleAudioSourceConnector()
    : input (getSilentReversibleAudioSource())
{
}

ReversibleAudioSourceConnector::~ReversibleAudioSourceConnector()
{
    input->releaseResources();
    input = getSilentReversibleAudioSource();
    positionable.setInputSource (nullptr, false);
}

void ReversibleAudioSourceConnector::setInputSource (ReversibleAudioSource* source, bool prepare)
{
    if (source == nullptr)
        source = getSilentReversibleAudioSource();

    // Taken while input still points to the outgoing source and given to the new one before it is
    // passed down, so an exchange during reverse playback continues in reverse.
    reversed = input->isReversed();

    if (source == input)
        return;

    input = source;
    input->setReverse (reversed);
    positionable.setInputSource (source, prepare);
}

void ReversibleAudioSourceConnector::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    positionable.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void ReversibleAudioSourceConnector::releaseResources() { positionable.releaseResources(); }

void ReversibleAudioSourceConnector::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    positionable.getNextAudioBlock (info);
}

void ReversibleAudioSourceConnector::setNextReadPosition (juce::int64 newPosition)
{
    positionable.setNextReadPosition (newPosition);
}

juce::int64 ReversibleAudioSourceConnector::getNextReadPosition() const { return positionable.getNextReadPosition(); }
juce::int64 ReversibleAudioSourceConnector::getTotalLength() const { return positionable.getTotalLength(); }
bool ReversibleAudioSourceConnector::isLooping() const { return positionable.isLooping(); }
bool ReversibleAudioSourceConnector::isReversed() const { return input->isReversed(); }
void ReversibleAudioSourceConnector::setReverse (bool shouldBeReversed) { input->setReverse (shouldBeReversed); }
} // namespace orva
