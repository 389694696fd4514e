/*
 * Converts sample counts to milliseconds and tells when a block reaches an update boundary.
 */
#include "orva/core/audio/audioProcessors/orva_AudioTimer.h"

#include <cmath>

namespace orva
{
AudioTimer::AudioTimer (double updateRateMs) noexcept : updateRate (updateRateMs)
{
}

bool AudioTimer::updateInThisBlock (int numSamples) noexcept
{
    if (sampleRate == 0.0)
        return false;

    // The last multiple at or before now: 25 ms elapsed at a rate of 10 gives 20.
    const double lastBoundary = elapsedTime - std::fmod (elapsedTime - originTime, updateRate);
    elapsedTime += numSamples / (sampleRate / 1000.0);
    return elapsedTime - lastBoundary >= updateRate;
}
} // namespace orva
