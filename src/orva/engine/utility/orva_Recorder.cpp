#include "orva/engine/utility/orva_Recorder.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"

#include <atomic>

namespace orva
{
namespace
{
juce::CriticalSection instanceLock;
// Atomic so that the audio thread can read it without the lock.
std::atomic<Recorder*> instance { nullptr };
bool instanceMade = false;

using Id = KestruneSettingsProvider::SettingId;

const PropertyValue* settingValue (int id)
{
    auto* manager = getSettingsManager();
    return manager != nullptr && manager->hasSetting (id) ? &manager->getValueOf (id) : nullptr;
}

void storeSetting (int id, bool value)
{
    if (auto* manager = getSettingsManager(); manager != nullptr && manager->hasSetting (id))
        manager->setValueOf (id, value, true);
}

juce::AudioFormat* newFormatFor (int index)
{
    switch (index)
    {
        case 0: return new juce::WavAudioFormat();
        case 1: return new juce::AiffAudioFormat();
        case 2: return new juce::OggVorbisAudioFormat();
        case 3: return new juce::FlacAudioFormat();
        default: return nullptr;
    }
}
} // namespace

Recorder* Recorder::getInstance()
{
    const juce::ScopedLock sl (instanceLock);

    if (instance.load() == nullptr && ! instanceMade)
    {
        instanceMade = true;
        instance = new Recorder();
    }

    return instance.load();
}

Recorder* Recorder::getInstanceIfMade() noexcept { return instance.load(); }

void Recorder::deleteInstance()
{
    Recorder* toDelete = nullptr;

    {
        const juce::ScopedLock sl (instanceLock);
        toDelete = instance.exchange (nullptr);
    }

    // A block that read the recorder before it was cleared ends before the delete.
    if (toDelete != nullptr && AudioIO::getInstanceIfMade() != nullptr)
    {
        const AudioIO::Lock blockBarrier;
    }

    delete toDelete;
}

Recorder::Recorder()
    : thread (rec::RecorderThread::getInstance()),
      callback (std::make_unique<rec::RecorderCallback> (thread))
{
    if (thread != nullptr)
    {
        thread->setPaused (true);
        thread->addChangeListener (this);
    }
}

Recorder::~Recorder()
{
    if (thread != nullptr)
    {
        thread->removeChangeListener (this);
        thread->setPaused (true);
        stopRecorderThread();
        thread->flush();
    }

    callback.reset();
    delete thread;

    const juce::ScopedLock sl (instanceLock);

    if (instance.load() == this)
        instance = nullptr;
}

void Recorder::updateSettings()
{
    if (thread == nullptr)
        return;

    if (auto* path = settingValue (Id::recBasePath); path != nullptr && path->isString() && path->asString().isNotEmpty())
        thread->setOutputPath (juce::File::createFileWithoutCheckingPath (path->asString()));

    if (auto* format = settingValue (Id::recAudioFormat); format != nullptr && format->isInt())
    {
        outputFormat = format->asInt();

        if (auto* made = newFormatFor (outputFormat))
            thread->setAudioFormat (made);
    }

    if (auto* quality = settingValue (Id::recQuality); quality != nullptr && quality->isInt())
        thread->setQuality (quality->asInt());

    if (auto* pattern = settingValue (Id::recNamingPattern); pattern != nullptr && pattern->isString())
        thread->setPattern (pattern->asString());

    if (auto* automatic = settingValue (Id::recAutoStart); automatic != nullptr && automatic->isBool())
    {
        autoStart = automatic->asBool();
        thread->setAutoStart (autoStart);
    }

    if (auto* a = settingValue (Id::recPlayerA); a != nullptr && a->isBool())
        recordA = a->asBool();

    if (auto* b = settingValue (Id::recPlayerB); b != nullptr && b->isBool())
        recordB = b->asBool();

    if (auto* mix = settingValue (Id::recMasterMix); mix != nullptr && mix->isBool())
        recordMix = mix->asBool();
}

bool Recorder::startRecord()
{
    if (thread == nullptr)
        return false;

    updateSettings();

    if (thread->makeABMixAuxOutputStreams (nullptr, recordA, recordB, recordMix, recordAux))
    {
        thread->setPaused (false);
        thread->startThread();
        waiting = autoStart;
    }
    else
    {
        // Nothing to record into: the tap stops again, so that the recording is not
        // reported as running.
        thread->flush();
        callback->audioDeviceStopped();
    }

    updateRecordingState();
    return recording || waiting;
}

void Recorder::stopRecord()
{
    if (thread != nullptr && (recording || waiting || hasOpenRecording()))
    {
        recording = false;
        waiting = false;

        if (! thread->isPaused())
            thread->setPaused (true);

        stopRecorderThread();
        thread->flush();
    }

    updateRecordingState();
}

bool Recorder::hasOpenRecording() const
{
    return thread != nullptr && thread->isThreadRunning();
}

void Recorder::stopRecorderThread()
{
    // Asked to stop, it normally ends within its block; if it takes longer (a slow disk
    // holding it back) it is waited for, since the framework would kill a thread that
    // outlives the time given, locks and open files with it.
    thread->signalThreadShouldExit();
    thread->notify();

    if (! thread->waitForThreadToExit (500))
        thread->stopThread (-1);
}

void Recorder::setRecordA (bool record)
{
    recordA = record;
    storeSetting (Id::recPlayerA, record);
}

void Recorder::setRecordB (bool record)
{
    recordB = record;
    storeSetting (Id::recPlayerB, record);
}

void Recorder::setRecordMix (bool record)
{
    recordMix = record;
    storeSetting (Id::recMasterMix, record);
}

void Recorder::setIsLine (bool line, const juce::String& name)
{
    if (thread == nullptr)
        return;

    if (name == "A")
    {
        lineA = line;
        thread->setIsLineA (line);
    }
    else if (name == "B")
    {
        lineB = line;
        thread->setIsLineB (line);
    }
}

void Recorder::setChannels (const juce::BigInteger& channels)
{
    if (thread != nullptr)
        thread->setBufferedChannels (channels);
}

void Recorder::setSampleRate (double sampleRate)
{
    if (thread != nullptr)
        thread->setSampleRate (sampleRate);
}

bool Recorder::setPause (bool pause)
{
    if (thread == nullptr)
        return true;

    thread->setPaused (pause);
    return thread->isPaused();
}

bool Recorder::isPaused() const
{
    return thread == nullptr || thread->isPaused();
}

int Recorder::getCurrentTime() const
{
    return callback != nullptr ? callback->getCurrentTime() : 0;
}

void Recorder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateRecordingState();
}

void Recorder::updateRecordingState()
{
    recording = thread != nullptr && thread->isActive() && ! thread->isPaused();
}
} // namespace orva
