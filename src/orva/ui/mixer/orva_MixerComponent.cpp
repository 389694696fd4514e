#include "orva/ui/mixer/orva_MixerComponent.h"

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"

namespace orva
{
MixerComponent::MixerComponent (DJMixerAudioProcessor* mixerToUse) : mixer (mixerToUse) {}

float MixerComponent::curveGain (float v, double offset) noexcept
{
    double gain = v;
    if (offset > 0.0)
        gain = (v - offset < 0.0 || offset == 1.0) ? 0.0 : (v - offset) / (1.0 - offset);
    else if (offset < 0.0)
        gain = v >= 1.0 + offset ? 1.0 : v / (1.0 + offset);
    return static_cast<float> (gain);
}

float MixerComponent::getCurveValue (float x, int side) const noexcept
{
    if (side == 1)
        return curveGain (1.0f - x, offsetA);
    if (side == 2)
        return curveGain (x, offsetB);
    return 0.0f;
}

void MixerComponent::setCrossfaderGainsFromSliderValue (double x, bool moveSlider)
{
    const auto position = static_cast<float> (x);
    updateCrossfaderValueInAudio (getCurveValue (position, 1), getCurveValue (position, 2));
    if (moveSlider)
        sliderPosition = x;
}

void MixerComponent::updateCrossfaderValueInAudio (float gainA, float gainB)
{
    if (mixer != nullptr)
        mixer->setCrossfaderGains (gainA, gainB);
}
} // namespace orva
