/*
 * Works out round, evenly spaced ticks that cover a range. The setters only store values, so
 * relabel must run after them before the tick getters reflect the change.
 */
#include "orva/ui/player/orva_NiceLinearScale.h"

#include "orva/utility/orva_MathTools.h"

#include <algorithm>
#include <cmath>

namespace orva
{
template <>
double NiceLinearScale::niceNumber<true> (double x, int* mantissa)
{
    // x must be above 0 for the logarithm. For 230 the power is 100 and f is 2.3, which gives
    // mantissa 2 and the result 200.
    const double exponent = std::floor (std::log10 (x));
    const double power = std::pow (10.0, exponent);
    const double f = x / power;
    const int m = f < 1.5 ? 1 : f < 3.0 ? 2 : f < 7.0 ? 5 : 10;
    if (mantissa != nullptr)
        *mantissa = m;
    return m * power;
}

bool NiceLinearScale::setUnit (double newUnit)
{
    if (! differs (newUnit, unit))
        return false;
    unit = newUnit;
    return true;
}

bool NiceLinearScale::setNumTicks (int n)
{
    if (n == numTicks)
        return false;
    numTicks = n;
    return true;
}

bool NiceLinearScale::setRange (double newMinimum, double newMaximum)
{
    if (! differs (newMinimum, minimum) && ! differs (newMaximum, maximum))
        return false;
    minimum = newMinimum;
    maximum = newMaximum;
    return true;
}

void NiceLinearScale::relabel()
{
    if (! (minimum < maximum) || numTicks < 2)
        return;

    const double u = unit != 1.0 ? unit : 1.0;
    const double lo = minimum / u;
    const double hi = maximum / u;

    // For 0 to 10000 ms, unit 1000 and 6 ticks, r is 10 and d is 2: ticks start at 0, lie 2000 ms
    // apart, and tickEnd is 12000, one step past the range.
    const double r = niceNumber<true> (hi - lo);
    int m = 1;
    const double d = niceNumber<true> (r / (numTicks - 1), &m);

    fraction = m;
    tickSpacing = d * u;
    firstTick = d * std::floor (lo / d) * u;
    tickEnd = (d * std::ceil (hi / d) + d) * u;
    fractionDigits = std::max (0, static_cast<int> (-std::floor (std::log10 (d))));
}
} // namespace orva
