#pragma once

#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"
#include "orva/ui/mixer/orva_StereoClippingIndicator.h"

namespace orva
{
/** The master display: two 8-pixel clip lamps above a stereo bar meter, 2 pixels apart.
    A push goes to both children; the composite keeps no values of its own. */
class ContinuousStereoClippingVuMeter : public VuMeterDisplayBase
{
public:
    static constexpr int lampHeight = 8;

    ContinuousStereoClippingVuMeter();
    ~ContinuousStereoClippingVuMeter() override;

    /** Audio thread: the clip indicator first, then the meter. */
    void setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped) override;

    StereoClippingIndicator& getClippingIndicator() noexcept { return clippingIndicator; }
    ContinuousStereoVuMeter& getMeter() noexcept { return meter; }

    void resized() override;

private:
    const int gap = 2;
    StereoClippingIndicator clippingIndicator;
    ContinuousStereoVuMeter meter { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContinuousStereoClippingVuMeter)
};
} // namespace orva
