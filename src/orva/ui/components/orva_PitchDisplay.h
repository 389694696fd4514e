#pragma once

#include "orva/ui/components/orva_NumberDisplay.h"

namespace orva
{
/** The pitch deviation in percent, signed, with two decimals: ratio 1.08 shows "+8"
    ".00". Shows "+100" ".00" until the first pitch is set. */
class PitchDisplay : public NumberDisplay
{
public:
    PitchDisplay();

    /** Stores the ratio without comparing and shows ratio x 100 - 100. */
    void setCurrentPitch (double ratio);
    double getCurrentPitch() const noexcept { return currentPitch; }

    /** ratio x 100 - 100 in double, then single precision; what does not fit shows 0. */
    static float toPercent (double ratio);

private:
    double currentPitch = 1000.0;
};
} // namespace orva
