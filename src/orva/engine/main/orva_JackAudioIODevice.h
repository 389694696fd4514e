#pragma once

#include "orva/engine/main/orva_JackLibrary.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orva
{
/** A JACK client named "Tarsk" with one port per channel of a JACK client ("system"):
    in_N reads that client's output N, out_N feeds its input N. Rate and block size are
    the server's; the active channels are the ports connected.

    Closing is safe against libjack's way of stopping a client: jack_deactivate and
    jack_client_close end the client's threads by asynchronous cancellation, and a
    thread caught inside a C++ frame with cleanups makes the runtime call terminate (or
    leaves a lock held). So every callback from libjack runs in a frame with no cleanups
    that counts itself inside; once closing is flagged they return before entering any
    other C++ code, and close() waits until none is inside before libjack cancels. */
class JackAudioIODevice : public juce::AudioIODevice,
                          private juce::AsyncUpdater
{
public:
    /** Message thread. notifyChannelsChanged runs on the message thread whenever the
        active channels change. */
    JackAudioIODevice (const JackLibrary& jack, const juce::String& inputName, const juce::String& outputName,
                       std::function<void()> notifyChannelsChanged);
    ~JackAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;
    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override { return 32; }

    /** Rate and block size are the server's and ignored. Connects the chosen channels
        (counted among the named client's ports) and reads back which are connected. */
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    /** Stops the callback, silences the process callback, waits until no callback from
        libjack is inside our code, then deactivates the client. */
    void close() override;
    bool isOpen() override { return deviceIsOpen; }

    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }

    juce::String getLastError() override { return lastError; }
    int getXRunCount() const noexcept override { return xruns.load (std::memory_order_relaxed); }

    juce::BigInteger getActiveOutputChannels() const override { return activeOutputChannels; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputChannels; }

    /** The largest total latency among our ports. */
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;

    const juce::String inputName, outputName;

    /** The JACK client name our ports are listed under. */
    static constexpr const char* clientName = "Tarsk";

private:
    /** Whether the client can be asked anything: it exists and its server has not gone. */
    bool hasClient() const { return client != nullptr && ! serverGone.load(); }
    juce::StringArray getChannelNames (const juce::String& clientName, bool forInput) const;
    int getLargestLatency (const std::vector<jack_port_t*>& ports);
    void connectChannels (const juce::String& clientName, const juce::BigInteger& channels, bool forInput);
    /** Waits until no libjack callback is inside our code; closing must be set. */
    void waitForCallbacksToLeave() const;

    // libjack's threads. Each counts itself inside and checks `closing`, in a frame with
    // no cleanups: only trivially destructible locals, and no other C++ code entered
    // once closing.
    static int processCallback (jack_nframes_t numFrames, void* arg);
    static void portConnectCallback (jack_port_id_t, jack_port_id_t, int, void* arg);
    static int xrunCallback (void* arg);
    static void shutdownCallback (jack_status_t, const char*, void* arg);

    /** Process thread, no cleanups: zeroes our output ports. */
    void silenceOutputs (jack_nframes_t numFrames);
    /** Process thread: hands the active ports' buffers to the callback under its lock.
        Never inlined into the callbacks, whose frames would then have cleanups. */
    [[gnu::noinline]] void process (int numSamples);
    /** libjack's notification thread: asks the message thread to act. */
    [[gnu::noinline]] void postUpdate();

    void handleAsyncUpdate() override;
    /** Message thread: reads which ports are connected; on a change restarts the
        callback on the new channels and tells the type's listeners. */
    void updateActivePorts();
    /** Message thread, after the server went: stops the callback and lets the client go. */
    void releaseDeadClient();

    const JackLibrary& jack;
    jack_client_t* client = nullptr;
    bool deviceIsOpen = false;
    juce::String lastError;

    juce::AudioIODeviceCallback* callback = nullptr;
    juce::CriticalSection callbackLock;

    // Filled once, in the constructor; the process thread reads them as plain arrays.
    std::vector<jack_port_t*> inputPorts, outputPorts;
    jack_port_t* const* outputPortList = nullptr;
    int numOutputPorts = 0;
    std::unique_ptr<std::atomic<bool>[]> inputIsActive, outputIsActive;
    std::vector<const float*> inputBuffers;
    std::vector<float*> outputBuffers;

    // Message thread only.
    juce::BigInteger activeInputChannels, activeOutputChannels;

    // Set from the start of close() until the next open; read by every libjack callback.
    std::atomic<bool> closing { true };
    // Whether libjack's process thread is inside our code, and how many of its
    // notification callbacks are. Deactivation cancels the process thread, the client's
    // close the notification thread, which no later close waits for.
    std::atomic<bool> processInside { false };
    std::atomic<int> notificationsInside { 0 };
    std::atomic<bool> serverGone { false };
    std::atomic<bool> portsChanged { false };
    std::atomic<int> xruns { 0 };

    std::function<void()> notifyChannelsChanged;

    JUCE_DECLARE_NON_COPYABLE (JackAudioIODevice)
};
} // namespace orva
