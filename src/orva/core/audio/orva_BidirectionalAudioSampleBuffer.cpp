/*
 * Keeps a window of audio in a ring that can grow and shrink at both ends, so it can follow
 * playback in either direction. A write range takes new samples and a read range is what read,
 * readSample and getRMSLevel start from; commitNewSamples makes the two equal. The usual order is
 * to make room at one end, write there, then commit. The write methods do not check for room, and
 * dropping samples moves both ranges at once.
 */
#include "orva/core/audio/orva_BidirectionalAudioSampleBuffer.h"

#include <cmath>
#include <cstdlib>

namespace orva
{
namespace
{
// Integer division truncates towards zero, so a negative value with a remainder needs one less:
// -50 / 1001 is 0, but the floor is -1. The divisor must be positive.
int floorDivide (int value, int divisor)
{
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}
} // namespace

// The extra slot keeps start and end apart when capacity samples are held, since equal indexes
// mean an empty ring after reset.
BidirectionalAudioSampleBuffer::BidirectionalAudioSampleBuffer (int numChannels, int capacity)
    : storage (numChannels, capacity + 1), size (capacity + 1)
{
    takeChannelPointers();
    clear();
}

void BidirectionalAudioSampleBuffer::takeChannelPointers()
{
    writerView.setDataToReferTo (storage.getArrayOfWritePointers(), storage.getNumChannels(), storage.getNumSamples());
}

void BidirectionalAudioSampleBuffer::setSize (int numChannels, int capacity, bool keepExistingContent,
                                              bool clearExtraSpace, bool avoidReallocating)
{
    storage.setSize (numChannels, capacity + 1, keepExistingContent, clearExtraSpace, avoidReallocating);
    size = capacity + 1;
    // Resizing may move the sample memory, so the view must be pointed at it again before clear
    // writes through it.
    takeChannelPointers();
    clear();
}

void BidirectionalAudioSampleBuffer::clear()
{
    reset();
    // Through the view: the storage's own flag stays as it was, so nothing reads it.
    writerView.clear();
}

void BidirectionalAudioSampleBuffer::reset()
{
    readStart = readEnd = writeStart = writeEnd = 0;
}

// Until this call, freshly written samples lie outside the read range.
void BidirectionalAudioSampleBuffer::commitNewSamples()
{
    readStart = writeStart;
    readEnd = writeEnd;
}

int BidirectionalAudioSampleBuffer::makeRoomAtBack (int n)
{
    const int excess = n - writableSamples();
    if (excess <= 0)
        return 0;
    // Room at the back is made by dropping samples at the front. With 100 slots writable, a
    // request for 300 drops 200 and returns 200.
    writeStart = readStart = wrap (writeStart + excess);
    return excess;
}

int BidirectionalAudioSampleBuffer::makeRoomAtFront (int n)
{
    const int excess = n - writableSamples();
    if (excess <= 0)
        return 0;
    writeEnd = readEnd = wrap (writeEnd - excess);
    return excess;
}

int BidirectionalAudioSampleBuffer::discardAtFront (int n)
{
    const int moved = writeStart + n;
    writeStart = readStart = wrap (moved);
    // The result counts how often the start passed the ring's end. With size 1001, start 900 and n
    // 200, moved is 1100 and the result is 1.
    return std::abs (floorDivide (moved, size));
}

int BidirectionalAudioSampleBuffer::discardAtBack (int n)
{
    const int moved = writeEnd - n;
    writeEnd = readEnd = wrap (moved);
    // Here moved can be negative: an end of 50 less 100 gives -50, which the floor counts as one
    // crossing where plain division would give 0.
    return std::abs (floorDivide (moved, size));
}

void BidirectionalAudioSampleBuffer::writeAtBack (const juce::AudioSampleBuffer& source, int sourceStart, int n)
{
    // A write that crosses the ring's end is split. With size 1001 and writeEnd 901, 200 samples
    // go as 100 into slots 901 to 1000 and 100 from slot 0.
    const int first = juce::jmin (n, size - writeEnd);
    readFromBufferRange (writeEnd, source, sourceStart, first);
    if (n > first)
        readFromBufferRange (0, source, sourceStart + first, n - first);
    writeEnd = wrap (writeEnd + n);
}

void BidirectionalAudioSampleBuffer::writeAtFront (const juce::AudioSampleBuffer& source, int sourceStart, int n)
{
    // The start moves back first and the samples then go in forward order, so the block ends right
    // where the old front began.
    writeStart = wrap (writeStart - n);
    const int first = juce::jmin (n, size - writeStart);
    readFromBufferRange (writeStart, source, sourceStart, first);
    if (n > first)
        readFromBufferRange (0, source, sourceStart + first, n - first);
}

void BidirectionalAudioSampleBuffer::writeAtBack (juce::PositionableAudioSource& source, juce::int64 position, int n)
{
    const int first = juce::jmin (n, size - writeEnd);
    readFromPositionableAudioSourceRange (writeEnd, source, position, first);
    if (n > first)
        readFromPositionableAudioSourceRange (0, source, position + first, n - first);
    writeEnd = wrap (writeEnd + n);
}

void BidirectionalAudioSampleBuffer::writeAtFront (juce::PositionableAudioSource& source, juce::int64 position, int n)
{
    writeStart = wrap (writeStart - n);
    const int first = juce::jmin (n, size - writeStart);
    readFromPositionableAudioSourceRange (writeStart, source, position, first);
    if (n > first)
        readFromPositionableAudioSourceRange (0, source, position + first, n - first);
}

void BidirectionalAudioSampleBuffer::read (int offset, int n, juce::AudioSampleBuffer& dest, int destStart) const
{
    if (n <= 0)
        return;
    // The offset counts from the start of the read range. Neither it nor n is checked against the
    // samples held, and reading consumes nothing.
    const int start = wrap (readStart + offset);
    const int first = juce::jmin (n, size - start);
    writeToBufferRange (start, first, dest, destStart);
    if (n > first)
        writeToBufferRange (0, n - first, dest, destStart + first);
}

float BidirectionalAudioSampleBuffer::readSample (int offset, int channel) const
{
    return storage.getSample (channel, wrap (readStart + offset));
}

float BidirectionalAudioSampleBuffer::getRMSLevel (int channel, int offset, int count) const
{
    if (count <= 0 || channel < 0 || channel >= storage.getNumChannels())
        return 0.0f;

    const int start = wrap (readStart + offset);
    const int first = juce::jmin (count, size - start);
    const auto* samples = storage.getReadPointer (channel);

    double sum = 0.0;
    for (int i = 0; i < first; ++i)
        sum += (double) samples[start + i] * samples[start + i];
    // This loop covers the part that wrapped to slot 0 and does not run if the range fits before
    // the ring's end.
    for (int i = 0; i < count - first; ++i)
        sum += (double) samples[i] * samples[i];

    return (float) std::sqrt (sum / count);
}

void BidirectionalAudioSampleBuffer::readFromBufferRange (int index, const juce::AudioSampleBuffer& source,
                                                          int sourceStart, int n)
{
    if (n <= 0)
        return;
    // Channels that just one of the two buffers has are left as they are.
    const int channels = juce::jmin (storage.getNumChannels(), source.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
        writerView.copyFrom (channel, index, source, channel, sourceStart, n);
}

void BidirectionalAudioSampleBuffer::writeToBufferRange (int index, int n, juce::AudioSampleBuffer& dest,
                                                         int destStart) const
{
    if (n <= 0)
        return;
    const int channels = juce::jmin (storage.getNumChannels(), dest.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
        dest.copyFrom (channel, destStart, storage.getReadPointer (channel, index), n);
}

void BidirectionalAudioSampleBuffer::readFromPositionableAudioSourceRange (int index,
                                                                          juce::PositionableAudioSource& source,
                                                                          juce::int64 position, int n)
{
    if (n <= 0)
        return;
    // A source already at the position is not asked to seek, so consecutive blocks can run on
    // without one.
    if (source.getNextReadPosition() != position)
        source.setNextReadPosition (position);
    // The source renders straight into the ring's memory through the view, with no buffer in
    // between.
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&writerView, index, n));
}
} // namespace orva
