#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace rec
{
/** The channels of another buffer that a bit mask selects, as a list of their sample
    pointers in ascending channel order. It does not own the buffer: the list must not
    be used once the buffer is gone.

    The mask is a juce::BigInteger (the framework's bit set).
*/
class ChannelsMask
{
public:
    /** Points the mask at a buffer (or none) and rebuilds the list. Audio thread: the
        list reuses the room reserved when the mask was set. */
    void setBuffer (juce::AudioSampleBuffer* buffer);
    void setChannelMask (const juce::BigInteger& mask);

    /** Rebuilds the list from the buffer; without a buffer the list stays as it is.
        Bits at or beyond the buffer's channel count select nothing. */
    void updateChannels();

    /** Zeroes the buffer, when one is set, and rebuilds the list. */
    void clear();

    int getNumSamples() const;
    int getNumActiveChannels() const;
    float** getActiveChannels();
    const float* const* getActiveChannels() const;

    const juce::BigInteger& getChannelMask() const { return mask; }

private:
    juce::AudioSampleBuffer* buffer = nullptr;
    juce::BigInteger mask;
    std::vector<float*> activeChannels;
};
} // namespace rec
