#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** 0 for magnitudes below 1e-24, else x: keeps the gain stage's output out of the
    denormal range. */
float zeroSnap (float x);

/** The scratch stage's speed-dependent gain: slow movements fade out, fast ones come
    through louder. The gain ramps from one block's value to the next over the block. */
class ScratchGain
{
public:
    struct SpeedGainFunction
    {
        virtual ~SpeedGainFunction() = default;
        virtual float operator() (double speed) const = 0;
    };

    /** x up to 1, then 0.3238 x + 0.6762. */
    struct PhonoSpeedGainFunction : SpeedGainFunction
    {
        float operator() (double speed) const override;
    };

    /** x / 0.1 up to 0.1, then 1. */
    struct QuickSpeedGainFunction : SpeedGainFunction
    {
        float operator() (double speed) const override;
    };

    /** log10 (9 x + 1): 0 at rest, 1 at normal speed, about 2.26 at 20. */
    struct LogSpeedGainFunction : SpeedGainFunction
    {
        float operator() (double speed) const override;
    };

    enum SpeedGainFunctionKind
    {
        phonoSpeedGain = 0,
        quickSpeedGain = 1,
        logSpeedGain = 2
    };

    static const SpeedGainFunction& getSpeedGainFunction (SpeedGainFunctionKind kind);

    ScratchGain();

    void setSpeedGainFunction (SpeedGainFunctionKind kind);

    /** Scales the range by the gain for speed, ramping from the previous gain so that the
        last frame gets the new gain exactly. Audio thread. */
    void process (juce::AudioSampleBuffer& buffer, int startSample, int numSamples, double speed);
    void process (juce::AudioSampleBuffer& buffer, double speed);
    void process (const juce::AudioSourceChannelInfo& info, double speed);

    /** The gain applied to the last frame. */
    float getGain() const { return gain; }

private:
    const SpeedGainFunction* function;
    double previousSpeed = 1.0, lastSpeed = 1.0;
    float gain = 1.0f;
};
} // namespace orva
