#include "orva/engine/main/orva_AudioIO.h"

#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"

#include <cstring>

namespace orva
{
namespace
{
std::atomic<AudioIO*> singletonInstance { nullptr };
juce::CriticalSection singletonLock;
} // namespace

AudioIO* AudioIO::getInstance()
{
    if (auto* instance = singletonInstance.load())
        return instance;

    const juce::ScopedLock sl (singletonLock);

    // Built at most once: a call from inside the constructor, or after deletion, gets null.
    static bool alreadyInside = false;
    static bool createdOnceAlready = false;

    if (singletonInstance.load() == nullptr && ! alreadyInside && ! createdOnceAlready)
    {
        alreadyInside = true;
        createdOnceAlready = true;
        auto* created = new AudioIO();
        alreadyInside = false;
        singletonInstance.store (created);
    }

    return singletonInstance.load();
}

AudioIO* AudioIO::getInstanceIfMade() noexcept { return singletonInstance.load(); }

void AudioIO::deleteInstance()
{
    const juce::ScopedLock sl (singletonLock);
    delete singletonInstance.exchange (nullptr);
}

AudioIO::AudioIO()
    : deviceManager (std::make_unique<juce::AudioDeviceManager>())
{
    refresher.addListener (this);

    deviceOpenError = deviceManager->initialise (0, 2, nullptr, true);

    // A device that failed to open leaves the owner detached for the rest of the run.
    if (deviceOpenError.isEmpty())
    {
        deviceManager->addAudioCallback (this);
        receivesBlocks = true;
    }
}

AudioIO::~AudioIO()
{
    // No block may arrive while the members go.
    if (receivesBlocks)
        deviceManager->removeAudioCallback (this);

    deviceManager.reset();
    refresher.removeListener (this);
}

void AudioIO::refreshCallback (const Refresher*)
{
    // Nothing of the device owner needs a deferred update yet.
}

void AudioIO::setOtherAudioIODeviceCallback (juce::AudioIODeviceCallback* callback)
{
    juce::AudioIODeviceCallback* replaced = nullptr;

    {
        const RealTimeCriticalSection::ScopedLockType sl (lock);

        // Attaching the attached callback again would stop it while it keeps receiving blocks.
        if (callback == otherCallback)
            return;
    }

    // The new callback is started (a whole session's preparation) outside the lock the
    // device callback waits on, and swapped in under it.
    if (callback != nullptr)
        if (auto* device = currentDevice.load())
            callback->audioDeviceAboutToStart (device);

    {
        const RealTimeCriticalSection::ScopedLockType sl (lock);
        replaced = otherCallback;
        otherCallback = callback;
    }

    // No block reaches it any more.
    if (replaced != nullptr)
        replaced->audioDeviceStopped();
}

void AudioIO::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                float* const* outputChannelData, int numOutputChannels,
                                                int numSamples,
                                                const juce::AudioIODeviceCallbackContext& context)
{
    RealTimeCriticalSection::setDeadLineIn (blockDuration.load (std::memory_order_relaxed));

    const RealTimeCriticalSection::ScopedLockType sl (lock);

    if (otherCallback != nullptr)
    {
        otherCallback->audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels,
                                                         outputChannelData, numOutputChannels,
                                                         numSamples, context);
    }
    else
    {
        for (int i = 0; i < numOutputChannels; ++i)
            if (outputChannelData[i] != nullptr)
                std::memset (outputChannelData[i], 0, sizeof (float) * static_cast<size_t> (numSamples));
    }

    if (sampleRate > 0.0)
        millisecondCounter.store (millisecondCounter.load (std::memory_order_relaxed)
                                      + numSamples / sampleRate * 1000.0,
                                  std::memory_order_relaxed);
}

void AudioIO::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);

    currentDevice.store (device);

    if (otherCallback != nullptr)
        otherCallback->audioDeviceAboutToStart (device);

    sampleRate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
    blockDuration.store (sampleRate > 0.0 ? device->getCurrentBufferSizeSamples() * 1000.0 / sampleRate : 0.0);
}

void AudioIO::audioDeviceStopped()
{
    // A recording ends with its device: its files are completed now rather than left
    // open on a tap that no block reaches. The stop joins the recorder's thread, so it
    // runs outside the lock, on the message thread.
    if (auto* recorder = Recorder::getInstanceIfMade(); recorder != nullptr && recorder->hasOpenRecording())
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            stopRecording();
        else
            juce::MessageManager::callAsync ([] { if (auto* owner = AudioIO::getInstanceIfMade()) owner->stopRecording(); });
    }

    const RealTimeCriticalSection::ScopedLockType sl (lock);

    if (otherCallback != nullptr)
        otherCallback->audioDeviceStopped();

    currentDevice.store (nullptr);
}

AudioIO::Lock::Lock() : owner (AudioIO::getInstance())
{
    if (owner != nullptr)
        owner->lock.enter();
}

AudioIO::Lock::~Lock()
{
    if (owner != nullptr)
        owner->lock.exit();
}

AudioIO::Unlock::Unlock() : owner (AudioIO::getInstance())
{
    if (owner != nullptr)
        owner->lock.exit();
}

AudioIO::Unlock::~Unlock()
{
    if (owner != nullptr)
        owner->lock.enter();
}
//==============================================================================
bool AudioIO::startRecording()
{
    auto* recorder = Recorder::getInstance();

    if (recorder == nullptr)
        return true;

    // A paused recording counts as one too: starting another over it would leave its
    // files open.
    if (recorder->isRecording() || recorder->isWaiting() || recorder->hasOpenRecording())
    {
        stopRecording();
        return true;
    }

    juce::BigInteger allTappedChannels;
    allTappedChannels.setRange (0, 8, true);
    recorder->setChannels (allTappedChannels);

    auto* device = getCurrentDevice();
    recorder->setSampleRate (device != nullptr ? device->getCurrentSampleRate() : 44100.0);
    recorder->getCallback()->audioDeviceAboutToStart (device);
    recorder->startRecord();
    return true;
}

void AudioIO::stopRecording()
{
    auto* recorder = Recorder::getInstance();

    if (recorder == nullptr || ! (recorder->isRecording() || recorder->isWaiting() || recorder->hasOpenRecording()))
        return;

    recorder->setPause (true);
    recorder->getCallback()->audioDeviceStopped();
    recorder->stopRecord();
}
} // namespace orva
