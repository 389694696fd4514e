#include "recording/rec_BufferingAudioSinkThread.h"

#include "recording/rec_ThreadPriority.h"

namespace rec
{
BufferingAudioSinkThread::BufferingAudioSinkThread (const juce::String& threadName, int numChannels, int capacity,
                                                    int size, int priority)
    : juce::Thread (threadName),
      circularBuffer (numChannels, capacity),
      blockBuffer (std::max (0, numChannels), std::max (1, size)),
      blockSize (std::max (1, size)),
      threadPriority (threadPriorityForLevel (priority))
{
    blockBuffer.clear();
}

BufferingAudioSinkThread::~BufferingAudioSinkThread()
{
    stopThread (-1);
}

void BufferingAudioSinkThread::setBufferedChannels (juce::BigInteger newMask)
{
    const juce::ScopedLock sl (lock);
    mask.setBuffer (nullptr);
    mask.setChannelMask (newMask);

    const auto channels = std::max (0, newMask.countNumberOfSetBits());
    blockBuffer.setSize (channels, blockSize);
    blockBuffer.clear();
    circularBuffer.setChannels (channels);
}

void BufferingAudioSinkThread::audioSinkCallback (const juce::AudioSampleBuffer& buffer)
{
    {
        const juce::ScopedLock sl (lock);
        mask.setBuffer (const_cast<juce::AudioSampleBuffer*> (&buffer));
        const auto channels = mask.getNumActiveChannels();

        if (channels > 0)
        {
            const auto numSamples = buffer.getNumSamples();
            const juce::AudioSampleBuffer selected (mask.getActiveChannels(), channels, numSamples);

            if (circularBuffer.push (selected, 0, numSamples))
                capturePosition += numSamples;
            else
                bufferedAudioSinkUnderrun();
        }

        // The view refers to the device's buffers only during this call: forget it, so
        // that nothing (a device start clearing the mask) can write through it later.
        mask.setBuffer (nullptr);
    }

    // No wake: that is a system call. The thread looks every pollIntervalMs.
}

bool BufferingAudioSinkThread::pullBlock (int numSamples)
{
    // Without the sink's lock: the circular buffer lets its one reader copy out while
    // the audio thread pushes. Its channel count, not the mask (which the audio thread
    // points at every block), says whether channels are selected: it changes only while
    // no recording runs.
    if (circularBuffer.getNumChannels() == 0 || ! circularBuffer.pull (blockBuffer, 0, numSamples))
        return false;

    blockPosition = pulledPosition;
    pulledPosition += numSamples;
    return true;
}

void BufferingAudioSinkThread::run()
{
    // The framework sets a priority only from the thread itself.
    setPriority (threadPriority);

    while (! threadShouldExit())
    {
        // Strictly more than one block, as the buffer is woken at one block held.
        if (circularBuffer.getNumSamples() > blockSize && pullBlock (blockSize))
            bufferedAudioSinkCallback (blockBuffer);
        else
            wait (pollIntervalMs);
    }
}

void BufferingAudioSinkThread::handOverRemainingAudio()
{
    jassert (! isThreadRunning());

    for (;;)
    {
        const auto held = circularBuffer.getNumSamples();

        if (held <= 0 || ! pullBlock (std::min (held, blockSize)))
            break;

        bufferedAudioSinkCallback (blockBuffer);
    }

    // The block buffer goes back to its full length for the next recording.
    const juce::ScopedLock sl (lock);
    blockBuffer.setSize (blockBuffer.getNumChannels(), blockSize, false, false, true);
}

void BufferingAudioSinkThread::audioDeviceAboutToStart (double sampleRate, int size)
{
    const juce::ScopedLock sl (lock);
    AudioSink::audioDeviceAboutToStart (sampleRate, size);
    autoStarted = false;
    blockBuffer.clear();
    circularBuffer.clear();
    mask.clear();
    capturePosition = 0;
    pulledPosition = 0;
    blockPosition = 0;
}

void BufferingAudioSinkThread::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    AudioSink::audioDeviceAboutToStart (device);
}

void BufferingAudioSinkThread::audioDeviceStopped()
{
    AudioSink::audioDeviceStopped();
}
} // namespace rec
