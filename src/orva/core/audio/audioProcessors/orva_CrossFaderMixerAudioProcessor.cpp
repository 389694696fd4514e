/*
 * Mixes two stereo pairs held in one buffer: channels 0 and 1 are scaled by gain A, then channels
 * 2 and 3 are added to them with gain B. setGains stores the targets, and each block ramps from
 * the previous block's gains to them.
 */
#include "orva/core/audio/audioProcessors/orva_CrossFaderMixerAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

namespace orva
{
namespace
{
bool replaceGain (std::atomic<float>& gain, float value) noexcept
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (! (value >= 0.0f && value <= 1.0f) || value == gain.load (std::memory_order_relaxed))
        return false;
    gain.store (value, std::memory_order_relaxed);
    return true;
}
} // namespace

CrossFaderMixerAudioProcessor::CrossFaderMixerAudioProcessor() : OrvaAudioProcessor ("CrossFader", 2, 1)
{
}

CrossFaderMixerAudioProcessor::~CrossFaderMixerAudioProcessor() = default;

void CrossFaderMixerAudioProcessor::setGains (float newGainA, float newGainB)
{
    // Both calls are made before the test, as || would skip the second one when A had changed.
    const bool changedA = replaceGain (gainA, newGainA);
    const bool changedB = replaceGain (gainB, newGainB);
    if (changedA || changedB)
        sendChangeMessage();
}

void CrossFaderMixerAudioProcessor::prepareToPlay (double, int)
{
}

void CrossFaderMixerAudioProcessor::releaseResources()
{
}

void CrossFaderMixerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    const float targetA = getGainA();
    // A ramp from 1 to 1 would change nothing, so it is skipped.
    if (! (previousGainA == 1.0f && targetA == 1.0f))
        for (int c = 0; c < juce::jmin (2, channels); ++c)
            applyGainRamp (buffer.getWritePointer (c), n, previousGainA, targetA);
    previousGainA = targetA;

    const float targetB = getGainB();
    if (channels >= 4)
        for (int c = 0; c < 2; ++c)
            addWithGainRamp (buffer.getReadPointer (c + 2), buffer.getWritePointer (c), n, previousGainB, targetB);
    // Updated even when pair B is absent, so a later ramp starts from the latest gain.
    previousGainB = targetB;
}
} // namespace orva
