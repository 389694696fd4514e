// Decoding a five-minute stereo AAC file (M4A) through the deck's forward reader, in
// pieces of 4096 samples: how many times real time.

#include "signal/oip_UMCAudioFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int rate = 44100;
// Read from the environment when the program starts, so it is a const and not a constexpr like the
// rate.
const int fileSeconds = orvabench::sized (300, 10); // a few seconds in the smoke run

// Writes a WAV, has ffmpeg encode it and returns the M4A. Any failure returns an empty File, which
// the caller recognises because it does not exist as a file.
juce::File makeFiveMinuteM4a()
{
    const auto folder = orvabench::scratchFolder().getChildFile ("tarsk-umc-bench");
    const auto m4a = folder.getChildFile ("five-minutes.m4a");

    if (m4a.existsAsFile())
        return m4a;

    folder.createDirectory();
    const auto wav = folder.getChildFile ("five-minutes.wav");

    {
        // One second is computed and then written over and over. 330 Hz on the left and 660 Hz on
        // the right both complete whole cycles in a second, so the repeats join without a jump.
        juce::AudioSampleBuffer second (2, rate);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < rate; ++i)
                second.setSample (c, i, (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * (c + 1) * i / rate)));

        // A JUCE file output stream appends to an existing file, so an old WAV has to go first.
        wav.deleteFile();
        juce::WavAudioFormat format;
        // The writer takes over the stream. It is confined to this block because its destructor
        // completes the file, which must happen before ffmpeg reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (wav.createOutputStream().release(), rate, 2, 16, {}, 0));

        if (writer == nullptr)
            return {};

        for (int s = 0; s < fileSeconds; ++s)
            writer->writeFromAudioSampleBuffer (second, 0, rate);
    }

    juce::ChildProcess ffmpeg;

    // Without -y ffmpeg would ask before overwriting. The wait ends after 300,000 ms, five
    // minutes.
    if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", wav.getFullPathName(),
                                            "-c:a", "aac", "-b:a", "192k", m4a.getFullPathName() })
        || ! ffmpeg.waitForProcessToFinish (300000) || ffmpeg.getExitCode() != 0)
        return {};

    wav.deleteFile();
    return m4a;
}

void BM_UmcReaderDecodesAFiveMinuteStereoM4a (benchmark::State& state)
{
    const auto file = makeFiveMinuteM4a();

    if (! file.existsAsFile())
    {
        state.SkipWithError ("could not make the AAC file with ffmpeg");
        return;
    }

    oip::UMCAudioFormat format;
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // A new reader for each pass, inside the timed part: the figure includes opening the file
        // as well as decoding it.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
        {
            state.SkipWithError ("the reader did not open the file");
            break;
        }

        juce::AudioSampleBuffer piece (2, 4096);
        float peak = 0.0f;

        // The last piece may reach past the end: 13,230,000 samples take 3,230 reads, the last one
        // going 80 samples over.
        for (juce::int64 position = 0; position < reader->lengthInSamples; position += 4096)
        {
            reader->read (&piece, 0, 4096, position, true, true);
            peak = std::max (peak, piece.getMagnitude (0, 4096));
        }

        // The length may fall short by a tenth, since an encoded file need not match its source
        // exactly: at 300 s and 44.1 kHz at least 11,907,000 samples are required.
        if (peak == 0.0f || reader->lengthInSamples < (juce::int64) (0.9 * fileSeconds * reader->sampleRate))
        {
            state.SkipWithError ("the decode was empty or short");
            break;
        }
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
    }

    // Taken from the last pass, not from an average: 300 s decoded in 1.5 s gives 200.
    state.counters["x_real_time"] = fileSeconds / seconds;
}

BENCHMARK (BM_UmcReaderDecodesAFiveMinuteStereoM4a)->Iterations (orvabench::iterations (3))->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
