/*
 * Converts between decibels and linear gain, and reverses a range of samples in place on every
 * channel of a buffer.
 */
#include "orva/core/audio/orva_AudioSourceHelpers.h"

#include <algorithm>
#include <cmath>

namespace orva
{
double dB2Linear (double dB)
{
    return std::pow (10.0, dB / 20.0);
}

double linear2dB (double gain)
{
    if (gain > 0.0)
        return 20.0 * std::log10 (gain);
    // Both comparisons are false for NaN, so it falls through to the last return.
    if (gain <= 0.0)
        return -200.0;
    return gain; // NaN
}

void reverse (juce::AudioSampleBuffer& buffer, int startSample, int numSamples)
{
    if (numSamples < 2 || buffer.getNumChannels() == 0)
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel, startSample);
        std::reverse (samples, samples + numSamples);
    }
}
} // namespace orva
