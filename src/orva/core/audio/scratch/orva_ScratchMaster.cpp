/*
 * Converts hand movement into the signed speed that closes the gap between media and hand.
 * Movements add up between calls, and each speed query folds them into the target position.
 */
#include "orva/core/audio/scratch/orva_ScratchMaster.h"

#include <algorithm>
#include <cmath>

namespace orva
{
void ScratchMaster::startScratching (double position)
{
    scratching = true;
    accumulatedMovement = 0.0;
    targetPosition = position;
}

void ScratchMaster::stopScratching()
{
    scratching = false;
    accumulatedMovement = 0.0;
    targetPosition = 0.0;
}

float ScratchMaster::getScratchSpeed (double position, float /*currentSpeed*/, const double& glideTime)
{
    // Where the hand holds the media now, measured from where the media actually is.
    const double remaining = accumulatedMovement - (position - targetPosition);
    // With a target of 1000, a movement of 10 and the media at 1004, 6 ms remain and the target
    // becomes 1010. A 50 ms glide then gives speed 0.12.
    targetPosition = position + remaining;

    float speed = 0.0f;

    if (std::abs (remaining) > standStillDistanceMs)
        speed = static_cast<float> (std::clamp (remaining / glideTime,
                                                -static_cast<double> (maxScratchSpeed),
                                                static_cast<double> (maxScratchSpeed)));

    // The movement is now part of the target, so keeping it would count it twice. Distances too
    // small to move the media stay in the target and add up.
    accumulatedMovement = 0.0;
    return speed;
}
} // namespace orva
