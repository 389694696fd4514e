#pragma once

#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

namespace orva
{
/** Two vertical level bars side by side, 2 pixels apart, each drawn from a dark and a lit
    picture that the look and feel renders once per size; a fading peak mark above a
    bar when showPeak is set. Without pictures (no size yet, or not an OrvaLookAndFeel)
    it paints black. */
class ContinuousStereoVuMeter : public VuMeterDisplayBase
{
public:
    static constexpr int peakMarkHeight = 2;

    explicit ContinuousStereoVuMeter (bool showPeak);
    ~ContinuousStereoVuMeter() override;

    /** Asks the look and feel for the two bar pictures of the current size. */
    virtual void createImages();

    int getGap() const noexcept { return gap; }
    bool isShowingPeak() const noexcept { return showPeak; }
    const juce::Image& getOffImage() const noexcept { return offImage; }
    const juce::Image& getLitImage() const noexcept { return litImage; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    const int gap = 2;
    juce::Image offImage, litImage;
    const bool showPeak;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContinuousStereoVuMeter)
};
} // namespace orva
