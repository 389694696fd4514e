/*
 * Turns a pitch ratio into a signed percentage for the number display to show.
 */
#include "orva/ui/components/orva_PitchDisplay.h"

#include <cmath>
#include <limits>

namespace orva
{
PitchDisplay::PitchDisplay() : NumberDisplay (1.0f, 3, 2, false, true)
{
    setNumber (100.0f);
}

float PitchDisplay::toPercent (double ratio)
{
    const double percent = ratio * 100.0 - 100.0;
    // The negated test also catches NaN, for which each comparison is false.
    if (! (std::abs (percent) <= static_cast<double> (std::numeric_limits<float>::max())))
        return 0.0f;
    return static_cast<float> (percent);
}

void PitchDisplay::setCurrentPitch (double ratio)
{
    currentPitch = ratio;
    setNumber (toPercent (ratio));
}
} // namespace orva
