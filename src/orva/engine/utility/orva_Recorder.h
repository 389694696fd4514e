#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>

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
    recording starts, and starts, pauses and stops recordings.

    The audio thread reads isRecording, isLineA and isLineB once per block and feeds the
    tap (getCallback) while recording; everything else is the message thread's.
*/
class Recorder : private juce::ChangeListener
{
public:
    /** The recorder, made on first use; once deleted, no other is made and this gives null. */
    static Recorder* getInstance();
    /** Any thread, the audio thread included: the recorder if it exists, never making one. */
    static Recorder* getInstanceIfMade() noexcept;

    /** Closes any recording, deletes the tap and the recorder thread. */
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

    /** Audio thread too: the recorder thread's sink is active and not paused. */
    bool isRecording() const noexcept { return recording.load (std::memory_order_relaxed); }
    bool isWaiting() const noexcept { return waiting; }
    bool isLineA() const noexcept { return lineA.load (std::memory_order_relaxed); }
    bool isLineB() const noexcept { return lineB.load (std::memory_order_relaxed); }

    rec::RecorderCallback* getCallback() const noexcept { return callback.get(); }
    rec::RecorderThread* getRecorderThread() const noexcept { return thread; }

    /** Seconds recorded so far, as the tap counts them. */
    int getCurrentTime() const;

    /** The format index of "recAudioFormat" last applied: 0 WAV, 1 AIFF, 2 Ogg Vorbis, 3 FLAC. */
    int getOutputFormat() const noexcept { return outputFormat; }

    /** Reads the recording settings, when the settings manager has them. */
    void updateSettings();

private:
    Recorder();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void updateRecordingState();
    void stopRecorderThread();

    rec::RecorderThread* thread = nullptr;
    std::unique_ptr<rec::RecorderCallback> callback;
    std::atomic<bool> recording { false };
    bool recordA = false, recordB = false, recordMix = false, recordAux = false;
    bool autoStart = false;
    std::atomic<bool> lineA { false }, lineB { false };
    bool waiting = false;
    int outputFormat = 0;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};
} // namespace orva
