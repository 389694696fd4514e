#include "orva/core/audio/audioProcessors/orva_VuMeterAudioProcessor.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "signal/oip_VectorFunctions.h"

#include <cmath>

namespace orva
{
void VuMeterAudioProcessor::Channel::addBuffer (const float* samples, int n, int peakHoldSamplesToUse,
                                                int clipHoldSamplesToUse, float releaseFactorToUse) noexcept
{
    float scratch[pieceLength];
    int peakOffset = 0, clipOffset = 0;

    for (int offset = 0; offset < n; offset += pieceLength)
    {
        const int k = juce::jmin (pieceLength, n - offset);
        oip::abs (samples + offset, scratch, k);
        const float m = oip::Statistics<float>::getMax (scratch, k);
        const float d = m < silenceThreshold ? 0.0f : m;

        if (d > level)
        {
            level = d;
        }
        else
        {
            level *= std::pow (releaseFactorToUse, static_cast<float> (k));
            if (level < silenceThreshold)
                level = 0.0f;
        }

        if (d > peak)
        {
            peak = d;
            peakHoldLeft = peakHoldSamplesToUse;
            peakOffset = offset;
        }

        if (d >= 1.0f)
        {
            clipped = true;
            clipHoldLeft = clipHoldSamplesToUse;
            clipOffset = offset;
        }
    }

    // A negative count would lengthen the holds; it counts as an empty block.
    const int counted = juce::jmax (0, n);
    peakHoldLeft = juce::jmax (0, peakHoldLeft - counted + peakOffset);
    clipHoldLeft = juce::jmax (0, clipHoldLeft - counted + clipOffset);

    if (peakHoldLeft == 0)
        peak = level;
    if (clipHoldLeft == 0)
        clipped = false;
}

VuMeterAudioProcessor::VuMeterAudioProcessor (int, float releaseTimeSeconds, float peakHoldTimeSeconds,
                                              float clipHoldTimeSeconds)
    : OrvaAudioProcessor ("VuMeter", 2, 0),
      peakHoldTime (peakHoldTimeSeconds),
      clipHoldTime (clipHoldTimeSeconds),
      releaseTime (releaseTimeSeconds)
{
}

VuMeterAudioProcessor::~VuMeterAudioProcessor() = default;

void VuMeterAudioProcessor::setDisplay (VuMeterDisplayBase* newDisplay)
{
    // Under the device's lock no block runs: once this returns, no push to the previous
    // display is in progress or still to come, and the caller may destroy it.
    const AudioIO::Lock lock;
    display.store (newDisplay);
}

void VuMeterAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    releaseFactor = static_cast<float> (std::pow (0.5, 1.0 / (static_cast<double> (releaseTime) * newSampleRate)));
    peakHoldSamples = juce::roundToInt (static_cast<float> (newSampleRate) * peakHoldTime);
    clipHoldSamples = juce::roundToInt (static_cast<float> (newSampleRate) * clipHoldTime);
    timer.start (newSampleRate);
}

void VuMeterAudioProcessor::releaseResources()
{
    timer.stop();
    for (int i = 0; i < 2; ++i)
    {
        channels[i].clear();
        notifyDisplay (i, channels[i]);
    }
}

void VuMeterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int measured = juce::jmin (2, buffer.getNumChannels());

    for (int i = 0; i < measured; ++i)
        channels[i].addBuffer (buffer.getReadPointer (i), n, peakHoldSamples, clipHoldSamples, releaseFactor);

    // One tick of the clock per block, and then both channels: asking once per channel
    // would run the clock at twice audio time and push to whichever channel's query
    // happened to pass the boundary.
    if (timer.updateInThisBlock (n))
        for (int i = 0; i < 2; ++i)
            notifyDisplay (i, channels[i]);
}

void VuMeterAudioProcessor::notifyDisplay (int channelIndex, const Channel& channel)
{
    if (auto* latest = display.load(); latest != activeDisplay)
        activeDisplay = latest;

    if (activeDisplay == nullptr || ! activeDisplay->isVisibleToMeter())
        return;

    const float holdFraction = peakHoldSamples > 0
                                   ? static_cast<float> (channel.peakHoldLeft) / static_cast<float> (peakHoldSamples)
                                   : 0.0f;
    activeDisplay->setValue (channelIndex, channel.level, channel.peak, holdFraction, channel.clipped);
}
} // namespace orva
