/*
 * Drives the recorder thread that does the writing: it gathers the recording settings, opens and
 * closes the output streams, and reports the state to listeners. Setting changes only mark what is
 * out of date; updateSettings reads the marked values when streams are about to be opened.
 * startRecord opens the streams, then unpauses and starts the thread, and with automatic start it
 * may wait until playbackStateChanged sees a recorded deck play. stopRecord goes the other way:
 * pause, end the thread, flush. The recording flag is worked out again from the thread before each
 * state report, so the thread has the last word.
 */
#include "orva/engine/utility/orva_Recorder.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
// Guards making and clearing the instance. It is re-entrant, as JUCE critical sections are, so
// code that runs under it may take it again on the same thread.
juce::CriticalSection instanceLock;
// Atomic so that the audio thread can read it without the lock.
std::atomic<Recorder*> instance { nullptr };
// Stays true after deletion, so a late getInstance during shutdown returns null instead of making
// a second recorder.
bool instanceMade = false;

using Id = KestruneSettingsProvider::SettingId;

// Gives null both without a manager and for an unregistered id, so callers test one pointer. The
// result points at the manager's own value and is meant to be read at once, not kept.
const PropertyValue* settingValue (int id)
{
    auto* manager = getSettingsManager();
    return manager != nullptr && manager->hasSetting (id) ? &manager->getValueOf (id) : nullptr;
}

// The case numbers are the values stored for the audio format setting, so renumbering them would
// change what a saved choice means. The caller receives a new object, or null for an index outside
// 0 to 3.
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

bool isPlayingState (PlayerAudioProcessor::PlaybackState state)
{
    return state == PlayerAudioProcessor::playing || state == PlayerAudioProcessor::playingFromCue;
}

// A missing deck counts as not playing.
bool deckPlays (unsigned index)
{
    auto* deck = getPlayer (index);
    return deck != nullptr && deck->isPlaying();
}
} // namespace

Recorder* Recorder::getInstance()
{
    const juce::ScopedLock sl (instanceLock);

    if (instance.load() == nullptr && ! instanceMade)
    {
        // Set before the constructor runs, so a nested call from there would get null rather than
        // start another recorder.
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
        // The pointer is cleared under the lock, but the delete happens after the lock is
        // released. New callers already get null while the destructor is still waiting for the
        // thread.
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
    // Paused from the start, so nothing is written until startRecord lifts the pause.
    if (thread != nullptr)
        thread->setPaused (true);

    // The replay of every registered setting marks them all dirty.
    if (auto* manager = getSettingsManager())
        manager->addListener (this);

    if (thread != nullptr)
        thread->addChangeListener (this);
}

Recorder::~Recorder()
{
    if (thread != nullptr)
    {
        // Listening ends first, so the pause and stop below cannot call back into a recorder that
        // is going. The thread must have ended before the flush and the delete.
        thread->removeChangeListener (this);
        thread->setPaused (true);
        stopRecorderThread();
    }

    flushOutputStream (-1);
    // The callback was built on the thread pointer, so it goes while the thread object still
    // exists.
    callback.reset();

    // The thread singleton clears its own pointer under its lock as it goes.
    delete thread;
    thread = nullptr;

    if (auto* manager = getSettingsManager())
        manager->removeListener (this);

    // The decks outlive the recorder only in tests; they must not call it afterwards.
    for (unsigned index : { 0u, 1u })
        if (auto* deck = getPlayer (index))
            deck->removeListener (this);

    const juce::ScopedLock sl (instanceLock);

    // Covers a recorder deleted by some way other than deleteInstance, which has already cleared
    // the pointer.
    if (instance.load() == this)
        instance = nullptr;
}

//==============================================================================
void Recorder::settingChanged (const SettingsManager*, int settingId)
{
    // Only marks; no value is read here, so a change made during a recording waits for the next
    // updateSettings. The two player settings and the master mix share one mark because they are
    // read together.
    switch (settingId)
    {
        case Id::recBasePath:      dirty[dirtyBasePath] = true; break;
        case Id::recAudioFormat:   dirty[dirtyAudioFormat] = true; break;
        case Id::recQuality:       dirty[dirtyQuality] = true; break;
        case Id::recNamingPattern: dirty[dirtyNamingPattern] = true; break;
        case Id::recPlayerA:
        case Id::recPlayerB:
        case Id::recMasterMix:     dirty[dirtyStreams] = true; break;
        case Id::recAutoStart:     dirty[dirtyAutoStart] = true; break;
        default: break;
    }
}

void Recorder::updateSettings()
{
    if (thread == nullptr)
        return;

    const auto take = [this] (DirtySetting which, int id) -> const PropertyValue*
    {
        if (! dirty[(size_t) which])
            return nullptr;

        // Cleared before the value is read, so a change marked after this point is kept for the
        // next call.
        dirty[(size_t) which] = false;
        return settingValue (id);
    };

    if (auto* path = take (dirtyBasePath, Id::recBasePath); path != nullptr && path->isString())
    {
        // An emptied setting means the default folder; a relative one is refused when the
        // recording starts, never resolved against whatever the working folder is.
        const auto text = path->asString();
        // Reached only when the path setting was marked. An error set below therefore survives
        // later calls, and startRecord goes on refusing until the setting changes.
        basePathError = {};

        if (text.isEmpty())
            thread->setOutputPath (rec::RecorderThread::getDefaultOutputPath());
        else if (juce::File::isAbsolutePath (text))
            thread->setOutputPath (juce::File (text));
        else
            basePathError = "The recording folder \"" + text + "\" is not a full path";
    }

    if (auto* format = take (dirtyAudioFormat, Id::recAudioFormat); format != nullptr && format->isInt())
    {
        outputFormat = format->asInt();

        // An index without a format leaves the thread with the one it had.
        if (auto* made = newFormatFor (outputFormat))
            thread->setAudioFormat (made);
    }

    if (auto* quality = take (dirtyQuality, Id::recQuality); quality != nullptr && quality->isInt())
        thread->setQuality (quality->asInt());

    if (auto* pattern = take (dirtyNamingPattern, Id::recNamingPattern); pattern != nullptr && pattern->isString())
        thread->setPattern (pattern->asString());

    if (auto* automatic = take (dirtyAutoStart, Id::recAutoStart); automatic != nullptr && automatic->isBool())
    {
        autoStart = automatic->asBool();
        thread->setAutoStart (autoStart);
    }

    if (dirty[dirtyStreams])
    {
        dirty[dirtyStreams] = false;

        if (auto* a = settingValue (Id::recPlayerA); a != nullptr && a->isBool())
            recordA = a->asBool();

        if (auto* b = settingValue (Id::recPlayerB); b != nullptr && b->isBool())
            recordB = b->asBool();

        if (auto* mix = settingValue (Id::recMasterMix); mix != nullptr && mix->isBool())
            recordMix = mix->asBool();
    }
}

//==============================================================================
RecorderState Recorder::getState() const noexcept
{
    // Waiting is reported only while automatic start is on.
    return { isRecording(), recordA, recordB, recordMix, isWaiting() && autoStart };
}

void Recorder::updateAndNotify()
{
    // Derived afresh each time: a thread that is active but paused, for instance after a write
    // error, counts as not recording.
    recording = thread != nullptr && thread->isActive() && ! thread->isPaused();
    sendState();
}

void Recorder::sendState() const
{
    notify (StateNotification (getState()));
}

void Recorder::listenerAdded (RecorderListener*) const
{
    // Uses the ordinary broadcast, so the listeners already present hear the state again too.
    sendState();
}

void Recorder::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The framework names the broadcaster where the recorder thread's messages used to
    // carry no source: only the thread's own messages count.
    if (thread == nullptr || source != thread)
        return;

    // Checked before the notification, so the error text is already in place when the listeners
    // hear of the new state.
    checkWriteError();
    updateAndNotify();
}

