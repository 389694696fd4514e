/*
 * Turns raw controller bytes into signed ticks for particular jog wheels: as an offset from a
 * centre, as a bare direction, or, for the CDJ-400, as a speed multiplied by elapsed time.
 */
#include "orva/midi/orva_MidiControllerJogHandlers.h"

#include <cmath>

namespace orva
{
double VCI100JogHandler::internalGetTickIncrementFor (int v, double) const { return v - 64; }

// There is no zero tick: 64 itself counts as backwards.
double IMixJogHandler::internalGetTickIncrementFor (int v, double) const { return v <= 64 ? -1.0 : 1.0; }

double CDJ400JogHandler::internalGetTickIncrementFor (int v, double dt) const
{
    return getCDJ400Speed (v) * 5400.0 * dt / 1000.0;
}

double CDJ400JogHandler::getDeltaInMs (double ticks) const
{
    // The 5400 cancels out: value 65 (speed 0.02) over 0.01 s gives 0.00108 ticks, which is 0.2 ms
    // here.
    return 1000000.0 * ticks / 5400.0;
}

float CDJ400JogHandler::getCDJ400Speed (double x) const
{
    // The rounded byte only picks the branch; the formulas use the unrounded value.
    const auto r = (unsigned char) std::nearbyint (x); // halves to even in the default rounding mode
    if (r == 64)
        return 0.0f;
    if (r < 64)
        return (float) (((x - 63.0) * 0.06253968179225922 - 0.06) / 3.0);
    return (float) (((x - 65.0) * 0.06253968179225922 + 0.06) / 3.0);
}

double SCS1DJogHandler::internalGetTickIncrementFor (int v, double) const { return v >= 64 ? -1.0 : 1.0; }

int TotalControlJogHandler::getJogIdFor (int rawNumber) const { return rawNumber == 24 ? 1 : 0; }

int TotalControlJogHandler::getDeviceChannelForJogId (int jogId) const
{
    return jogId == 0 ? 2 : jogId == 1 ? 3 : 0;
}

double TotalControlJogHandler::internalGetTickIncrementFor (int v, double) const
{
    return v >= 64 ? v - 127 : v - 1;
}

double DP2JogHandler::internalGetTickIncrementFor (int v, double) const { return v - 64; }
} // namespace orva
