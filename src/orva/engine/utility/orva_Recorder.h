#pragma once

#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/engine/utility/orva_RecorderListener.h"
#include "orva/utility/orva_Notifier.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

namespace rec
{
class RecorderCallback;
class RecorderThread;
} // namespace rec

namespace orva
{
/** The recording control: the process-wide object between the program and the recorder
    thread. It owns the recorder's audio tap, chooses the streams (deck or line A, deck
    or line B, the master mix), applies the recording settings (ids 22 to 29) when a
    recording starts, starts, pauses and stops recordings, arms auto-start so that a
    recording begins when a recorded deck starts playing, and tells its listeners what
    state it is in.

    Settings changes only mark the setting dirty; they take effect at the next
    updateSettings, which startRecord runs first.

    A start that fails and a write error that paused the recording leave a text in
    getLastError, traced and followed by a notification.

    The audio thread reads isRecording, isLineA, isLineB and isTapFed once per block and
    feeds the tap (getCallback, fixed for the recorder's life) while isTapFed holds;
    everything else is the message thread's.
*/
class Recorder : public SettingsListener,
                 public juce::ChangeListener,
                 public PlayerListener,
                 public Notifier<Recorder, RecorderListener>
{
public:
    /** The recorder, made on first use; once deleted, no other is made and this gives null. */
    static Recorder* getInstance();
    /** Any thread, the audio thread included: the recorder if it exists, never making one. */
    static Recorder* getInstanceIfMade() noexcept;

    /** Closes any recording, deletes the tap and the recorder thread, after any block
        that may be using them. */
    static void deleteInstance();

    ~Recorder() override;

    /** Applies the settings, opens the selected streams and starts the recorder thread.
        Returns whether it records; with auto-start and no recorded deck playing, the
        recording waits (isWaiting) once the thread has paused itself. */
    bool startRecord();

    /** Pauses, stops the recorder thread and closes every file (writing what is still
        buffered); also a recording that is paused. Always notifies. */
    void stopRecord();

    /** A recording has been started and not stopped: recording, waiting or paused. */
    bool hasOpenRecording() const;

    /** Store the choice in its setting (telling the settings' listeners), then notify. */
    void setRecordA (bool record);
    void setRecordB (bool record);
    void setRecordMix (bool record);
    void setRecordAux (bool record) noexcept { recordAux = record; }

    /** Whether channel "A" or "B" records its line input rather than its deck; any
        other name does nothing. Switching back to a deck that plays starts a waiting
        recording. Sends no notification. */
    void setIsLine (bool line, const juce::String& name);

    void setChannels (const juce::BigInteger& channels);
    void setSampleRate (double sampleRate);
    /** Returns the recorder thread's paused state afterwards. */
    bool setPause (bool pause);
    bool isPaused() const;
    bool togglePause();

    /** Pauses, then closes the file of stream 0 A, 1 B, 2 mix, 3 auxiliary, or all for -1. */
    void flushOutputStream (int index);
    bool addFileOutputStream (juce::FileOutputStream* stream, juce::AudioFormat* format, int index);
    bool makeABMixAuxOutputStreams (juce::AudioFormat* format, bool a, bool b, bool mix, bool aux);

    /** Applies the dirty settings in the order 22, 23, 24, 25, 29, then 26-28. */
    void updateSettings();
    /** Recomputes the recording state and tells every listener. */
    void notifyListeners() { updateAndNotify(); }

    /** Audio thread too: the recorder thread's sink is active and not paused. */
    bool isRecording() const noexcept { return recording.load (std::memory_order_relaxed); }
    /** The raw waiting field, which may outlive auto-start being turned off. */
    bool isWaiting() const noexcept { return waiting.load (std::memory_order_relaxed); }
    bool isLineA() const noexcept { return lineA.load (std::memory_order_relaxed); }
    bool isLineB() const noexcept { return lineB.load (std::memory_order_relaxed); }
    /** Audio thread: the tap wants the session's channels, recording or waiting for a
        line signal to start. */
    bool isTapFed() const noexcept { return isRecording() || isWaiting(); }

    bool isAutoStart() const noexcept { return autoStart; }
    bool isRecordingA() const noexcept { return recordA; }
    bool isRecordingB() const noexcept { return recordB; }
    bool isRecordingMix() const noexcept { return recordMix; }

    /** The state listeners are told: waiting only with auto-start on. */
    RecorderState getState() const noexcept;

    rec::RecorderCallback* getCallback() const noexcept { return callback.get(); }
    rec::RecorderThread* getRecorderThread() const noexcept { return thread; }

    /** Seconds recorded so far, as the tap counts them. */
    int getCurrentTime() const;

    /** Setting 23 as last applied: 0 WAV, 1 AIFF, 2 Ogg Vorbis, 3 FLAC; another value
        kept the previous format. */
    int getOutputFormat() const noexcept { return outputFormat; }

    /** Why the last start failed, or why the running recording paused itself on a write
        error; empty after a start that succeeded. */
    const juce::String& getLastError() const noexcept { return lastError; }

    //==============================================================================
    void settingChanged (const SettingsManager* manager, int settingId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void playbackStateChanged (const Player* player, PlayerAudioProcessor::PlaybackState state) override;
    void mediaHasChanged (const Player*) override {}
    void positionChanged (const Player*, double) override {}
    void directionChanged (const Player*, bool) override {}
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void cueStateChanged (const Player*, PlayerAudioProcessor::CueState) override {}
    void cuePositionChanged (const Player*, int, double, bool) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}
    void peakBufferChanged (const Player*, float) override {}
    void bpmChanged (const Player*, double) override {}
    void bendStateChanged (const Player*, bool, bool) override {}
    void endOfTrackAlarm (const Player*, bool) override {}

protected:
    /** A new listener learns the current state at once, as every other listener does. */
    void listenerAdded (RecorderListener* listener) const override;

private:
    enum DirtySetting
    {
        dirtyBasePath = 0,
        dirtyAudioFormat,
        dirtyQuality,
        dirtyNamingPattern,
        dirtyStreams,
        dirtyAutoStart,
        numDirtySettings
    };

    using StateNotification = UnaryNotification<Recorder, RecorderListener, RecorderState, &RecorderListener::recorderNotification>;

    Recorder();

    void updateAndNotify();
    void sendState() const;
    void stopRecorderThread();
    void storeSetting (int id, bool value);
    bool isRecordedDeckPlaying() const;
    void failStart (const juce::String& why);
    void checkWriteError();

    rec::RecorderThread* thread = nullptr;
    std::unique_ptr<rec::RecorderCallback> callback;
    std::atomic<bool> recording { false };
    bool recordA = false, recordB = false, recordMix = false, recordAux = false;
    bool autoStart = false;
    std::atomic<bool> lineA { false }, lineB { false };
    std::atomic<bool> waiting { false };
    std::array<bool, numDirtySettings> dirty {};
    int outputFormat = 0;
    juce::String lastError;
    // Set when "recBasePath" names no usable folder; the next start fails with it.
    juce::String basePathError;
    bool writeErrorReported = false;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};
} // namespace orva
