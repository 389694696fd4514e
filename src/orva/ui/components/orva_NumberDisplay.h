#pragma once

#include <optional>

#include "orva/ui/components/orva_SplitDigitsComponent.h"

namespace orva
{
/** A signed decimal number on a split display: the integer part large, the point and the
    decimals small. The integer part keeps its last integerDigits digits. */
class NumberDisplay : public SplitDigitsComponent
{
public:
    /** The first argument is not used: the display stays empty until the first setNumber. */
    NumberDisplay (float initialValue, int integerDigits, int decimals, bool zeroPadding, bool showSign);

    /** An equal number changes nothing. What is not a finite number shows 0. */
    void setNumber (float number);

    /** The left and right texts for a number, as setNumber shows them. */
    static std::pair<juce::String, juce::String> formatNumber (float number, int integerDigits, int decimals,
                                                               bool zeroPadding, bool showSign);

private:
    bool showSign;
    bool zeroPadding;
    int integerDigits;
    int decimals;
    std::optional<float> lastNumber;
};
} // namespace orva