// Traces a write error once, however many messages the thread sends while it lasts. When the
// thread no longer has an error the flag is cleared, so the next one is reported again. The caller
// has checked that the thread exists.
void Recorder::checkWriteError()
{
    if (! thread->hadWriteError())
    {
        writeErrorReported = false;
        return;
    }

    if (writeErrorReported)
        return;

    writeErrorReported = true;
    lastError = "The recording paused on a write error: " + thread->getWriteError();
    trace::traceError (lastError, TRACE_LOCATION);
}

void Recorder::failStart (const juce::String& why)
{
    lastError = why.isNotEmpty() ? why : juce::String ("The recording could not start");
    trace::traceError ("Recording not started: " + lastError, TRACE_LOCATION);
}

//==============================================================================
bool Recorder::startRecord()
{
    if (thread == nullptr)
    {
        failStart ("The recorder is not available");
        updateAndNotify();
        return false;
    }

    updateSettings();

    // With a path error the test stops there and no stream is opened.
    if (basePathError.isNotEmpty() || ! thread->makeABMixAuxOutputStreams (nullptr, recordA, recordB, recordMix, recordAux))
    {
        failStart (basePathError.isNotEmpty() ? basePathError : thread->getStreamsError());

        // Nothing to record into: what was opened closes again and the tap stops, so
        // that nothing is left running.
        thread->flush();
        callback->audioDeviceStopped();
        updateAndNotify();
        return recording;
    }

    lastError = {};
    writeErrorReported = false;
    thread->setPaused (false);
    thread->startThread();
    recording = true;

    // A deck that is already playing will send no new playing state, so the wait is skipped and
    // the thread is released here. Otherwise waiting stays true until playbackStateChanged clears
    // it.
    if (autoStart && isRecordedDeckPlaying())
    {
        waiting = false;
        thread->overrideAutoStart();
        updateAndNotify();
        return recording;
    }

    if (autoStart)
        waiting = true;

    updateAndNotify();
    // This is the flag as updateAndNotify has just read it from the thread, not simply the true
    // set above.
    return recording;
}

