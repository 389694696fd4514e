#pragma once

namespace orva
{
/** Speed and glide of the scratch resampler: the speed moves linearly from where it was
    to a new target over a glide time, in steps of one chunk of `blockSize` samples. */
class Scratch
{
public:
    /** Samples (mono) or interleaved floats (stereo, 16 frames) per speed step. */
    static constexpr int blockSize = 32;

    Scratch() = default;
    virtual ~Scratch() = default;

    /** Targets speed (0 below 0.001, 20 above 20) over glideTime ms; a glide time of
        about 0 jumps there at once. */
    void setSpeed (float newSpeed, float glideTimeMs);
    /** The same with the stored glide time. */
    void setSpeed (float newSpeed);

    /** Advances the glide by n samples. Audio thread. */
    void tickSpeed (int n);

    float getSpeed() const { return speed; }
    float getTargetSpeed() const { return targetSpeed; }
    /** True until the glide towards the target has run its course. */
    bool isGliding() const { return startSpeed != targetSpeed; }
    void setTime (float ms);
    float getTime() const { return time; }
    void setSampleRate (unsigned long rate) { sampleRate = rate; }

    /** The glide's shape: x limited to 0..1. */
    static double mappingLinear (double x);

protected:
    float startSpeed = 1.0f;
    float targetSpeed = 1.0f;
    float speed = 1.0f;
    unsigned long sampleRate = 44100;
    int glideProgress = 0;
    double (*mapping) (double) = mappingLinear;
    float glideTime = 0.0f;
    float time = 0.0f;
};
} // namespace orva
