#pragma once

#include "orva/core/audio/scratch/orva_Predictor.h"

namespace orva
{
/** Turns a scratch gesture into a playback speed.

    Once per block while a scratch runs (audio thread), the deck adds the hand's movement
    since the last block and asks for the signed speed that brings the media to where the
    hand now holds it within one glide time. Positions and movements are milliseconds of
    media; a positive speed plays forwards, 1 is normal speed.
*/
class ScratchMaster
{
public:
    /** Below one sample period at 44.1 kHz the media counts as being where the hand is. */
    static constexpr double standStillDistanceMs = 1000.0 / 44100.0;
    static constexpr float maxScratchSpeed = 20.0f;

    ScratchMaster() = default;

    /** Audio thread: a scratch begins with the hand at the media's position (ms). */
    void startScratching (double position);
    /** Audio thread. */
    void stopScratching();
    /** Audio thread: adds the hand's signed movement (ms of media). */
    void scratchRelative (double movement) noexcept { accumulatedMovement += movement; }

    bool isScratching() const noexcept { return scratching; }

    /** Audio thread: the speed that closes the distance between the hand and the media
        at position (ms) within glideTime (ms), clamped to -20..20; 0 when the media is
        already there. currentSpeed is not used. Clears the accumulated movement. */
    float getScratchSpeed (double position, float currentSpeed, const double& glideTime);

    double getTargetPosition() const noexcept { return targetPosition; }
    double getAccumulatedMovement() const noexcept { return accumulatedMovement; }

private:
    // Kept for a smoother speed estimate; the speed computation does not consult it.
    SimplePredictor predictor;
    bool scratching = false;
    double accumulatedMovement = 0.0;
    double targetPosition = 0.0;
};
} // namespace orva
