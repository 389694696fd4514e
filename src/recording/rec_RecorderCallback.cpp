/*
 * Drives a recorder from audio device callbacks and keeps its own clock beside it, counting
 * samples only while the recorder is not paused. A null recorder turns the device callbacks into
 * no-ops.
 */
#include "recording/rec_RecorderCallback.h"

#include "recording/rec_RecorderThread.h"

namespace rec
{
RecorderCallback::RecorderCallback() : RecorderCallback (RecorderThread::getInstance()) {}

RecorderCallback::RecorderCallback (RecorderThread* recorderToFeed) : recorder (recorderToFeed) {}

void RecorderCallback::audioDeviceIOCallback (const float* const* inputs, int numInputs, float* const* outputs,
                                              int numOutputs, int numSamples)
{
    if (recorder == nullptr)
        return;

    // The qualified name calls the AudioSink version directly, without virtual dispatch, so an
    // override further down is not run from here.
    recorder->AudioSink::audioDeviceIOCallback (inputs, numInputs, outputs, numOutputs, numSamples);

    if (! recorder->isPaused())
        recordedSamples += numSamples;
}

void RecorderCallback::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                         int numOutputs, int numSamples,
                                                         const juce::AudioIODeviceCallbackContext&)
{
    audioDeviceIOCallback (inputs, numInputs, outputs, numOutputs, numSamples);
}

void RecorderCallback::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (recorder == nullptr)
        return;

    recorder->audioDeviceAboutToStart (device);
    // Read after the recorder has been started, so that getCurrentTime divides by the rate the
    // recorder holds from then on.
    sampleRate = recorder->getSampleRate();
    recordedSamples = 0;
}

void RecorderCallback::audioDeviceStopped()
{
    if (recorder != nullptr)
        recorder->audioDeviceStopped();
}

int RecorderCallback::getCurrentTime() const
{
    // For example 66150 samples at 44100 Hz are 1.5 seconds, which lround turns into 2.
    const auto rate = sampleRate.load();
    return rate > 0.0 ? (int) std::lround ((double) recordedSamples.load() / rate) : 0;
}
} // namespace rec
