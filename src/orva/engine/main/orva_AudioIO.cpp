#include "orva/engine/main/orva_AudioIO.h"

#include "orva/engine/main/orva_AudioDeviceChooser.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <thread>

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
    : deviceManager (std::make_unique<AudioDeviceManager>())
{
    refresher.addListener (this);

    deviceOpenError = deviceManager->initialise (0, 2, nullptr, true);

    // Installed even after an error: a device chosen later must still be heard.
    deviceManager->addAudioCallback (this);
    receivesBlocks = true;

    // Only a running program says so: a box in a test would wait for ever.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        if (deviceOpenError.isNotEmpty())
            juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, app->getApplicationName(),
                                               juce::LocalisedStrings::translateWithCurrentMappings ("Couldn't open an output device!\n\n")
                                                   + deviceOpenError);
    }
}

bool AudioIO::isDeviceAvailable (const AudioDeviceChoice& choice)
{
    for (auto* type : deviceManager->getAvailableDeviceTypes())
        if (type->getTypeName() == choice.getDeviceType())
        {
            // The list may date from before the device (or its server) appeared.
            type->scanForDevices();
            return type->getDeviceNames().contains (choice.getDeviceName()) && tryOpeningDevice (choice);
        }
    return false;
}

bool AudioIO::tryOpeningDevice (const AudioDeviceChoice& choice)
{
    juce::OwnedArray<juce::AudioIODeviceType> types;
    deviceManager->createAudioDeviceTypes (types);

    for (auto* type : types)
    {
        if (type->getTypeName() != choice.getDeviceType())
            continue;

        type->scanForDevices();
        std::unique_ptr<juce::AudioIODevice> device (type->createDevice (choice.getDeviceName(), choice.getDeviceName()));
        if (device == nullptr)
            return false;

        const auto error = device->open (choice.getInputChannels(), choice.getOutputChannels(),
                                         choice.getPreferredSampleRate(), choice.getPreferredBlockSize());
        device->close();
        return error.isEmpty();
    }
    return false;
}

bool AudioIO::selectDevice (const AudioDeviceChoice& choice)
{
    deviceManager->setCurrentAudioDeviceType (choice.getDeviceType(), false);

    auto setup = deviceManager->getAudioDeviceSetup();
    setup.outputDeviceName = choice.getDeviceName();
    setup.inputDeviceName = choice.getInputChannels().isZero() ? juce::String() : choice.getDeviceName();
    setup.bufferSize = choice.getPreferredBlockSize();
    setup.sampleRate = choice.getPreferredSampleRate();
    setup.inputChannels = choice.getInputChannels();
    setup.outputChannels = choice.getOutputChannels();
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    return deviceManager->setAudioDeviceSetup (setup, true).isEmpty() && deviceManager->getCurrentAudioDevice() != nullptr;
}

bool AudioIO::selectDefaultDevice()
{
    // The framework reports no error when it finds no device at all: only an open device counts.
    if (deviceManager->initialise (0, 2, nullptr, true).isNotEmpty())
        return false;

    // The framework keeps a default device out of its saved state; the first run's choice
    // is made once, so it is opened again as the chosen one and the settings keep it.
    if (auto* device = deviceManager->getCurrentAudioDevice())
    {
        const auto setup = deviceManager->getAudioDeviceSetup();
        juce::XmlElement state ("DEVICESETUP");
        state.setAttribute ("deviceType", device->getTypeName());
        state.setAttribute ("audioOutputDeviceName", setup.outputDeviceName);
        state.setAttribute ("audioInputDeviceName", setup.inputDeviceName);
        state.setAttribute ("audioDeviceRate", setup.sampleRate);
        state.setAttribute ("audioDeviceBufferSize", setup.bufferSize);
        state.setAttribute ("audioDeviceInChans", setup.inputChannels.toString (2));
        state.setAttribute ("audioDeviceOutChans", setup.outputChannels.toString (2));
        return deviceManager->initialise (0, 2, &state, true).isEmpty() && deviceManager->getCurrentAudioDevice() != nullptr;
    }
    return false;
}

void AudioIO::showNoDeviceMessage()
{
    // Not modal: the program goes on without sound until a device is chosen.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, app->getApplicationName(),
                                                juce::LocalisedStrings::translateWithCurrentMappings ("No audio output device found."));
}

AudioIO::~AudioIO()
{
    // A recording still running is finished and written out; the recorder's life ends
    // with the owner's (the application has normally ended it already).
    if (auto* recorder = Recorder::getInstanceIfMade())
    {
        if (recorder->isRecording() || recorder->isWaiting() || recorder->hasOpenRecording())
        {
            stopRecording();
            if (! recorder->isRecording())
                flushOutputStream (-1);
        }
        Recorder::deleteInstance();
    }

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

namespace
{
    // Never asleep on the section: the block holding it would have to wake this thread
    // as it leaves, a system call on the audio thread. A block is short; this thread
    // tries again until it ends.
    void enterBetweenBlocks (const RealTimeCriticalSection& section)
    {
        while (! section.tryEnter())
            std::this_thread::yield();
    }
} // namespace

AudioIO::Lock::Lock() : owner (AudioIO::getInstance())
{
    if (owner != nullptr)
        enterBetweenBlocks (owner->lock);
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
        enterBetweenBlocks (owner->lock);
}
//==============================================================================
bool AudioIO::startRecording()
{
    auto* recorder = Recorder::getInstance();

    if (recorder == nullptr)
        return false;

    // A paused recording counts as one too: starting another over it would leave its
    // files open.
    if (recorder->isRecording() || recorder->isWaiting() || recorder->hasOpenRecording())
    {
        stopRecording();
        return true;
    }

    // Without a device nothing would ever reach the files.
    auto* device = getCurrentDevice();
    if (device == nullptr)
        return false;

    juce::BigInteger allTappedChannels;
    allTappedChannels.setRange (0, 8, true);
    recorder->setChannels (allTappedChannels);

    recorder->setSampleRate (device->getCurrentSampleRate());
    recorder->getCallback()->audioDeviceAboutToStart (device);
    recorder->startRecord();
    return true;
}

bool AudioIO::flushOutputStream (int index)
{
    auto* recorder = Recorder::getInstanceIfMade();

    if (recorder == nullptr || recorder->isRecording())
        return false;

    if (auto* thread = recorder->getRecorderThread())
    {
        if (index < 0)
            thread->flush();
        else
            thread->flush (index);
    }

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
