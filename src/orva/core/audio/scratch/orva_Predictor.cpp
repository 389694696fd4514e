/*
 * Blends each value with the one before it, more strongly for bigger jumps: with the defaults, 0
 * to 10 gives about 9.14.
 */
#include "orva/core/audio/scratch/orva_Predictor.h"

#include <cmath>

namespace orva
{
void SimplePredictor::reset (double value) { lastValue = value; }

double SimplePredictor::predict (double value)
{
    const double weight = maxBlend * (1.0 - std::exp (-sensitivity * std::abs (value - lastValue)));
    const double result = value * (1.0 - weight) + lastValue * weight;
    // The raw value is kept, not the blended one, so smoothing never accumulates.
    lastValue = value;
    return result;
}
} // namespace orva
