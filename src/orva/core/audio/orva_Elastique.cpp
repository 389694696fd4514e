#include "orva/core/audio/orva_Elastique.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace orva
{
namespace
{
/** Holds the lock for the message thread, which waits for it by trying it now and
    then: parked on the lock, it would have the audio thread's release wake it, a system
    call on the audio thread. The audio thread holds it only for one engine call. */
class ScopedLock
{
public:
    explicit ScopedLock (const RealTimeCriticalSection& l) : lock (l)
    {
        while (! lock.tryEnter())
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    ~ScopedLock() { lock.exit(); }

private:
    const RealTimeCriticalSection& lock;
    JUCE_DECLARE_NON_COPYABLE (ScopedLock)
};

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
    preparedBlockSize = blockSize;

    // The engine is taken out first: one for another rate must not play meanwhile.
    TimeStretchEngine* old = nullptr;
    {
        const ScopedLock sl (lock);
        old = instance.exchange (nullptr);
    }

    if (old != nullptr && newSampleRate == sampleRate)
    {
        const ScopedLock sl (lock);
        instance.store (old); // a new block size alone does not recreate the engine
        return;
    }

    TimeStretchEngine::destroyInstance (old);
    exchangeEngine (newSampleRate, blockSize);
}

void Elastique::setProcessingMode (TimeStretchEngine::ProcessingMode mode)
{
    if (mode == processingMode.load())
        return;
    processingMode = mode;
    if (preparedBlockSize > 0)
        exchangeEngine (sampleRate, preparedBlockSize);
}

void Elastique::exchangeEngine (double newSampleRate, int blockSize)
{
    TimeStretchEngine* created = nullptr;
    TimeStretchEngine::createInstance (created, blockSize, numChannels, (float) newSampleRate, processingMode.load());

    if (created != nullptr)
    {
        created->reset();
        forceElastiqueUpdate (created);

        // One block of silence goes through the new engine before the audio thread uses it.
        const int primingBlock = juce::jlimit (1, trashBufferSize, blockSize);
        const int n = juce::jmin (created->getFramesNeeded (primingBlock), trashBufferSize);
        primingBuffers.clear();
        created->processData (primingBuffers.getArrayOfReadPointers(), n, primingBuffers.getArrayOfWritePointers());
        // The silence the engine holds beyond what it gave back, heard before any input.
        primingLead = juce::jmax (0.0, n - primingBlock * (double) appliedSpeed);
    }

    // Sized before the hand-over, while the audio thread cannot restart an engine.
    juce::AudioBuffer<float> newRestartBuffer (numChannels, historyCapacityFor (newSampleRate));
    newRestartBuffer.clear();

    TimeStretchEngine* old = nullptr;
    {
        const ScopedLock sl (lock);
        old = instance.exchange (created);
        restartBuffer = std::move (newRestartBuffer);
        if (created != nullptr)
            sampleRate = newSampleRate;
        ++engineGeneration;
    }
    // Without a new engine the wrapper is silent until a later prepare succeeds. The old
    // one goes here, never on the audio thread.
    TimeStretchEngine::destroyInstance (old);
}

int Elastique::historyCapacityFor (double rate)
{
    // Room for the longest start padding (R3's, about 46 ms) and the most input a stage
    // can have taken ahead of what it played, at any rate up to 192 kHz.
    return 32768 * juce::jmax (1, (int) std::ceil (rate / 48000.0));
}

bool Elastique::restartFrom (const FrameHistory& history, int pendingFrames)
{
    const RealTimeCriticalSection::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return false;

    auto* engine = instance.load();
    if (engine == nullptr)
        return false;

    // Always: a new engine was given the factors of when it was primed, and a change the
    // audio thread made meanwhile went to the old one only.
    forceElastiqueUpdate (engine);
    parametersChanged = false;

    const int capacity = juce::jmin (restartBuffer.getNumSamples(), history.getCapacity());
    pendingFrames = juce::jlimit (0, capacity, pendingFrames);
    const int pad = juce::jmin (engine->getRestartFrames(), capacity - pendingFrames);
    history.copyTo (restartBuffer, 0, pad + pendingFrames, pad + pendingFrames);
    engine->restartFrom (restartBuffer.getArrayOfReadPointers(), pad, pendingFrames);
    ++engineCalls;
    return true;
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
    ++engineCalls;
    return engine->getFramesNeeded (outputFrames);
}

bool Elastique::processBlock (const juce::AudioSourceChannelInfo& input, const juce::AudioSourceChannelInfo& output)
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
            {
                ++engineCalls;
                if (engine->processData (inputChannels, input.numSamples, outputChannels) == 0)
                    return true;
            }
    }

    output.clearActiveBufferRegion();
    return false;
}

