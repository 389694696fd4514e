#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace rec
{
/** A multi-channel ring of samples between one writer (the audio thread) and one
    reader. The storage holds capacity + 1 samples per channel; positions wrap at that
    length, and a position equal to it counts as 0.

    One writer and one reader, without a lock between them: the writer copies into the
    free part and then publishes the held count (release), the reader copies out of
    the held part and then gives it back, so neither ever waits for the other's copy.
    Both copy through raw channel pointers taken when the storage is sized, since the
    framework buffer's "is clear" flag would otherwise be shared between the threads.
    clear and setChannels only while neither side runs.
*/
class CircularAudioSampleBuffer
{
public:
    CircularAudioSampleBuffer (int numChannels, int capacity);

    /** Copies numSamples samples of every channel from sourceStart, or nothing at all
        when they would not fit. Audio thread: copies only, allocates nothing. */
    bool push (const juce::AudioSampleBuffer& source, int sourceStart, int numSamples);

    /** Takes numSamples samples per channel from the read position + offset into the
        destination (resized to this buffer's channels x numSamples); false when fewer
        are held. */
    bool pull (juce::AudioSampleBuffer& destination, int offset, int numSamples);

    void clear();
    bool isEmpty() const;
    bool isFull() const;

    /** Takes a new channel count with the same length; the content is not kept. */
    void setChannels (int numChannels);

    int getNumChannels() const;
    int getNumSamples() const; // samples held per channel
    int getCapacity() const;   // the storage length
    float getFilling() const;
    int size() const;

    /** Plain copies between the storage and another buffer: no wrap, lock or position change. */
    void copyTo (juce::AudioSampleBuffer& destination, int destinationStart, int storageStart, int numSamples) const;
    void copyFrom (const juce::AudioSampleBuffer& source, int storageStart, int sourceStart, int numSamples);

private:
    void takeChannelPointers();

    std::atomic<int> heldSamples { 0 };
    int writePosition = 0;
    int readPosition = 0;
    juce::AudioSampleBuffer storage;
    std::vector<float*> channelPointers;

    JUCE_DECLARE_NON_COPYABLE (CircularAudioSampleBuffer)
};
} // namespace rec
