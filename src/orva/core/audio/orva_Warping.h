#pragma once

namespace orva
{
/** How one signed deck speed is split between the scratch resampler and the
    time-stretcher: the product of the two speeds is the deck speed. */
class WarpingParameters
{
public:
    WarpingParameters() = default;
    WarpingParameters (float elastiqueSpeed, float elastiquePitch, float scratchSpeed, bool reversed);

    float getElastiqueSpeed() const { return elastiqueSpeed; }
    float getElastiquePitch() const { return elastiquePitch; }
    float getScratchSpeed() const { return scratchSpeed; }
    bool isReversed() const { return reversed; }
    void setReversed (bool shouldBeReversed) { reversed = shouldBeReversed; }

    /** The speeds with the direction's sign: negative when reversed. */
    float getScratchVelocity() const { return reversed ? -scratchSpeed : scratchSpeed; }
    float getElastiqueVelocity() const { return reversed ? -elastiqueSpeed : elastiqueSpeed; }

private:
    bool reversed = false;
    float elastiqueSpeed = 1.0f;
    float elastiquePitch = 1.0f;
    float scratchSpeed = 1.0f;
};

/** Turns a deck speed into warping parameters. */
class WarpingFunction
{
public:
    virtual ~WarpingFunction() = default;

    /** The split of a speed of 0 or more. */
    virtual WarpingParameters computeWarpingParameters (float speed) const = 0;

    /** Any speed: a negative one gives the split of its magnitude, reversed. */
    WarpingParameters operator() (float speed) const;
};

/** Speed and pitch change together, like a turntable. */
class ResampleWarpingFunction : public WarpingFunction
{
public:
    WarpingParameters computeWarpingParameters (float speed) const override;
};

/** The pitch is kept: the time-stretcher covers minStretch..maxStretch and the
    resampler makes up what lies outside. */
class StretchWarpingFunction : public WarpingFunction
{
public:
    StretchWarpingFunction();
    StretchWarpingFunction (float minStretch, float maxStretch);

    WarpingParameters computeWarpingParameters (float speed) const override;

private:
    float minStretch, maxStretch;
};

/** Time-stretches small speed changes and resamples large ones, with linear blends
    between the breakpoints b1 <= b2 <= b3 <= b4: resampling alone below b1 and above b4,
    stretching alone between b2 and b3. Continuous at every breakpoint. */
class HybridWarpingFunction : public WarpingFunction
{
public:
    HybridWarpingFunction (double b1, double b2, double b3, double b4);

    WarpingParameters computeWarpingParameters (float speed) const override;

private:
    double lowResampleLimit, lowStretchLimit, highStretchLimit, highResampleLimit;
    double lowSlope, lowOffset, highSlope, highOffset;
};

/** Delegates to one of the three shared functions, chosen by kind. */
class MultiWarpingFunction : public WarpingFunction
{
public:
    enum WarpingFunctionKind
    {
        resample = 0,
        stretch = 1,
        hybrid = 2
    };

    void setWarpingFunction (WarpingFunctionKind kind);

    /** The kind selected; 3 before any selection. */
    int getWarpingFunction() const;

    /** The selected function's split of |speed|, reversed for a negative speed. Until a
        function is selected the speed is resampled. */
    WarpingParameters computeWarpingParameters (float speed) const override;

private:
    const WarpingFunction* selected = nullptr;
};
} // namespace orva
