#include "orva/ui/components/orva_TimeDisplay.h"

#include "orva/utility/orva_StringTools.h"

#include <cmath>

namespace orva
{
namespace
{
/** Truncated toward zero into 0 .. 4294967295 (NaN gives 0). */
unsigned clampToUnsigned (double magnitude)
{
    return static_cast<unsigned> (magnitude > 0.0 ? juce::jmin (magnitude, 4294967295.0) : 0.0);
}
} // namespace

TimeDisplay::TimeDisplay()
{
    setSizeRatios (1.0f, 0.5f);
    updateDigits();
}

void TimeDisplay::setCurrentTime (const juce::RelativeTime& time)
{
    // NaN never equals itself: it is shown once (as 0) and then again on every call,
    // which is harmless since the texts stay the same.
    if (time == currentTime)
        return;

    currentTime = time;
    updateDigits();
}

std::pair<juce::String, juce::String> TimeDisplay::formatTime (double t)
{
    if (std::isnan (t))
        t = 0.0;

    const double magnitude = std::abs (t);

    // The framework's inMilliseconds is a bare 64-bit conversion: out of its range it is
    // undefined, so such times show 0 milliseconds.
    const double milliseconds = magnitude * 1000.0;
    const auto ms = milliseconds < 9223372036854775808.0 ? static_cast<juce::int64> (milliseconds) % 1000 : 0;

    const unsigned s = clampToUnsigned (magnitude) % 60u;
    const unsigned m = clampToUnsigned (magnitude / 60.0);

    const juce::String sign (t < 0.0 ? "-" : " ");
    return { sign + zeroPaddedString (m, 2u) + ":" + zeroPaddedString (s, 2u),
             ":" + zeroPaddedString (static_cast<unsigned> (ms), 3u) };
}

void TimeDisplay::updateDigits()
{
    const auto texts = formatTime (currentTime.inSeconds());
    setDigits (texts.first, texts.second);
}
} // namespace orva
