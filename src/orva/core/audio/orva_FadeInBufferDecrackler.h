#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** Smooths the block in which the warping stage switches between its two engines:
    the block is replaced by a straight line from the previous block's last sample
    towards its own last sample, which removes the jump between the engines' outputs.
    Works on channels 0 and 1. */
class FadeInBufferDecrackler
{
public:
    /** Audio thread. */
    void process (const juce::AudioSourceChannelInfo& info);

    /** Keeps the last samples of channels 0 and 1 of the block as the next reference. Audio thread. */
    void keepLastSamples (const juce::AudioSourceChannelInfo& info);

    /** Stores the reference of channel 0 or 1; other channels are ignored. */
    void setRefValue (float value, int channel);

private:
    float lastLeft = 0.0f, lastRight = 0.0f;
};
} // namespace orva