int Elastique::getMaxRequestedSamplesFor (int blockSize) const
{
    const auto modeFactor = processingMode.load() == TimeStretchEngine::finerMode ? 2 : 1;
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
    const int generationBefore = elastique.getEngineGeneration();
    elastique.prepare (sampleRate, samplesPerBlockExpected);

    const int capacity = elastique.getMaxRequestedSamplesFor (samplesPerBlockExpected);
    inputBuffer.setSize (2, capacity, false, true);
    history.setSize (2, Elastique::historyCapacityFor (sampleRate));
    // The history starts silent. A new engine was primed with silence, which it plays
    // before the input: should it be fed before anything passed through, that silence
    // counts as taken ahead (the history's silence stands for it). An engine kept from
    // before holds audio of the last preparation and starts again from the history.
    const bool newEngine = elastique.getEngineGeneration() != generationBefore;
    primedSilence = newEngine ? elastique.getPrimingLead() : 0.0;
    pendingFrames = 0.0;
    restartNeeded = ! newEngine;
    engineGeneration = elastique.getEngineGeneration();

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

void ElastiqueAudioSource::forgetInput()
{
    history.forget();
    pendingFrames = 0.0;
    stillFrames = 0.0;
    restartNeeded = true;
}

void ElastiqueAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    framesTaken = 0;
    if (! prepared || source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    elastique.setSpeed (speed);
    elastique.setPitch (pitch);

    // Frames taken while the input stands still are the newest: when they are all that
    // is pending, the track's frames have been heard and the rest is silence to drop.
    if (! inputStill)
        stillFrames = 0.0;
    const bool settled = inputStill && pendingFrames <= stillFrames;
    if (settled)
        pendingFrames = stillFrames = 0.0;

    passingThrough = settled || (speed == 1.0f && pitch == 1.0f);
    if (passingThrough)
        passThrough (info);
    else
        stretch (info);

    if (inputStill)
        stillFrames += framesTaken;
}

void ElastiqueAudioSource::passThrough (const juce::AudioSourceChannelInfo& info)
{
    restartNeeded = true;
    primedSilence = 0.0;

    const int frames = juce::jmin (info.numSamples, inputBuffer.getNumSamples());
    if (frames <= 0 || info.buffer == nullptr)
        return;

    source->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, frames));
    history.push (inputBuffer, 0, frames);
    framesTaken = frames;

    const int delay = getPendingFrames();
    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
        if (delay == 0 && channel < inputBuffer.getNumChannels())
            info.buffer->copyFrom (channel, info.startSample, inputBuffer, channel, 0, frames);
    if (delay > 0)
        history.copyTo (*info.buffer, info.startSample, delay + frames, frames);

    if (frames < info.numSamples)
        info.buffer->clear (info.startSample + frames, info.numSamples - frames);
}

void ElastiqueAudioSource::stretch (const juce::AudioSourceChannelInfo& info)
{
    const int generation = elastique.getEngineGeneration();
    if ((restartNeeded || generation != engineGeneration) && elastique.restartFrom (history, getPendingFrames()))
    {
        restartNeeded = false;
        engineGeneration = generation;
        primedSilence = 0.0;
    }
    pendingFrames += primedSilence;
    primedSilence = 0.0;

    // A request beyond the input buffer is cut to its capacity: the engine then makes what
    // it can of it and the rest of the block stays silent.
    const int needed = juce::jmin (elastique.getFramesNeededFor (info.numSamples), inputBuffer.getNumSamples());
    if (needed > 0)
    {
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, needed));
        history.push (inputBuffer, 0, needed);
        framesTaken = needed;
    }

    const bool stretched = elastique.processBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, needed), info);

    // What the block took ahead of what it played (or all of it, when the engine did not
    // play), kept within what the history can give back.
    const double heard = stretched ? info.numSamples * (double) elastique.getSpeed() : 0.0;
    pendingFrames = juce::jlimit (0.0, history.getCapacity() / 2.0, pendingFrames + needed - heard);
}
} // namespace orva
