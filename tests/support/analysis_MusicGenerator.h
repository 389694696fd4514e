/*
 * Renders synthetic drum-and-bass music into a two-channel buffer, with tempo, swing and timing
 * spread set by the caller. renderMusic walks the beats, turns each hit's time into a jittered
 * start sample and has the detail helpers add the voices into the buffer. One random generator,
 * seeded from the style, feeds the jitter, the snare and hat noise and the noise floor, so adding,
 * removing or reordering a draw changes what is rendered after it. renderMusicAfterSilence shifts
 * the finished result by a known number of samples.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <numbers>

namespace analysis
{
/** Drum-machine style material for tempo tests: kick, snare, hi-hats with swing, a bass
    line and a noise floor, rendered into a stereo buffer. Deterministic for a seed. */
struct MusicStyle
{
    double bpm = 120.0;
    // At 120 bpm an eighth lasts 0.25 s, so 0.2 puts the off-beat hits 50 ms late.
    double swing = 0.0;        // delay of every off-beat eighth, as a fraction of an eighth
    double seconds = 30.0;
    double sampleRate = 44100.0;
    // Also picks the bass root of the first two bars through a remainder of 4, so it must not be
    // negative.
    int seed = 1;
    bool fourOnTheFloor = true; // kick on every beat; otherwise on 1, 3 and the "and" of 3
    float noiseFloor = 0.01f;   // about -40 dB
    double humanizeMs = 2.0;    // random timing spread of every hit
};

namespace detail
{
    inline void addKick (juce::AudioSampleBuffer& out, int start, double rate, float gain)
    {
        const int length = static_cast<int> (0.25 * rate);
        double phase = 0.0;
        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            // Jitter can place a hit before the buffer begins; those samples are dropped while t
            // runs on, so the envelope stays in time.
            if (start + i < 0)
                continue;
            const double t = i / rate;
            // The pitch falls from 160 Hz towards 50 Hz; summing the phase step by step keeps the
            // wave continuous while the frequency changes.
            const double frequency = 50.0 + 110.0 * std::exp (-t * 30.0);
            phase += 2.0 * std::numbers::pi * frequency / rate;
            const float v = gain * static_cast<float> (std::sin (phase) * std::exp (-t * 12.0));
            out.addSample (0, start + i, v);
            out.addSample (1, start + i, v);
        }
    }

    inline void addSnare (juce::AudioSampleBuffer& out, int start, double rate, float gain, juce::Random& random)
    {
        const int length = static_cast<int> (0.2 * rate);
        float low = 0.0f;
        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            if (start + i < 0)
                continue;
            const double t = i / rate;
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            low += 0.3f * (noise - low); // takes the hiss off the noise
            const float body = static_cast<float> (std::sin (2.0 * std::numbers::pi * 190.0 * t) * std::exp (-t * 25.0));
            const float v = gain * (0.6f * low * static_cast<float> (std::exp (-t * 18.0)) + 0.5f * body);
            out.addSample (0, start + i, v);
            out.addSample (1, start + i, v);
        }
    }

    inline void addHat (juce::AudioSampleBuffer& out, int start, double rate, float gain, juce::Random& random)
    {
        const int length = static_cast<int> (0.05 * rate);
        float previous = 0.0f;
        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            if (start + i < 0)
                continue;
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            const float high = noise - previous; // a crude high pass
            previous = noise;
            const float v = gain * high * static_cast<float> (std::exp (-(i / rate) * 70.0));
            out.addSample (0, start + i, 0.7f * v);
            out.addSample (1, start + i, 1.0f * v);
        }
    }

    inline void addBassNote (juce::AudioSampleBuffer& out, int start, int length, double frequency, double rate, float gain)
    {
        double phase = 0.0;
        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            if (start + i < 0)
                continue;
            // Phase counts cycles and is wrapped into 0 to 1, which keeps the saw between -1 and
            // 1.
            phase += frequency / rate;
            phase -= std::floor (phase);
            const double t = i / rate;
            const double saw = 2.0 * phase - 1.0;
            const double sine = std::sin (2.0 * std::numbers::pi * phase);
            // The linear rise lasts 5 ms (0.005 * 200 = 1), so the note does not start with a
            // jump.
            const double envelope = std::min (1.0, t * 200.0) * std::exp (-t * 3.0);
            const float v = gain * static_cast<float> ((0.4 * saw + 0.6 * sine) * envelope);
            out.addSample (0, start + i, v);
            out.addSample (1, start + i, v);
        }
    }
} // namespace detail

