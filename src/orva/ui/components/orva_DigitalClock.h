#pragma once

#include "orva/ui/components/orva_SplitDigitsComponent.h"

namespace orva
{
/** The time of day: hours and minutes large, seconds small, read from the system's
    local time every 500 ms. */
class DigitalClock : public SplitDigitsComponent
{
public:
    static constexpr int refreshRate = 500;

    DigitalClock();

    void refreshNow (double frameTime) override;

    /** Shows the current local time. */
    void updateDigits();
    /** Shows the given time of day: "%02d:%02d" and ":%02d". */
    void showTime (const juce::Time& localTime);
};
} // namespace orva
