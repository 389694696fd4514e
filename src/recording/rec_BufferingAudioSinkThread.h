#pragma once

#include "recording/rec_AudioSink.h"
#include "recording/rec_ChannelsMask.h"
#include "recording/rec_CircularAudioSampleBuffer.h"

#include <atomic>

namespace rec
{
/** A sink and a thread at once. On the audio thread it copies the channels that its
    mask selects into a circular buffer; on its own thread it takes fixed-size blocks
    out of it and hands each to bufferedAudioSinkCallback.

    Every sample taken in has a capture position: the count of samples the circular
    buffer accepted before it since the device start. A derived class learns the
    position of the block it is given from getPositionOfBlock, and the position the
    next sample taken in will have from getCapturePosition, so that it can act on
    audio in the order it was captured.
*/
class BufferingAudioSinkThread : public juce::Thread, public AudioSink
{
public:
    BufferingAudioSinkThread (const juce::String& threadName, int numChannels, int capacity, int blockSize, int priority);
    ~BufferingAudioSinkThread() override;

    /** Selects the channels to buffer. Only while neither the audio callback nor the
        thread can use the buffers (before a recording starts). */
    void setBufferedChannels (juce::BigInteger mask);

    /** Audio thread: copies the selected channels into the circular buffer and reports
        a refused callback through bufferedAudioSinkUnderrun (inside the lock). It never
        wakes the thread, which looks for a full block every pollIntervalMs. */
    void audioSinkCallback (const juce::AudioSampleBuffer& buffer) override;

    void run() override;

    /** How often the thread looks for a full block: far below the time the circular
        buffer holds, so polling loses nothing. */
    static constexpr int pollIntervalMs = 20;

    /** Empties both buffers and the auto-start flag, resets the capture positions and
        makes the sink active. */
    void audioDeviceAboutToStart (double sampleRate, int blockSize) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** Hands every sample still buffered to bufferedAudioSinkCallback, in blocks, the
        last one shorter. Only while the thread is not running (on the calling thread). */
    void handOverRemainingAudio();

    /** The thread: one block of the buffered channels. The block may be shorter than
        the block size only when handOverRemainingAudio hands over the rest. */
    virtual void bufferedAudioSinkCallback (const juce::AudioSampleBuffer& block) = 0;

    /** Audio thread, with the sink's lock held: the circular buffer refused a callback. */
    virtual void bufferedAudioSinkUnderrun() = 0;

    float getBufferFilling() const { return circularBuffer.getFilling(); }

    /** The one lock the audio thread takes here, only to publish what it buffered. */
    const juce::CriticalSection& getBufferLock() const noexcept { return lock; }
    int getBlockSize() const noexcept { return blockSize; }

    /** The capture position that the next sample taken in will have. Any thread. */
    juce::int64 getCapturePosition() const noexcept { return capturePosition.load(); }

protected:
    /** During bufferedAudioSinkCallback: the capture position of the block's first sample. */
    juce::int64 getPositionOfBlock() const noexcept { return blockPosition; }

    std::atomic<bool> autoStarted { false };

private:
    bool pullBlock (int numSamples);

    CircularAudioSampleBuffer circularBuffer;
    juce::CriticalSection lock;
    ChannelsMask mask;
    juce::AudioSampleBuffer blockBuffer;
    const int blockSize;
    const juce::Thread::Priority threadPriority;
    std::atomic<juce::int64> capturePosition { 0 };
    juce::int64 pulledPosition = 0; // capture position of the next sample pulled (sink's thread)
    juce::int64 blockPosition = 0;

    JUCE_DECLARE_NON_COPYABLE (BufferingAudioSinkThread)
};
} // namespace rec
