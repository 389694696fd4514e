#include "orva/core/audio/orva_Elastique.h"

#include <cmath>

namespace orva
{
namespace
{
using ScopedLock = RealTimeCriticalSection::ScopedLockType;

int marginFor (double sampleRate)
{
    if (sampleRate < 32000.0) return 614;
    if (sampleRate < 64000.0) return 1228;
    if (sampleRate < 128000.0) return 2456;
    if (sampleRate < 256000.0) return 4912;
    return 9824;
}
} // namespace

//==============================================================================
Elastique::Elastique (int channelCount)
    : numChannels (juce::jlimit (1, 2, channelCount)),
      primingBuffers (numChannels, trashBufferSize)
{
    primingBuffers.clear();
}

Elastique::~Elastique()
{
    TimeStretchEngine::destroyInstance (instance.exchange (nullptr));
}

void Elastique::prepare (double newSampleRate, int blockSize)
{
    TimeStretchEngine* old = nullptr;
    {
        const ScopedLock sl (lock);
        old = instance.exchange (nullptr);
    }

    if (old != nullptr && newSampleRate == sampleRate)
    {
        const ScopedLock sl (lock);
        instance.store (old);
        return;
    }

    TimeStretchEngine::destroyInstance (old);

    TimeStretchEngine* created = nullptr;
    TimeStretchEngine::createInstance (created, blockSize, numChannels, (float) newSampleRate, processingMode);
    if (created == nullptr)
        return; // silent until a later prepare succeeds

    created->reset();
    forceElastiqueUpdate (created);

    // One block of silence goes through the new engine before the audio thread uses it.
    const int primingBlock = juce::jlimit (1, trashBufferSize, blockSize);
    const int n = juce::jmin (created->getFramesNeeded (primingBlock), trashBufferSize);
    primingBuffers.clear();
    created->processData (primingBuffers.getArrayOfReadPointers(), n, primingBuffers.getArrayOfWritePointers());

    const ScopedLock sl (lock);
    instance.store (created);
    sampleRate = newSampleRate;
}

void Elastique::forceElastiqueUpdate (TimeStretchEngine* engine)
{
    if (engine == nullptr)
        engine = instance.load();
    if (engine == nullptr)
        return;

    appliedPitch = pitch;
    appliedSpeed = speed;
    engine->setStretchPitchQFactor (1.0f / appliedSpeed, appliedPitch, false);
}

int Elastique::getFramesNeededFor (int outputFrames)
{
    framesRequested = false;

    const RealTimeCriticalSection::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return 0;

    auto* engine = instance.load();
    if (engine == nullptr)
        return 0;

    if (parametersChanged)
    {
        forceElastiqueUpdate (engine);
        parametersChanged = false;
    }

    framesRequested = true;
    return engine->getFramesNeeded (outputFrames);
}

void Elastique::processBlock (const juce::AudioSourceChannelInfo& input, const juce::AudioSourceChannelInfo& output)
{
    const bool requested = framesRequested;
    framesRequested = false;

    const bool channelsPresent = input.buffer != nullptr && output.buffer != nullptr
                                 && input.buffer->getNumChannels() >= numChannels
                                 && output.buffer->getNumChannels() >= numChannels;

    if (requested && channelsPresent)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            inputChannels[channel] = input.buffer->getReadPointer (channel, input.startSample);
            outputChannels[channel] = output.buffer->getWritePointer (channel, output.startSample);
        }
        inputChannels[numChannels] = nullptr;
        outputChannels[numChannels] = nullptr;

        const RealTimeCriticalSection::ScopedTryLockType sl (lock);
        if (sl.isLocked())
            if (auto* engine = instance.load())
                if (engine->processData (inputChannels, input.numSamples, outputChannels) == 0)
                    return;
    }

    output.clearActiveBufferRegion();
}

int Elastique::getMaxRequestedSamplesFor (int blockSize) const
{
    const auto modeFactor = processingMode == TimeStretchEngine::finerMode ? 2 : 1;
    return (int) std::ceil ((double) (blockSize + marginFor (sampleRate)) * 10.0 * modeFactor);
}

void Elastique::setSpeed (float newSpeed)
{
    if (newSpeed != speed)
    {
        speed = newSpeed;
        parametersChanged = true;
    }
}

void Elastique::setPitch (float newPitch)
{
    if (newPitch != pitch)
    {
        pitch = newPitch;
        parametersChanged = true;
    }
}

void Elastique::setPitchInSemitones (int semitones)
{
    static const float basis = std::pow (2.0f, 1.0f / 12.0f);
    setPitch (semitones > 0 ? std::pow (basis, (float) semitones) : 1.0f / std::pow (basis, (float) -semitones));
}

//==============================================================================
ElastiqueAudioSource::ElastiqueAudioSource()
{
    elastique.setSpeed (1.0f);
    elastique.setPitch (1.0f);
}

ElastiqueAudioSource::ElastiqueAudioSource (juce::AudioSource* input, bool deleteWhenRemoved)
    : ElastiqueAudioSource()
{
    source = input;
    deleteSource = deleteWhenRemoved;
}

ElastiqueAudioSource::~ElastiqueAudioSource()
{
    if (deleteSource)
        delete source;
}

void ElastiqueAudioSource::setSource (juce::AudioSource* input, bool deleteWhenRemoved)
{
    if (deleteSource && input != source)
        delete source;
    source = input;
    deleteSource = deleteWhenRemoved;
}

void ElastiqueAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    elastique.prepare (sampleRate, samplesPerBlockExpected);

    const int capacity = elastique.getMaxRequestedSamplesFor (samplesPerBlockExpected);
    inputBuffer.setSize (2, capacity, false, true);

    if (source != nullptr)
        source->prepareToPlay (capacity, sampleRate);

    prepared = true;
}

void ElastiqueAudioSource::releaseResources()
{
    prepared = false;
    if (source != nullptr)
        source->releaseResources();
}

void ElastiqueAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (! prepared || source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    elastique.setSpeed (speed);
    elastique.setPitch (pitch);

    // A request beyond the input buffer is cut to its capacity: the engine then makes what
    // it can of it and the rest of the block stays silent.
    const int needed = juce::jmin (elastique.getFramesNeededFor (info.numSamples), inputBuffer.getNumSamples());
    if (needed > 0)
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, needed));

    elastique.processBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, needed), info);
}
} // namespace orva
