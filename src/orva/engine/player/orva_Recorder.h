#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace orva
{
/** The process-wide recording control object, in the least form the audio graph reads:
    the recording flag, whether each deck stream takes its mixer channel's line input
    instead of the deck, and the audio tap the session feeds while recording.

    The recording engine (files, writer threads, naming) comes with the recorder; until
    then the flags and the tap are set directly by whoever controls recording.

    Created on the message thread during start-up, before the session graph is attached
    to the device; the audio thread then only reads the flags and calls the tap.
*/
class Recorder
{
public:
    /** Created on the first call under a lock; later calls only load a pointer. */
    static Recorder* getInstance();
    /** At shutdown, after the graph was detached. */
    static void deleteInstance();

    /** Audio thread, once per block, no lock. */
    bool isRecording() const noexcept { return recording.load(); }
    bool isLineA() const noexcept { return lineA.load(); }
    bool isLineB() const noexcept { return lineB.load(); }
    /** The tap the session calls with its eight channel pointers while recording. */
    juce::AudioIODeviceCallback* getCallback() const noexcept { return callback.load(); }

    void setRecording (bool shouldRecord) noexcept { recording = shouldRecord; }
    void setLineA (bool takesLineInput) noexcept { lineA = takesLineInput; }
    void setLineB (bool takesLineInput) noexcept { lineB = takesLineInput; }
    /** Set while not recording; the tap must outlive any recording that uses it. */
    void setCallback (juce::AudioIODeviceCallback* tap) noexcept { callback = tap; }

private:
    Recorder() = default;

    std::atomic<bool> recording { false };
    std::atomic<bool> lineA { false };
    std::atomic<bool> lineB { false };
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};
} // namespace orva
