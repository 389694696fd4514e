/*
 * Adapts the device's callbacks to one input buffer per callback, and passes a start on as plain
 * numbers to the virtual overload that sets active, so that a derived class can do its own reset
 * there.
 */
#include "recording/rec_AudioSink.h"

namespace rec
{
void AudioSink::audioDeviceIOCallback (const float* const* inputs, int numInputs, float* const*, int, int numSamples)
{
    // A callback with no input or no samples ends here, so audioSinkCallback gets at least one
    // channel and one sample.
    if (inputs == nullptr || numInputs <= 0 || numSamples <= 0)
        return;

    // The view never writes: the cast only satisfies the buffer's constructor, which
    // refers to the channels without copying or allocating.
    const juce::AudioSampleBuffer view (const_cast<float* const*> (inputs), numInputs, numSamples);
    audioSinkCallback (view);
}

void AudioSink::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                  int numOutputs, int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    audioDeviceIOCallback (inputs, numInputs, outputs, numOutputs, numSamples);
}

void AudioSink::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The argument types pick the overload taking a rate and a size, not this method again.
    audioDeviceAboutToStart (device != nullptr ? device->getCurrentSampleRate() : 44100.0,
                             device != nullptr ? device->getDefaultBufferSize() : 0);
}

void AudioSink::audioDeviceStopped()
{
    active = false;
}

void AudioSink::audioDeviceAboutToStart (double, int)
{
    active = true;
}
} // namespace rec
