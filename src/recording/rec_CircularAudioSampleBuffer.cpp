#include "recording/rec_CircularAudioSampleBuffer.h"

namespace rec
{
CircularAudioSampleBuffer::CircularAudioSampleBuffer (int numChannels, int capacity)
    : storage (std::max (0, numChannels), std::max (0, capacity) + 1)
{
    storage.clear();
}

bool CircularAudioSampleBuffer::push (const juce::AudioSampleBuffer& source, int sourceStart, int numSamples)
{
    const juce::ScopedLock sl (writeLock);
    const auto length = storage.getNumSamples();

    if (numSamples < 0 || heldSamples.load() + numSamples > length)
        return false;

    if (writePosition >= length)
        writePosition = 0;

    const auto first = std::min (numSamples, length - writePosition);
    const auto channels = std::min (storage.getNumChannels(), source.getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        storage.copyFrom (c, writePosition, source, c, sourceStart, first);

        if (first < numSamples)
            storage.copyFrom (c, 0, source, c, sourceStart + first, numSamples - first);
    }

    const auto end = writePosition + numSamples;
    writePosition = end == length ? length : end % length;

    const juce::ScopedLock counted (countLock);
    heldSamples += numSamples;
    return true;
}

bool CircularAudioSampleBuffer::pull (juce::AudioSampleBuffer& destination, int offset, int numSamples)
{
    const juce::ScopedLock sl (readLock);
    const auto length = storage.getNumSamples();

    if (numSamples < 0 || heldSamples.load() < numSamples)
        return false;

    destination.setSize (storage.getNumChannels(), numSamples, false, false, true);

    const auto start = (readPosition + offset) % length;
    const auto first = std::min (numSamples, length - start);

    for (int c = 0; c < storage.getNumChannels(); ++c)
    {
        destination.copyFrom (c, 0, storage, c, start, first);

        if (first < numSamples)
            destination.copyFrom (c, first, storage, c, 0, numSamples - first);
    }

    const auto end = readPosition + offset + numSamples;
    readPosition = end > length ? end % length : end;

    const juce::ScopedLock counted (countLock);
    heldSamples -= numSamples;
    return true;
}

void CircularAudioSampleBuffer::clear()
{
    {
        const juce::ScopedLock sl (writeLock);
        writePosition = 0;
    }
    {
        const juce::ScopedLock sl (readLock);
        readPosition = 0;
    }

    const juce::ScopedLock counted (countLock);
    heldSamples = 0;
}

// The held count rather than the positions: a buffer holding the whole storage length
// has both positions equal too, and is full, not empty.
bool CircularAudioSampleBuffer::isEmpty() const { return heldSamples.load() == 0; }
bool CircularAudioSampleBuffer::isFull() const { return heldSamples.load() >= storage.getNumSamples(); }

void CircularAudioSampleBuffer::setChannels (int numChannels)
{
    storage.setSize (std::max (0, numChannels), storage.getNumSamples());
    storage.clear();
}

int CircularAudioSampleBuffer::getNumChannels() const { return storage.getNumChannels(); }
int CircularAudioSampleBuffer::getNumSamples() const { return heldSamples.load(); }
int CircularAudioSampleBuffer::getCapacity() const { return storage.getNumSamples(); }

float CircularAudioSampleBuffer::getFilling() const
{
    return (float) heldSamples.load() / (float) storage.getNumSamples();
}

int CircularAudioSampleBuffer::size() const
{
    return heldSamples.load();
}

void CircularAudioSampleBuffer::copyTo (juce::AudioSampleBuffer& destination, int destinationStart, int storageStart,
                                        int numSamples) const
{
    for (int c = 0; c < std::min (storage.getNumChannels(), destination.getNumChannels()); ++c)
        destination.copyFrom (c, destinationStart, storage, c, storageStart, numSamples);
}

void CircularAudioSampleBuffer::copyFrom (const juce::AudioSampleBuffer& source, int storageStart, int sourceStart,
                                          int numSamples)
{
    for (int c = 0; c < std::min (storage.getNumChannels(), source.getNumChannels()); ++c)
        storage.copyFrom (c, storageStart, source, c, sourceStart, numSamples);
}
} // namespace rec
