#pragma once

#include "orva/engine/main/orva_AudioDeviceManager.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_Refresher.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace orva
{
class AudioDeviceChoice;

/** The process-wide owner of the audio device manager and the one callback the device
    drives.

    For every device block it holds its real-time critical section and hands the block
    to the one attached callback (the session's VirtualAudioIO), or writes silence when
    none is attached. Code on other threads that must not overlap a block takes the same
    section through AudioIO::Lock. Created on first use, which opens the default device
    with no inputs and two outputs; deleted once, at shutdown, through deleteInstance.
*/
class AudioIO : public juce::AudioIODeviceCallback,
                private RefreshCallback
{
public:
    /** The owner, created on the first call (message thread). Null after deleteInstance
        and during the owner's own construction: it is built at most once per process. */
    static AudioIO* getInstance();
    /** Any thread: the owner if it exists, never making one. */
    static AudioIO* getInstanceIfMade() noexcept;
    /** Deletes the owner, closing the device. Called once, at the end of shutdown. */
    static void deleteInstance();

    ~AudioIO() override;

    juce::AudioDeviceManager& getAudioDeviceManager() { return *deviceManager; }

    /** The device manager's error text from opening the default device at creation;
        empty when it opened one, or when there was none to open. The owner receives the
        blocks of any device opened later either way. */
    const juce::String& getDeviceOpenError() const { return deviceOpenError; }

    /** Message thread: attaches the callback that receives the blocks (null detaches).
        A running device is announced to the new callback outside the lock, so blocks go
        on meanwhile; the callbacks are swapped under the lock, and the replaced one is
        stopped once no block reaches it. */
    void setOtherAudioIODeviceCallback (juce::AudioIODeviceCallback* callback);

    /** The running device, or null between a stop and the next start. */
    juce::AudioIODevice* getCurrentDevice() const { return currentDevice.load(); }

    /** Milliseconds of audio processed so far: each block adds its length at the rate
        of the device that runs it. Readable from any thread. */
    double getMillisecondCounter() const { return millisecondCounter.load (std::memory_order_relaxed); }

    /** The section held for every whole block; AudioIO::Lock takes it. */
    const RealTimeCriticalSection& getLock() const { return lock; }

    Refresher& getRefresher() { return refresher; }

    /** Message thread. When the recording control neither records, nor waits to start,
        nor holds a paused recording:
        selects all eight tapped channels, gives the recorder the device's rate, starts
        its tap with the running device and starts the recording, and returns true;
        without a running device it starts nothing and returns false.
        Otherwise it stops the recording as stopRecording does and returns true. */
    bool startRecording();

    /** Message thread: refused (false) while recording; otherwise writes out the files of
        recorder stream index (all for -1) and returns true. */
    bool flushOutputStream (int index);

    static constexpr int maxNumInputChannels = 4;
    static constexpr int maxNumOutputChannels = 6;

    /** Message thread, first run: the preferred-device queries. A device is available
        when its type lists its name exactly and a throw-away instance opens with the
        choice's settings; selecting opens it on the manager (its type first: the
        manager looks for a name only in the current type). Each answers true only with
        a device open. */
    bool isDeviceAvailable (const AudioDeviceChoice& choice);
    bool tryOpeningDevice (const AudioDeviceChoice& choice);
    bool selectDevice (const AudioDeviceChoice& choice);
    bool selectDefaultDevice();

    /** Says, without waiting for an answer, that no output device was found (only in a
        running application). */
    static void showNoDeviceMessage();

    /** Message thread. When the recording control records, waits to start or holds a
        paused recording: pauses it,
        stops its tap and stops the recording (which writes and closes its files). */
    void stopRecording();

    /** Audio thread: holds the lock for the whole block, forwards it or writes silence
        into every present output, then advances the millisecond counter. Allocates
        nothing and waits for nothing but the lock. */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    /** Under the lock: stores the device and its block length, tells the attached callback. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    /** Stops a recording that runs (on the message thread: at once, from another thread
        through a message), then, under the lock, tells the attached callback and
        forgets the device. */
    void audioDeviceStopped() override;

    /** Scoped: enters the owner's section (creating the owner on first use), so the
        code in its scope never overlaps a block. Re-entrant. It waits for a block by
        trying again, never asleep on the section, so the block never has a thread to
        wake as it ends. */
    class Lock
    {
    public:
        Lock();
        ~Lock();

    private:
        AudioIO* const owner;
        JUCE_DECLARE_NON_COPYABLE (Lock)
    };

    /** Scoped, the reverse of Lock: leaves the section on construction and enters it
        again on destruction. Only inside a Lock of the same thread. */
    class Unlock
    {
    public:
        Unlock();
        ~Unlock();

    private:
        AudioIO* const owner;
        JUCE_DECLARE_NON_COPYABLE (Unlock)
    };

private:
    AudioIO();

    void refreshCallback (const Refresher* refresher) override;

    RealTimeCriticalSection lock;
    Refresher refresher { 2000 };
    std::unique_ptr<AudioDeviceManager> deviceManager;
    juce::String deviceOpenError;
    bool receivesBlocks = false;

    // Written under the lock; the device pointer is also read by message-thread callers.
    std::atomic<juce::AudioIODevice*> currentDevice { nullptr };
    juce::AudioIODeviceCallback* otherCallback = nullptr;
    double sampleRate = 0.0;
    // Read before the lock is taken, hence atomic.
    std::atomic<double> blockDuration { 0.0 };
    std::atomic<double> millisecondCounter { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (AudioIO)
};
} // namespace orva
