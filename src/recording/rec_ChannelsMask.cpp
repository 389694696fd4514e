/*
 * Keeps a list of sample pointers in step with a buffer and a bit mask, rebuilding it when either
 * is set, so that a caller can use the selected channels as if they were a buffer of their own.
 */
#include "recording/rec_ChannelsMask.h"

namespace rec
{
void ChannelsMask::setBuffer (juce::AudioSampleBuffer* newBuffer)
{
    buffer = newBuffer;
    updateChannels();
}

void ChannelsMask::setChannelMask (const juce::BigInteger& newMask)
{
    mask = newMask;
    // Room for the set bits is taken here, so that rebuilding the list for each audio block need
    // not allocate.
    activeChannels.reserve ((size_t) std::max (0, mask.countNumberOfSetBits()));
    updateChannels();
}

void ChannelsMask::updateChannels()
{
    if (buffer == nullptr)
        return;

    activeChannels.clear();
    activeChannels.reserve ((size_t) std::max (0, mask.countNumberOfSetBits()));

    // Bits 0, 2 and 5 on a buffer of 4 channels list channels 0 and 2. The search gives -1 after
    // the last set bit.
    for (int bit = mask.findNextSetBit (0); bit >= 0 && bit < buffer->getNumChannels(); bit = mask.findNextSetBit (bit + 1))
        activeChannels.push_back (buffer->getWritePointer (bit));
}

void ChannelsMask::clear()
{
    if (buffer != nullptr)
        buffer->clear();

    updateChannels();
}

int ChannelsMask::getNumSamples() const
{
    return buffer != nullptr ? buffer->getNumSamples() : 0;
}

int ChannelsMask::getNumActiveChannels() const
{
    return (int) activeChannels.size();
}

float** ChannelsMask::getActiveChannels()
{
    return activeChannels.empty() ? nullptr : activeChannels.data();
}

const float* const* ChannelsMask::getActiveChannels() const
{
    return activeChannels.empty() ? nullptr : activeChannels.data();
}
} // namespace rec
