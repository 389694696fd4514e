/*
 * Keeps the newest frames in a ring where writeIndex is the next slot to fill, and finds older
 * ones by counting back from it. push and copyTo split a run that crosses the ring's end into two
 * copies. filled limits how far back the contents count, so the past can be dropped without
 * touching the samples.
 */
#include "orva/core/audio/orva_FrameHistory.h"

namespace orva
{
void FrameHistory::setSize (int numChannels, int capacityInFrames)
{
    ring.setSize (juce::jmax (1, numChannels), juce::jmax (1, capacityInFrames));
    // A write index left from a larger ring could lie beyond the new end, so it is reset together
    // with the contents.
    clear();
}

void FrameHistory::clear()
{
    ring.clear();
    writeIndex = 0;
    filled = 0;
}

void FrameHistory::push (const juce::AudioBuffer<float>& source, int startSample, int numFrames)
{
    const int capacity = ring.getNumSamples();
    const int channels = juce::jmin (ring.getNumChannels(), source.getNumChannels());
    // A ring that was not sized yet has capacity 0, which would divide by zero in the remainder
    // below.
    if (numFrames <= 0 || capacity <= 0)
        return;

    // Only the newest capacity frames can be kept.
    if (numFrames > capacity)
    {
        startSample += numFrames - capacity;
        numFrames = capacity;
    }

    // With capacity 8 and writeIndex 6, 5 frames go to slots 6 and 7, then 0 to 2, and writeIndex
    // becomes 3.
    const int first = juce::jmin (numFrames, capacity - writeIndex);
    for (int channel = 0; channel < channels; ++channel)
    {
        ring.copyFrom (channel, writeIndex, source, channel, startSample, first);
        if (numFrames > first)
            ring.copyFrom (channel, 0, source, channel, startSample + first, numFrames - first);
    }
    writeIndex = (writeIndex + numFrames) % capacity;
    filled = juce::jmin (capacity, filled + numFrames);
}

void FrameHistory::copyTo (juce::AudioBuffer<float>& dest, int destStart, int framesBack, int numFrames) const
{
    const int capacity = ring.getNumSamples();
    const int channels = juce::jmin (ring.getNumChannels(), dest.getNumChannels());
    numFrames = juce::jmin (numFrames, framesBack, capacity);
    // A start older than the ring can hold leaves dest as it was, not silent.
    if (numFrames <= 0 || framesBack > capacity)
        return;

    // Frames from before what was pushed (or forgotten) are silence.
    const int silent = juce::jlimit (0, numFrames, framesBack - filled);
    // With filled 3, framesBack 5 and 4 frames wanted, 2 frames are cleared and the other 2 are
    // read from 3 frames back.
    if (silent > 0)
        for (int channel = 0; channel < channels; ++channel)
            dest.clear (channel, destStart, silent);
    destStart += silent;
    framesBack -= silent;
    numFrames -= silent;
    if (numFrames <= 0)
        return;

    // The remainder of a negative number is negative in C++, hence the added capacity: writeIndex
    // 1 and framesBack 3 in a ring of 8 give -2, then 6.
    const int readIndex = ((writeIndex - framesBack) % capacity + capacity) % capacity;
    const int first = juce::jmin (numFrames, capacity - readIndex);
    for (int channel = 0; channel < channels; ++channel)
    {
        dest.copyFrom (channel, destStart, ring, channel, readIndex, first);
        if (numFrames > first)
            dest.copyFrom (channel, destStart + first, ring, channel, 0, numFrames - first);
    }
}
} // namespace orva