// A deck counts if it is not a line input, is playing, and feeds its own stream or the mix. With
// only the mix recorded, deck 0 playing is enough; with only B recorded, deck 0 playing gives
// false. playbackStateChanged applies the same rule, so the two must change together.
bool Recorder::isRecordedDeckPlaying() const
{
    return (! lineA && (recordA || recordMix) && deckPlays (0)) || (! lineB && (recordB || recordMix) && deckPlays (1));
}

void Recorder::stopRecord()
{
    // The third test catches a recording that has paused on an error: both flags may be false
    // while the thread still runs and its streams need closing. With nothing open, only the state
    // is sent.
    if (thread != nullptr && (recording || waiting || hasOpenRecording()))
    {
        recording = false;
        waiting = false;

        if (! thread->isPaused())
            thread->setPaused (true);

        // The thread has to end before the flush, so that it is not writing to the streams while
        // they are closed.
        stopRecorderThread();
        flushOutputStream (-1);
    }

    updateAndNotify();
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
    // Wakes the thread if it is sleeping in a wait, so it sees the exit request now and not after
    // its timeout.
    thread->notify();

    // The first wait lasts at most 500 ms; the -1 then waits without limit, so this call can block
    // for as long as the disk does.
    if (! thread->waitForThreadToExit (500))
        thread->stopThread (-1);
}

void Recorder::flushOutputStream (int index)
{
    if (thread == nullptr)
        return;

    // The pause is left on afterwards, so whoever wants to record again has to lift it, as
    // startRecord does. An index of -1 means all streams.
    thread->setPaused (true);

    if (index == -1)
        thread->flush();
    else
        thread->flush (index);
}

bool Recorder::addFileOutputStream (juce::FileOutputStream* stream, juce::AudioFormat* format, int index)
{
    if (thread == nullptr)
    {
        // The caller gives up both objects by calling, so without a thread to pass them to they
        // are deleted here.
        delete stream;
        delete format;
        return false;
    }

    return thread->addOutputStream (stream, format, index, juce::String());
}

// Opens the streams but neither lifts the pause nor starts the thread. The aux choice has no
// setting behind it; it is remembered here for the next startRecord.
bool Recorder::makeABMixAuxOutputStreams (juce::AudioFormat* format, bool a, bool b, bool mix, bool aux)
{
    recordA = a;
    recordB = b;
    recordMix = mix;
    recordAux = aux;
    updateSettings();

    const bool made = thread != nullptr && thread->makeABMixAuxOutputStreams (format, a, b, mix, aux);
    updateAndNotify();
    return made;
}

//==============================================================================
void Recorder::storeSetting (int id, bool value)
{
    if (auto* manager = getSettingsManager(); manager != nullptr && manager->hasSetting (id))
        manager->setValueOf (id, value, true);
}

void Recorder::setRecordA (bool record)
{
    // The field is set directly so that the choice holds even when no manager has the setting. A
    // change of the stored value comes back through settingChanged and is read at the next
    // updateSettings.
    recordA = record;
    storeSetting (Id::recPlayerA, record);
    updateAndNotify();
}

void Recorder::setRecordB (bool record)
{
    recordB = record;
    storeSetting (Id::recPlayerB, record);
    updateAndNotify();
}

void Recorder::setRecordMix (bool record)
{
    recordMix = record;
    storeSetting (Id::recMasterMix, record);
    updateAndNotify();
}

void Recorder::setIsLine (bool line, const juce::String& name)
{
    if (thread == nullptr)
        return;

    if (name == "A")
    {
        lineA = line;
        thread->setIsLineA (line);

        // A deck may already be playing when it stops being a line input, and then no new playing
        // state arrives to release the thread.
        if (recordA && ! line && deckPlays (0))
            thread->overrideAutoStart();
    }
    else if (name == "B")
    {
        lineB = line;
        thread->setIsLineB (line);

        if (recordB && ! line && deckPlays (1))
            thread->overrideAutoStart();
    }
}

// Only a change into a playing state can release a waiting recording; a deck that stops does not
// end it here. Players are matched by address, 0 being A and 1 being B. If only A is recorded and
// player 1 starts, both tests are false and the wait goes on.
void Recorder::playbackStateChanged (const Player* player, PlayerAudioProcessor::PlaybackState state)
{
    if (autoStart && isPlayingState (state) && player != nullptr)
    {
        const bool startsA = ! lineA && (recordA || recordMix) && player == getPlayer (0);
        const bool startsB = ! lineB && (recordB || recordMix) && player == getPlayer (1);

        if (startsA || startsB)
        {
            waiting = false;

            if (thread != nullptr)
                thread->overrideAutoStart();
        }
    }

    updateAndNotify();
}

//==============================================================================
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

// Returns the resulting pause state, read back from the thread, and not whether the call
// succeeded. Without a thread that is true, in line with isPaused, so togglePause then also stays
// at paused.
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

bool Recorder::togglePause()
{
    return setPause (! isPaused());
}

int Recorder::getCurrentTime() const
{
    return callback != nullptr ? callback->getCurrentTime() : 0;
}
} // namespace orva
