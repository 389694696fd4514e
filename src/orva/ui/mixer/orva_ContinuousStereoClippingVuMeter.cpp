/*
 * Stacks a pair of clip lamps over a stereo bar meter and passes each pushed value on to both.
 */
#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"

namespace orva
{
ContinuousStereoClippingVuMeter::ContinuousStereoClippingVuMeter() : VuMeterDisplayBase (2)
{
    setOpaque (false);
    addAndMakeVisible (clippingIndicator);
    addAndMakeVisible (meter);
}

ContinuousStereoClippingVuMeter::~ContinuousStereoClippingVuMeter() = default;

void ContinuousStereoClippingVuMeter::setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped)
{
    clippingIndicator.setValue (channel, level, peak, peakHoldFraction, clipped);
    meter.setValue (channel, level, peak, peakHoldFraction, clipped);
}

void ContinuousStereoClippingVuMeter::resized()
{
    clippingIndicator.setBounds (0, 0, getWidth(), lampHeight);
    // At a height of 100 the lamps take rows 0 to 7 and the meter 90 rows from row 10.
    meter.setBounds (0, gap + lampHeight, getWidth(), getHeight() - gap - lampHeight);
}
} // namespace orva
