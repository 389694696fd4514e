#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace rec
{
/** A device callback that hands the input channels of each callback on as a buffer
    (which refers to them, with no copy). Active from a device start until it stops. */
class AudioSink : public juce::AudioIODeviceCallback
{
public:
    ~AudioSink() override = default;

    /** Audio thread: wraps the inputs in a buffer and calls audioSinkCallback; the
        outputs are not touched. */
    virtual void audioDeviceIOCallback (const float* const* inputs, int numInputs, float* const* outputs,
                                        int numOutputs, int numSamples);

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** Calls audioDeviceAboutToStart (sample rate, block size) with the device's rate
        and default block size (44100 and 0 without a device). */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    virtual void audioDeviceAboutToStart (double sampleRate, int blockSize);

    /** Audio thread: one callback's inputs. */
    virtual void audioSinkCallback (const juce::AudioSampleBuffer& buffer) = 0;

    bool isActive() const noexcept { return active.load(); }

protected:
    std::atomic<bool> active { false };
};
} // namespace rec
