#pragma once

#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace orva
{
/** Runs one root processor per device block on a fixed channel layout, whatever the
    device offers: present device inputs are packed into the first work channels
    (absent ones skipped, missing ones silent), the root works in place, and its
    channels go to the device's present outputs in order, extra outputs zeroed.

    It is attached to the device through AudioIO, which holds its real-time lock
    around every call made here from the device. The root is not owned: whoever hands
    it in keeps it alive until it has been replaced and the replacement adopted, or
    until this callback is detached.
*/
class VirtualAudioIO : public juce::AudioIODeviceCallback
{
public:
    static constexpr int defaultNumInputChannels = 8;
    static constexpr int defaultNumOutputChannels = 8;

    VirtualAudioIO (int numInputs, int numOutputs);
    ~VirtualAudioIO() override;

    /** Message thread, only while detached from AudioIO. Stores the root (or none) for
        the audio thread to adopt at its next block; when the device runs, prepares it
        first with the current rate and block size. The previous root is not released. */
    void setMainAudioProcessor (OrvaAudioProcessor* processor);

    /** Audio thread, under AudioIO's lock: adopts a pending root, runs it on the work
        buffer and copies the result out. A block longer than the size announced at start
        runs in pieces of that size, so nothing is ever allocated here. */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputs,
                                           float* const* outputChannelData, int numOutputs,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** Before it is attached (AudioIO calls it outside its lock), or under the lock at a
        device restart. Sizes the work buffer for the device's block size and prepares
        the current and the pending root. A null device is ignored. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    /** Under AudioIO's lock. Releases the current root; a pending one is left alone. */
    void audioDeviceStopped() override;

private:
    void processPiece (const float* const* inputChannelData, int numInputs, float* const* outputChannelData,
                       int numOutputs, int start, int numSamples);

    juce::AudioSampleBuffer workBuffer;
    int maxBlockSize = 0;
    int numInputChannels;
    int numOutputChannels;
    std::atomic<bool> prepared { false };
    int blockSize = 0;
    double sampleRate = 0.0;
    // Touched by the audio thread during blocks, otherwise only under AudioIO's lock.
    OrvaAudioProcessor* currentProcessor = nullptr;
    // Written by the message thread with one store, read by the audio thread at block start.
    std::atomic<OrvaAudioProcessor*> pendingProcessor { nullptr };
    // Kept empty: the graph takes no MIDI, and a member costs no allocation per block.
    juce::MidiBuffer midiBuffer;

    JUCE_DECLARE_NON_COPYABLE (VirtualAudioIO)
};
} // namespace orva
