/*
 * Keeps one reference sample each for channels 0 and 1 and draws a line from it across a block
 * that would otherwise start with a jump. process only reads the references, so keepLastSamples or
 * setRefValue must have stored the previous block's end before it runs.
 */
#include "orva/core/audio/orva_FadeInBufferDecrackler.h"

namespace orva
{
void FadeInBufferDecrackler::process (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    if (info.buffer == nullptr || n <= 0)
        return;

    for (int channel = 0; channel < juce::jmin (2, info.buffer->getNumChannels()); ++channel)
    {
        auto* x = info.buffer->getWritePointer (channel, info.startSample);
        const float last = channel == 0 ? lastLeft : lastRight;
        // Taken before any sample is overwritten, since in a block of one sample x[0] is also the
        // end: from 0.2 towards 0.6 it becomes 0.4.
        const float step = (x[n - 1] - last) / (float) (n + 1);

        x[0] = last + step;
        for (int i = 1; i <= n - 2; ++i)
            x[i] = last + (float) (i + 1) * step;
    }
}

void FadeInBufferDecrackler::keepLastSamples (const juce::AudioSourceChannelInfo& info)
{
    if (info.buffer == nullptr || info.numSamples <= 0)
        return;
    const int lastIndex = info.startSample + info.numSamples - 1;
    for (int channel = 0; channel < juce::jmin (2, info.buffer->getNumChannels()); ++channel)
        setRefValue (info.buffer->getSample (channel, lastIndex), channel);
}

void FadeInBufferDecrackler::setRefValue (float value, int channel)
{
    if (channel == 0)
        lastLeft = value;
    else if (channel == 1)
        lastRight = value;
}
} // namespace orva
