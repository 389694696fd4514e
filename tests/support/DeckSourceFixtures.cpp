/*
 * Generates signals whose content is known in advance and measures what a processing stage made of
 * them. The ramp writes each track position into the sample itself, so rampPosition can recover it
 * from the output. The sine suits stages that alter samples, where estimateFrequency or
 * dominantFrequency reads the pitch back. Both sources advance their own position by the block
 * size after filling it.
 */
#include "support/DeckSourceFixtures.h"

#include <vector>

#include <cmath>

namespace decktest
{
float rampValue (juce::int64 position, int channel)
{
    // A float holds whole numbers exactly up to 16777216 (2^24); beyond that, neighbouring
    // positions begin to share a value.
    const auto value = (float) (position + 1);
    return channel == 1 ? -value : value;
}

juce::int64 rampPosition (float sample)
{
    // Rounding absorbs small processing errors: -4.9 on channel 1 becomes 5 and gives position 4.
    return sample == 0.0f ? -1 : (juce::int64) std::lround (std::abs (sample)) - 1;
}

void RampSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // Logged before the position advances, so an entry holds where the read began.
    if (logReads)
        reads.push_back ({ position, info.numSamples });

    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
    {
        auto* out = info.buffer->getWritePointer (channel, info.startSample);
        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto p = position + i;
            // With length 10 and position 8, a block of 4 holds 9, 10, 0, 0 on channel 0, and the
            // position moves on to 12.
            out[i] = (p >= 0 && p < length) ? rampValue (p, channel) : 0.0f;
        }
    }
    position += info.numSamples;
}

void SineSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    ++calls;
    for (int i = 0; i < info.numSamples; ++i)
    {
        // The phase comes from the total frame count, so the wave continues smoothly from block to
        // block. A negative length means it never ends.
        const auto n = framesPulled + i;
        const float value = (length >= 0 && n >= length)
                                ? 0.0f
                                : amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) n / sampleRate);
        for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
            info.buffer->setSample (channel, info.startSample + i, value);
    }
    framesPulled += info.numSamples;
}

double estimateFrequency (const float* samples, int numSamples, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = 1; i < numSamples; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            // Samples -1 at index 10 and 3 at index 11 cross zero at 10 + 0.25.
            const double where = (i - 1) + samples[i - 1] / (double) (samples[i - 1] - samples[i]);
            if (first < 0.0)
                first = where;
            else
                ++crossings;
            last = where;
        }
    }
    if (crossings < 1)
        return 0.0;
    // The first crossing only opens the span, so crossings counts whole periods: 2 periods over
    // 200 samples at 44100 Hz give 441 Hz.
    return crossings * sampleRate / (last - first);
}

double dominantFrequency (const float* samples, int numSamples, double sampleRate, double low, double high)
{
    // The Hann window fades both ends to keep a tone's energy from spreading to distant
    // frequencies.
    std::vector<double> windowed ((size_t) juce::jmax (0, numSamples));
    for (int i = 0; i < numSamples; ++i)
        windowed[(size_t) i] = samples[i] * (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / numSamples));

    double best = low, bestPower = -1.0;
    for (double frequency = low; frequency <= high; frequency += 0.5)
    {
        // Goertzel: the power of one frequency.
        const double coefficient = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
        double previous = 0.0, beforePrevious = 0.0;
        for (double x : windowed)
        {
            const double current = x + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        // Starting from -1 lets the first probe win even on silence, so silent or empty input
        // returns low; ties keep the lower frequency.
        if (power > bestPower)
        {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

double rms (const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

float peak (const float* samples, int numSamples)
{
    float result = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        result = std::max (result, std::abs (samples[i]));
    return result;
}

juce::AudioBuffer<float> filledBuffer (int numSamples, float value, int numChannels)
{
    // The buffer's memory starts uninitialised, so each channel has to be filled.
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);
    return buffer;
}
} // namespace decktest
