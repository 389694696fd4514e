/*
 * Scales audio by a gain that depends on playback speed. One of three stateless curves turns the
 * speed into a target gain, and processing ramps there from the gain the previous block ended on.
 * That stored gain links successive blocks, so they must be processed in playback order. The
 * curves are file-level objects, which keeps the plain pointer to the chosen one valid.
 */
#include "orva/core/audio/scratch/orva_ScratchGain.h"

#include <cmath>

namespace orva
{
namespace
{
const ScratchGain::PhonoSpeedGainFunction phonoSpeedGainFunction;
const ScratchGain::QuickSpeedGainFunction quickSpeedGainFunction;
const ScratchGain::LogSpeedGainFunction logSpeedGainFunction;

// The order must match SpeedGainFunctionKind, whose values index this array.
const ScratchGain::SpeedGainFunction* const speedGainFunctions[] = { &phonoSpeedGainFunction, &quickSpeedGainFunction,
                                                                     &logSpeedGainFunction };

double lnTen()
{
    static const double value = std::log (10.0);
    return value;
}
} // namespace

float zeroSnap (float x)
{
    static const float positiveThreshold = 1.0e-24f;
    static const float negativeThreshold = -1.0e-24f;
    return (x > negativeThreshold && x < positiveThreshold) ? 0.0f : x;
}

float ScratchGain::PhonoSpeedGainFunction::operator() (double x) const
{
    // Both branches give 1 at x = 1, so the curve has no jump there; at 20 it gives about 7.15.
    return (float) (x <= 1.0 ? x : 0.3238 * x + 0.6762);
}

float ScratchGain::QuickSpeedGainFunction::operator() (double x) const
{
    return (float) (x <= 0.1 ? x / 0.1 : 1.0);
}

float ScratchGain::LogSpeedGainFunction::operator() (double x) const
{
    // Dividing by ln 10 makes this a base-10 logarithm: x = 0.1 gives log10 (1.9), about 0.28. The
    // argument must stay above 0, so x must be greater than -1/9.
    return (float) (std::log (9.0 * x + 1.0) / lnTen());
}

const ScratchGain::SpeedGainFunction& ScratchGain::getSpeedGainFunction (SpeedGainFunctionKind kind)
{
    // Kinds outside 0 to 2 fall back to the nearest valid entry.
    return *speedGainFunctions[juce::jlimit (0, 2, (int) kind)];
}

ScratchGain::ScratchGain()
    : function (&logSpeedGainFunction)
{
    // Initialises the cached logarithm here, so that the first audio block doesn't have to.
    lnTen();
}

void ScratchGain::setSpeedGainFunction (SpeedGainFunctionKind kind)
{
    function = &getSpeedGainFunction (kind);
}

void ScratchGain::process (juce::AudioSampleBuffer& buffer, int startSample, int numSamples, double speed)
{
    previousSpeed = lastSpeed;
    lastSpeed = speed;

    // An empty range records the speed but leaves the gain alone, so the next real block still
    // ramps from what was last heard.
    if (numSamples <= 0)
        return;

    const float target = (*function) (speed);
    const int channels = buffer.getNumChannels();

    // Exact comparison works because a finished ramp stores the target itself: the same speed and
    // curve give the same float again.
    if (target == gain)
    {
        if (gain == 1.0f)
            return;
        for (int channel = 0; channel < channels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel, startSample);
            for (int i = 0; i < numSamples; ++i)
                samples[i] = zeroSnap (samples[i] * gain);
        }
        return;
    }

    // A ramp that ends exactly on the target: the next block starts from it instead of
    // from one step beyond.
    const float start = gain;
    // Going from 1 to 0 over 4 samples gives a step of -0.25 and gains of 0.75, 0.5, 0.25 and 0.
    // The last sample uses the target directly, free of rounding error.
    const float step = (target - start) / (float) numSamples;
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel, startSample);
        for (int i = 0; i < numSamples - 1; ++i)
            samples[i] = zeroSnap (samples[i] * (start + (float) (i + 1) * step));
        samples[numSamples - 1] = zeroSnap (samples[numSamples - 1] * target);
    }
    gain = target;
}

void ScratchGain::process (juce::AudioSampleBuffer& buffer, double speed)
{
    process (buffer, 0, buffer.getNumSamples(), speed);
}

void ScratchGain::process (const juce::AudioSourceChannelInfo& info, double speed)
{
    if (info.buffer != nullptr)
        process (*info.buffer, info.startSample, info.numSamples, speed);
}
} // namespace orva