inline juce::AudioSampleBuffer renderMusic (const MusicStyle& style)
{
    const double rate = style.sampleRate;
    const int total = static_cast<int> (style.seconds * rate);
    juce::AudioSampleBuffer out (2, total);
    out.clear();

    juce::Random random (style.seed);
    const double beat = 60.0 / style.bpm;
    const double eighth = beat / 2.0;
    // The extra beat covers a partial last one: 30 s at 120 bpm gives 61, and the helpers cut
    // whatever runs past the end.
    const int beats = static_cast<int> (style.seconds / beat) + 1;
    // A one-bar riff on the off-beats, moved to another root every two bars.
    const double riff[] = { 1.0, 1.0, 1.5, 1.335 };
    const double roots[] = { 55.0, 49.0, 65.4, 43.65 };

    const auto at = [&] (double seconds)
    {
        // Uniform within humanizeMs either way: 2 ms at 44100 Hz is up to 88 samples. The result
        // may be negative near the start.
        const double jitter = (random.nextDouble() * 2.0 - 1.0) * style.humanizeMs / 1000.0;
        return static_cast<int> (std::lround ((seconds + jitter) * rate));
    };

    for (int b = 0; b < beats; ++b)
    {
        const double t = b * beat;
        const int inBar = b % 4;

        if (style.fourOnTheFloor || inBar == 0 || inBar == 2)
            detail::addKick (out, at (t), rate, 0.9f);
        if (! style.fourOnTheFloor && inBar == 2)
            detail::addKick (out, at (t + eighth + style.swing * eighth), rate, 0.6f);
        if (inBar == 1 || inBar == 3)
            detail::addSnare (out, at (t), rate, 0.6f, random);

        detail::addHat (out, at (t), rate, 0.25f, random);
        detail::addHat (out, at (t + eighth + style.swing * eighth), rate, 0.18f, random);

        // The root changes every 8 beats. With seed 1 the first is 49.0, so the third beat's note
        // is 49.0 * 1.5 = 73.5 Hz.
        const double note = roots[(b / 8 + style.seed) % 4] * riff[inBar];
        const int noteLength = static_cast<int> (eighth * 0.8 * rate);
        detail::addBassNote (out, at (t + eighth + style.swing * eighth), noteLength, note, rate, 0.35f);
    }

    // Comes last, so that its draws leave the hits unchanged; each channel gets its own noise.
    for (int c = 0; c < 2; ++c)
    {
        auto* p = out.getWritePointer (c);
        for (int i = 0; i < total; ++i)
            p[i] += style.noiseFloor * (random.nextFloat() * 2.0f - 1.0f);
    }

    return out;
}

/** The music after a lead of silence, so that its first beat sounds leadSamples in. */
inline juce::AudioSampleBuffer renderMusicAfterSilence (const MusicStyle& style, int leadSamples)
{
    const auto music = renderMusic (style);
    // The lead holds no noise floor either. Jitter still moves the first beat by up to humanizeMs
    // around leadSamples, and any part falling before the music's start was already cut by
    // renderMusic.
    juce::AudioSampleBuffer out (music.getNumChannels(), leadSamples + music.getNumSamples());
    out.clear();
    for (int c = 0; c < music.getNumChannels(); ++c)
        out.copyFrom (c, leadSamples, music, c, 0, music.getNumSamples());
    return out;
}
} // namespace analysis
