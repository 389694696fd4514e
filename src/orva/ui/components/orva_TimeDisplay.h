#pragma once

#include "orva/ui/components/orva_SplitDigitsComponent.h"

namespace orva
{
/** A signed play time: a blank or "-", minutes (never wrapped into hours) and seconds
    large, milliseconds small. Digits are truncated, never rounded into the next second. */
class TimeDisplay : public SplitDigitsComponent
{
public:
    TimeDisplay();

    /** Only a different time changes the texts. */
    void setCurrentTime (const juce::RelativeTime& time);
    const juce::RelativeTime& getCurrentTime() const noexcept { return currentTime; }

    void updateDigits();

    /** The left and right texts of a time in seconds. What is not a number shows 0;
        minutes and seconds are clamped to 32 bits unsigned, and the milliseconds are 0
        when the time in milliseconds is beyond a 64-bit integer. */
    static std::pair<juce::String, juce::String> formatTime (double seconds);

private:
    juce::RelativeTime currentTime;
};
} // namespace orva
