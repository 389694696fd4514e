/*
 * Passes samples from a writer to a reader through fixed storage, splitting a copy in two where it
 * crosses the end. push moves only the write position and pull only the read position; the atomic
 * held count is what they share, and it decides whether a request fits. A refused request changes
 * nothing.
 */
#include "recording/rec_CircularAudioSampleBuffer.h"

namespace rec
{
CircularAudioSampleBuffer::CircularAudioSampleBuffer (int numChannels, int capacity)
    : storage (std::max (0, numChannels), std::max (0, capacity) + 1)
{
    storage.clear();
    takeChannelPointers();
}

void CircularAudioSampleBuffer::takeChannelPointers()
{
    // The pointers are valid only until the storage is resized, so each resize must be followed by
    // this call.
    channelPointers.assign (storage.getArrayOfWritePointers(), storage.getArrayOfWritePointers() + storage.getNumChannels());
}

bool CircularAudioSampleBuffer::push (const juce::AudioSampleBuffer& source, int sourceStart, int numSamples)
{
    const auto length = storage.getNumSamples();

    // The acquire pairs with the release in pull: the reader has finished with the space before it
    // is written over. All of the storage may be filled, including the extra sample.
    if (numSamples < 0 || heldSamples.load (std::memory_order_acquire) + numSamples > length)
        return false;

    if (writePosition >= length)
        writePosition = 0;

    // With length 8, write position 6 and 5 samples, 2 go to the end and 3 to the start, and the
    // position becomes 11 % 8 = 3.
    const auto first = std::min (numSamples, length - writePosition);
    const auto channels = std::min (storage.getNumChannels(), source.getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        const auto* input = source.getReadPointer (c, sourceStart);
        juce::FloatVectorOperations::copy (channelPointers[(size_t) c] + writePosition, input, first);

        if (first < numSamples)
            juce::FloatVectorOperations::copy (channelPointers[(size_t) c], input + first, numSamples - first);
    }

    const auto end = writePosition + numSamples;
    // An end exactly at the length is kept as it is; the next push turns it into 0.
    writePosition = end == length ? length : end % length;

    // This must follow the copies, or the reader could take samples that are not written yet.
    heldSamples.fetch_add (numSamples, std::memory_order_release);
    return true;
}

bool CircularAudioSampleBuffer::pull (juce::AudioSampleBuffer& destination, int offset, int numSamples)
{
    const auto length = storage.getNumSamples();

    if (numSamples < 0 || heldSamples.load (std::memory_order_acquire) < numSamples)
        return false;

    // The last argument keeps the allocated memory when the size shrinks, so a shorter last block
    // does not reallocate.
    destination.setSize (storage.getNumChannels(), numSamples, false, false, true);

    // The remainder also turns a read position equal to the length into 0.
    const auto start = (readPosition + offset) % length;
    const auto first = std::min (numSamples, length - start);

    for (int c = 0; c < storage.getNumChannels(); ++c)
    {
        const float* held = channelPointers[(size_t) c];
        destination.copyFrom (c, 0, held + start, first);

        if (first < numSamples)
            destination.copyFrom (c, first, held, numSamples - first);
    }

    const auto end = readPosition + offset + numSamples;
    readPosition = end > length ? end % length : end;

    // Gives the space back only after the copies, since the writer may fill it at once.
    heldSamples.fetch_sub (numSamples, std::memory_order_release);
    return true;
}

void CircularAudioSampleBuffer::clear()
{
    // The old samples stay in the storage, but with a held count of 0 pull cannot reach them.
    writePosition = 0;
    readPosition = 0;
    heldSamples = 0;
}

// The held count rather than the positions: a buffer holding the whole storage length
// has both positions equal too, and is full, not empty.
bool CircularAudioSampleBuffer::isEmpty() const { return heldSamples.load() == 0; }
// A buffer constructed with capacity 7 is full at 8 samples, the storage length that getCapacity
// also gives.
bool CircularAudioSampleBuffer::isFull() const { return heldSamples.load() >= storage.getNumSamples(); }

void CircularAudioSampleBuffer::setChannels (int numChannels)
{
    storage.setSize (std::max (0, numChannels), storage.getNumSamples());
    storage.clear();
    takeChannelPointers();
}

int CircularAudioSampleBuffer::getNumChannels() const { return storage.getNumChannels(); }
int CircularAudioSampleBuffer::getNumSamples() const { return heldSamples.load(); }
int CircularAudioSampleBuffer::getCapacity() const { return storage.getNumSamples(); }

float CircularAudioSampleBuffer::getFilling() const
{
    // The constructor makes the length at least 1, so this cannot divide by zero.
    return (float) heldSamples.load() / (float) storage.getNumSamples();
}

int CircularAudioSampleBuffer::size() const
{
    return heldSamples.load();
}

// The caller must keep both ranges inside their buffers. Channels that only one side has are left
// out.
void CircularAudioSampleBuffer::copyTo (juce::AudioSampleBuffer& destination, int destinationStart, int storageStart,
                                        int numSamples) const
{
    for (int c = 0; c < std::min (storage.getNumChannels(), destination.getNumChannels()); ++c)
        destination.copyFrom (c, destinationStart, channelPointers[(size_t) c] + storageStart, numSamples);
}

void CircularAudioSampleBuffer::copyFrom (const juce::AudioSampleBuffer& source, int storageStart, int sourceStart,
                                          int numSamples)
{
    for (int c = 0; c < std::min (storage.getNumChannels(), source.getNumChannels()); ++c)
        juce::FloatVectorOperations::copy (channelPointers[(size_t) c] + storageStart, source.getReadPointer (c, sourceStart), numSamples);
}
} // namespace rec
