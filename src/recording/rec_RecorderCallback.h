#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace rec
{
class RecorderThread;

/** The recorder's face towards the audio thread: the device callback that the session
    processor calls with its eight tapped channels while a recording runs. It hands
    them to the recorder's sink and counts the samples of unpaused blocks. */
class RecorderCallback : public juce::AudioIODeviceCallback
{
public:
    /** On the process-wide recorder (made if needed). */
    RecorderCallback();

    /** On a given recorder, which must outlive the callback. */
    explicit RecorderCallback (RecorderThread* recorder);

    ~RecorderCallback() override = default;

    /** Audio thread: the inputs go to the recorder; the outputs are not touched. */
    virtual void audioDeviceIOCallback (const float* const* inputs, int numInputs, float* const* outputs,
                                        int numOutputs, int numSamples);

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** Starts the recorder's sink (which empties its buffers) and the sample count. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** Seconds of unpaused device blocks, rounded. */
    int getCurrentTime() const;

    RecorderThread* getRecorder() const noexcept { return recorder; }

private:
    RecorderThread* recorder;
    std::atomic<juce::int64> recordedSamples { 0 };
    std::atomic<double> sampleRate { 44100.0 };

    JUCE_DECLARE_NON_COPYABLE (RecorderCallback)
};
} // namespace rec
