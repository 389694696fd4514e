#pragma once

// Sources with known content for the deck's source stages: every sample tells where
// it came from, so a test can check positions, directions and wraps exactly.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace decktest
{
/** The value a RampSource holds at a track position on a channel: channel 0 holds
    position + 1 (so that silence, 0, is never a valid sample), channel 1 its negative. */
float rampValue (juce::int64 position, int channel);

/** The track position a ramp sample came from; -1 for silence. */
juce::int64 rampPosition (float sample);

/** A forward-only positionable source of a given length whose samples are rampValue;
    positions outside the track render silence. Counts and logs its reads. */
class RampSource : public juce::PositionableAudioSource
{
public:
    struct Read
    {
        juce::int64 position;
        int numSamples;
    };

    explicit RampSource (juce::int64 length) : length (length) {}

    void prepareToPlay (int, double) override { ++prepareCount; }
    void releaseResources() override { ++releaseCount; }
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 p) override { position = p; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return length; }
    bool isLooping() const override { return false; }

    std::vector<Read> reads;
    int prepareCount = 0, releaseCount = 0;
    bool logReads = true;

private:
    juce::int64 length;
    juce::int64 position = 0;
};

/** A stereo sine (both channels alike) at a frequency, with an optional finite length
    after which it is silent; counts the frames pulled. */
class SineSource : public juce::AudioSource
{
public:
    SineSource (double frequency, double sampleRate, juce::int64 length = -1, float amplitude = 0.5f)
        : frequency (frequency), sampleRate (sampleRate), length (length), amplitude (amplitude) {}

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    juce::int64 framesPulled = 0;
    int calls = 0;

private:
    double frequency, sampleRate;
    juce::int64 length;
    float amplitude;
};

/** Frequency of a signal by counting rising zero crossings between the first and the
    last, with linear interpolation of their positions. 0 with fewer than two. */
double estimateFrequency (const float* samples, int numSamples, double sampleRate);

/** The frequency between low and high (Hz) at which a Hann-windowed stretch of the
    signal is strongest, to half a hertz: a tone's pitch even where a stretcher's phase
    jumps lose or add a zero crossing now and then. */
double dominantFrequency (const float* samples, int numSamples, double sampleRate, double low, double high);

double rms (const float* samples, int numSamples);
float peak (const float* samples, int numSamples);

/** A stereo buffer filled with a constant, so that a test sees what a stage wrote. */
juce::AudioBuffer<float> filledBuffer (int numSamples, float value, int numChannels = 2);
} // namespace decktest
