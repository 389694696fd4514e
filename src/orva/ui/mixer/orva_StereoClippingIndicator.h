#pragma once

#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

namespace orva
{
/** Two clip lamps side by side: a lit glass sphere for a channel that clipped, an unlit
    one otherwise, rendered by the look and feel once per size. */
class StereoClippingIndicator : public VuMeterDisplayBase
{
public:
    StereoClippingIndicator();
    ~StereoClippingIndicator() override;

    int getLampWidth() const noexcept { return litImage.getWidth(); }
    int getRightLampX() const noexcept { return rightLampX; }
    const juce::Image& getLitImage() const noexcept { return litImage; }
    const juce::Image& getUnlitImage() const noexcept { return unlitImage; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    const int gap = 2;
    juce::Image litImage, unlitImage;
    int rightLampX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoClippingIndicator)
};
} // namespace orva
