#pragma once

// Header only: the benchmarks use it too, without the test support library.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace orvatest
{
/** Writes a 16-bit stereo WAV of a tone and its slightly detuned octave (the right
    channel inverted), so that a stretcher or resampler has partials to work on and a
    silent output is plain; answers the file. */
inline juce::File writeTwoToneWav (const juce::File& file, double frequency, int seconds, double sampleRate)
{
    juce::AudioSampleBuffer music (2, seconds * static_cast<int> (sampleRate));
    for (int i = 0; i < music.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        const auto value = static_cast<float> (0.3 * std::sin (juce::MathConstants<double>::twoPi * frequency * t)
                                               + 0.1 * std::sin (juce::MathConstants<double>::twoPi * frequency * 2.01 * t));
        music.setSample (0, i, value);
        music.setSample (1, i, -value);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (music, 0, music.getNumSamples());
    return file;
}
} // namespace orvatest
