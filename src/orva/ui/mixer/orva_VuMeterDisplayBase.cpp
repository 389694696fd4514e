#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

namespace orva
{
VuMeterDisplayBase::VuMeterDisplayBase()
{
    visibleToMeter = isVisible();
}

VuMeterDisplayBase::~VuMeterDisplayBase() = default;

void VuMeterDisplayBase::setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped)
{
    if (channel < 0 || channel >= numChannels)
        return;

    const ChannelValue value { level, peak, peakHoldFraction, clipped };
    {
        const juce::ScopedWriteLock lock (valueLock);
        if (values[channel] == value)
            return;
        values[channel] = value;
    }
    refresh();
}

VuMeterDisplayBase::ChannelValue VuMeterDisplayBase::getValue (int channel) const
{
    if (channel < 0 || channel >= numChannels)
        return {};

    const juce::ScopedReadLock lock (valueLock);
    return values[channel];
}

void VuMeterDisplayBase::visibilityChanged()
{
    visibleToMeter.store (isVisible(), std::memory_order_relaxed);
}
} // namespace orva
