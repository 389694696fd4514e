#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** 10 raised to dB / 20. */
double dB2Linear (double dB);

/** 20 × log10 (gain) for a positive gain; -200 for zero and negative gains, so that
    silence has a finite level for meters and faders. A NaN gain gives NaN. */
double linear2dB (double gain);

/** Reverses, on every channel, the order of the samples startSample to
    startSample + numSamples - 1 in place: a reversing stage turns a forward read into
    a backward one with it. Nothing happens for fewer than two samples.
    Audio thread. */
void reverse (juce::AudioSampleBuffer& buffer, int startSample, int numSamples);
} // namespace orva
