#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace rec
{
class RecorderCallback;
class RecorderThread;
} // namespace rec

namespace orva
{
/** The process-wide recording control, in the least form the program needs so far:
    the object between the program and the recorder thread. It owns the recorder's audio
    tap, chooses the streams (deck or line A, deck or line B, the master mix), applies
    the recording settings (ids 22 to 29) when a recording starts, and starts, pauses and
    stops recordings.

    Created on the message thread during start-up, before the session graph is attached
    to the device; the audio thread then only reads isRecording, isLineA and isLineB once
    per block and feeds the tap (getCallback) while recording. Everything else is the
    message thread's.
*/
class Recorder : private juce::ChangeListener
{
public:
    /** Created on the first call under a lock; later calls only load a pointer. */
    static Recorder* getInstance();

    /** At shutdown, after the graph was detached: closes any recording and deletes the
        tap and the recorder thread (which is not made again). */
    static void deleteInstance();

    ~Recorder() override;

    /** Applies the settings, opens the selected streams and starts the recorder thread.
        True when recording (or waiting for its automatic start). */
    bool startRecord();

    /** Pauses, stops the recorder thread and closes every file (writing what is still
        buffered); also a recording that is paused. */
    void stopRecord();

    /** A recording has been started and not stopped: recording, waiting or paused. */
    bool hasOpenRecording() const;

    void setRecordA (bool record);
    void setRecordB (bool record);
    void setRecordMix (bool record);

    /** Whether channel "A" or "B" records its line input rather than its deck. */
    void setIsLine (bool line, const juce::String& name);

    void setChannels (const juce::BigInteger& channels);
    void setSampleRate (double sampleRate);
    bool setPause (bool pause);
    bool isPaused() const;

    /** Audio thread, once per block, no lock. */
    bool isRecording() const noexcept { return recording.load (std::memory_order_relaxed); }
    bool isLineA() const noexcept { return lineA.load (std::memory_order_relaxed); }
    bool isLineB() const noexcept { return lineB.load (std::memory_order_relaxed); }

    /** The tap the session calls with its eight channel pointers while recording: the
        recorder's own, unless another was set. */
    juce::AudioIODeviceCallback* getCallback() const noexcept { return callback.load(); }

    bool isWaiting() const noexcept { return waiting; }
    rec::RecorderThread* getRecorderThread() const noexcept { return thread; }
    rec::RecorderCallback* getRecorderCallback() const noexcept { return recorderCallback.get(); }

    /** Seconds recorded so far, as the recorder's tap counts them. */
    int getCurrentTime() const;

    /** The format index of "recAudioFormat" last applied: 0 WAV, 1 AIFF, 2 Ogg Vorbis, 3 FLAC. */
    int getOutputFormat() const noexcept { return outputFormat; }

    /** Reads the recording settings, when the settings manager has them. */
    void updateSettings();

    // Direct settings of the flags and the tap, for a graph driven without the recorder
    // thread. Set while not recording; a tap set here must outlive its use.
    void setRecording (bool shouldRecord) noexcept { recording = shouldRecord; }
    void setLineA (bool takesLineInput) noexcept { lineA = takesLineInput; }
    void setLineB (bool takesLineInput) noexcept { lineB = takesLineInput; }
    void setCallback (juce::AudioIODeviceCallback* tap) noexcept { callback = tap; }

private:
    Recorder();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void updateRecordingState();
    void stopRecorderThread();

    rec::RecorderThread* thread = nullptr;
    std::unique_ptr<rec::RecorderCallback> recorderCallback;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<bool> recording { false };
    std::atomic<bool> lineA { false };
    std::atomic<bool> lineB { false };
    bool recordA = false, recordB = false, recordMix = false, recordAux = false;
    bool autoStart = false;
    bool waiting = false;
    int outputFormat = 0;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};
} // namespace orva
