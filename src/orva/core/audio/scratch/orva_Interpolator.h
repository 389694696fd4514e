#pragma once

namespace orva
{
/** The scratch resampler's band-limited interpolation: a Kaiser-windowed sinc (beta 8)
    over 10 input frames, tabulated at 640 phases per frame, with linear interpolation
    between phases. */
class Interpolator
{
public:
    /** Half the kernel length, in frames. */
    static constexpr int nv = 5;
    static constexpr int phases = 640;
    static constexpr int tableSize = 2 * nv * phases;

    void setCurrentStep (float step) { currentStep = step; }
    float getCurrentStep() const { return currentStep; }
    void setNumChannels (unsigned channels) { numChannels = channels; }

    /** Writes outputLength samples taken from input at position, position + step, ...;
        advances position. With a step of 0 the output is silent and the position stays.
        The input length is not used: the caller keeps nv frames on both sides. Audio thread. */
    int resampleMono (float* output, int outputLength, const float* input, int inputLength, double& position) const;

    /** The same on interleaved stereo frames, in double precision; outputLength counts
        floats. Returns the floats written. Audio thread. */
    int resampleStereo (float* output, int outputLength, const float* input, int inputLength, double& position) const;

    /** The kernel table: entry m is the kernel at 5 - m / 640 frames. */
    static const float* getInterpolationFilter();
    /** The step from each entry to the next, the last one to 0. */
    static const float* getInterpolationFilterDiff();

private:
    unsigned numChannels = 0;
    float currentStep = 0.0f;
};
} // namespace orva
