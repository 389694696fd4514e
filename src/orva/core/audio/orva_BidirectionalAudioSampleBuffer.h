#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** A multi-channel ring of samples that can grow at either end.

    The committed span (readStart up to readEnd) is what readers may copy; the written
    span (writeStart up to writeEnd) also holds samples written but not yet committed,
    so a writer can fill new space while a reader copies the committed samples, and
    publish them afterwards with `commitNewSamples`. One slot of the storage stays free
    so that a full ring and an empty one differ.

    The ring takes no lock; its owner guards it. Writers fill the storage through a
    view of their own and readers copy from its raw channel pointers, taken when the
    storage is sized: the framework's buffer keeps an "is clear" flag that every write
    through it sets and every copy from it reads, which would be a race between the
    writer's and the reader's threads.
*/
class BidirectionalAudioSampleBuffer
{
public:
    BidirectionalAudioSampleBuffer (int numChannels, int capacity);

    /** Resizes the storage to capacity + 1 samples per channel with the framework's flags,
        then empties the ring and clears the storage. */
    void setSize (int numChannels, int capacity, bool keepExistingContent = false,
                  bool clearExtraSpace = false, bool avoidReallocating = false);

    /** Empties the ring and clears the storage. */
    void clear();

    /** Empties the ring without touching the storage: nothing outside the committed span
        is ever read, so this is enough to start over and costs no memory traffic. */
    void reset();

    int totalSamples() const { return size - 1; }
    int getNumChannels() const { return storage.getNumChannels(); }
    int readableSamples() const { return (size + readEnd - readStart) % size; }
    int writtenSamples() const { return (size + writeEnd - writeStart) % size; }
    int writableSamples() const { return size - writtenSamples() - 1; }

    void commitNewSamples();

    /** The storage index of the first committed sample. */
    int getReadIndex() const noexcept { return readStart; }

    /** Makes room for n samples at the back by dropping samples at the front; returns how
        many were dropped. */
    int makeRoomAtBack (int n);
    /** Makes room for n samples at the front by dropping samples at the back; returns how
        many were dropped. */
    int makeRoomAtFront (int n);

    /** Drop n samples at the front or at the back; return how many times the index wrapped. */
    int discardAtFront (int n);
    int discardAtBack (int n);

    void writeAtBack (const juce::AudioSampleBuffer& source, int sourceStart, int n);
    void writeAtFront (const juce::AudioSampleBuffer& source, int sourceStart, int n);

    /** Render n samples of the source, from the given track position on, into the ring.
        The source is moved only when its position differs. */
    void writeAtBack (juce::PositionableAudioSource& source, juce::int64 position, int n);
    void writeAtFront (juce::PositionableAudioSource& source, juce::int64 position, int n);

    /** Copies n committed samples, starting offset samples after readStart, into dest. */
    void read (int offset, int n, juce::AudioSampleBuffer& dest, int destStart) const;
    float readSample (int offset, int channel) const;

    /** Root mean square of count committed samples from offset on, wrapping; 0 for a
        count of 0 or less or a channel that does not exist. */
    float getRMSLevel (int channel, int offset, int count) const;

    /** Copies in or out of the storage at an absolute ring index: no wrapping, no index change. */
    void readFromBufferRange (int index, const juce::AudioSampleBuffer& source, int sourceStart, int n);
    void writeToBufferRange (int index, int n, juce::AudioSampleBuffer& dest, int destStart) const;
    void readFromPositionableAudioSourceRange (int index, juce::PositionableAudioSource& source,
                                               juce::int64 position, int n);

private:
    int wrap (int index) const { return ((index % size) + size) % size; }
    void takeChannelPointers();

    int readStart = 0, readEnd = 0;
    int writeStart = 0, writeEnd = 0;
    juce::AudioSampleBuffer storage;
    // Refers to the storage; only writers use it.
    juce::AudioSampleBuffer writerView;
    int size = 1;
};
} // namespace orva
