/*
 * Splits a float into a signed integer text and a text of point and decimals, and passes them to
 * the split display only when the number has changed.
 */
#include "orva/ui/components/orva_NumberDisplay.h"

#include "orva/utility/orva_StringTools.h"

#include <cmath>

namespace orva
{
NumberDisplay::NumberDisplay (float, int integerDigitsToShow, int decimalsToShow, bool padWithZeros, bool withSign)
    : showSign (withSign), zeroPadding (padWithZeros), integerDigits (integerDigitsToShow), decimals (decimalsToShow)
{
    setSizeRatios (1.0f, 0.7f);
}

std::pair<juce::String, juce::String> NumberDisplay::formatNumber (float v, int integerDigits, int decimals,
                                                                   bool zeroPadding, bool showSign)
{
    if (! std::isfinite (v))
        v = 0.0f;

    // Single precision throughout, as the number arrives.
    const float scale = decimals > 0 ? std::pow (10.0f, static_cast<float> (decimals)) : 1.0f;
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 with two
    // decimals becomes 1000, then 10 and ".00".
    const float scaled = std::nearbyint (scale * v);
    // A number too large to scale has no fraction left in single precision anyway.
    const float rounded = std::isfinite (scaled) ? scaled / scale : v;
    const float magnitude = std::abs (rounded);

    juce::String left;
    // The sign follows the unrounded number, so -0.001 with two decimals keeps its minus; zero
    // gets a space to hold the sign's place.
    if (showSign)
        left = v > 0.0f ? "+" : (v < 0.0f ? "-" : " ");

    if (integerDigits > 0)
    {
        const float modulus = std::pow (10.0f, static_cast<float> (integerDigits));
        // With two integer digits, 123 is reduced modulo 100 and shows 23.
        const float integerPart = std::floor (std::isfinite (modulus) ? std::fmod (magnitude, modulus) : magnitude);
        left += zeroPaddedString (static_cast<double> (integerPart), zeroPadding ? static_cast<unsigned> (integerDigits) : 0u);
    }

    juce::String right (".");
    if (decimals > 0)
    {
        const float fraction = std::nearbyint ((magnitude - std::floor (magnitude)) * scale);
        right += zeroPaddedString (static_cast<double> (fraction), static_cast<unsigned> (decimals));
    }

    return { left, right };
}

void NumberDisplay::setNumber (float number)
{
    if (! std::isfinite (number))
        number = 0.0f;

    // The optional starts empty, so a first 0 is still shown.
    if (lastNumber.has_value() && *lastNumber == number)
        return;

    lastNumber = number;
    const auto texts = formatNumber (number, integerDigits, decimals, zeroPadding, showSign);
    setDigits (texts.first, texts.second);
}
} // namespace orva
