/*
 * Moves a playback speed towards its target in steps. Setting a speed records the start and target
 * of a glide; each tick then derives the current speed from the samples elapsed. Start and target
 * being equal marks a finished glide.
 */
#include "orva/core/audio/scratch/orva_Scratch.h"

#include <cmath>

namespace orva
{
void Scratch::setSpeed (float newSpeed, float glideTimeMs)
{
    targetSpeed = newSpeed < 0.001f ? 0.0f : (newSpeed > 20.0f ? 20.0f : newSpeed);
    glideTime = glideTimeMs;

    if (std::abs (glideTimeMs) > 1.1920929e-7f)
    {
        // A new target during a glide starts from the speed reached so far, so the speed doesn't
        // jump.
        startSpeed = speed;
        glideProgress = 0;
    }
    else
    {
        startSpeed = speed = targetSpeed;
        glideProgress = 0;
    }
}

void Scratch::setSpeed (float newSpeed)
{
    setSpeed (newSpeed, time);
}

void Scratch::setTime (float ms)
{
    if (ms != time)
        time = ms;
}

double Scratch::mappingLinear (double x)
{
    if (x < 0.0)
        return 0.0;
    if (x > 1.0)
        return 1.0;
    return x;
}

void Scratch::tickSpeed (int n)
{
    if (targetSpeed == startSpeed)
    {
        speed = targetSpeed;
        glideProgress = 0;
        return;
    }

    const int glideSamples = (int) std::lround ((float) sampleRate * glideTime / 1000.0f);
    if (glideSamples <= glideProgress)
    {
        startSpeed = speed = targetSpeed;
        glideProgress = 0;
        return;
    }

    // Dividing by glideSamples - n lets the last full step reach the target. With 441 samples and
    // n = 16, progress 0 gives the start speed, and progress 432 gives 432 / 425, which the
    // mapping limits to 1. Equal lengths would divide by 0, so they go straight to 1.
    const double x = glideSamples == n ? 1.0 : (double) glideProgress / (double) (glideSamples - n);
    speed = (float) (startSpeed + (targetSpeed - startSpeed) * mapping (x));
    if (speed < 0.001f)
        speed = 0.0f;
    glideProgress += n;
}
} // namespace orva
