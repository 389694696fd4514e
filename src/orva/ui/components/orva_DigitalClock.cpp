/*
 * Formats a time into two strings, so 9:05:07 becomes "09:05" and ":07", and does so with the
 * current local time on each refreshNow.
 */
#include "orva/ui/components/orva_DigitalClock.h"

namespace orva
{
DigitalClock::DigitalClock()
{
    setSizeRatios (1.0f, 0.7f);
    setAutoRefresh (refreshRate);
}

void DigitalClock::refreshNow (double)
{
    updateDigits();
}

void DigitalClock::updateDigits()
{
    showTime (juce::Time::getCurrentTime());
}

void DigitalClock::showTime (const juce::Time& localTime)
{
    setDigits (juce::String::formatted ("%02d:%02d", localTime.getHours(), localTime.getMinutes()),
               juce::String::formatted (":%02d", localTime.getSeconds()));
}
} // namespace orva
