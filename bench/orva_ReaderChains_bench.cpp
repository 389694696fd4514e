// Reader chains: how long a deck waits from asking for a track's chain to its first
// block of audio, and how fast each format decodes through the chain next to the
// format's own command-line decoder on the same file.
//
// Fixtures are made once per run in a temporary folder: a 5-minute stereo tone at
// 44.1 kHz as WAV (JUCE's writer), FLAC (flac), Ogg Vorbis (oggenc) and MP3 (lame), and
// a 60-minute MP3 made of twelve 5-minute CBR streams without a header frame, so the
// whole length is found by the scan. Files are read from the system's file cache.
//
// Goals: first audio under 50 ms for a 5-minute track of any streamed format; decoding
// within 1.5x of the reference decoder ("xRealTime" counters side by side, on wall-clock
// time, since a reference decoder runs in a child process).

#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/engine/media/orva_MediaFormatManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// Both the buffer length and the step of the position loop in decodeThroughChain, so the two must
// stay equal or blocks would overlap or leave gaps.
constexpr int decodeBlock = 4096;
// Five minutes, twelve times over for the hour; a few seconds in the smoke run.
const int trackSeconds = orvabench::sized (300, 10);

// Passing 0 for the stream flags means no output is captured, so a talkative child cannot stall on
// a pipe that nobody reads. True needs a start, an end within ten minutes and exit code 0.
bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, 0))
        return false;
    return process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

// A function-local static makes the files on the first get(), which each benchmark calls before
// its timing loop, so encoding is not measured. The destructor removes the folder at program exit.
class Fixtures
{
public:
    static Fixtures& get()
    {
        static Fixtures fixtures;
        return fixtures;
    }

    ~Fixtures() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    bool isReady() const noexcept { return ready; }

private:
    Fixtures()
        : folder (orvabench::scratchFolder()
                      .getNonexistentChildFile ("tarsk-chain-bench", {}, false))
    {
        folder.createDirectory();
        // The order matters: the encoders read track.wav, and the joined file needs part.mp3. The
        // chain stops at the first failure and leaves ready false, so one absent tool makes all
        // the benchmarks here skip, not just those of its format.
        ready = writeTone (file ("track.wav"))
             && run ({ "flac", "-s", "-f", "-o", file ("track.flac").getFullPathName(), file ("track.wav").getFullPathName() })
             && run ({ "oggenc", "-Q", "-q", "5", "-o", file ("track.ogg").getFullPathName(), file ("track.wav").getFullPathName() })
             && run ({ "lame", "--quiet", "-b", "192", file ("track.wav").getFullPathName(), file ("track.mp3").getFullPathName() })
             && run ({ "lame", "--quiet", "-t", "-b", "192", file ("track.wav").getFullPathName(), file ("part.mp3").getFullPathName() })
             && concatenate (file ("part.mp3"), 12, file ("hour.mp3"));
    }

    // The writer owns the stream, and its destruction on return completes the WAV header. That has
    // to happen before the encoders open the file.
    static bool writeTone (const juce::File& target)
    {
        auto stream = target.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), sampleRate, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;

        // A tone with a slow sweep, so the encoders have something to encode.
        juce::AudioBuffer<float> block (2, 44100);
        // The phases live outside the loop over seconds, so the wave stays continuous when the
        // frequency steps up and no click is encoded at the joins.
        double phase[2] = { 0.0, 0.0 };
        for (int second = 0; second < trackSeconds; ++second)
        {
            for (int c = 0; c < 2; ++c)
            {
                // Left starts at 220 Hz and right at 440 Hz, each rising 1 Hz per second. In the
                // last second of a 300-second track they stand at 519 and 739 Hz.
                const double frequency = 220.0 * (c + 1) + second;
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    block.setSample (c, i, (float) (0.4 * std::sin (phase[c])));
                    phase[c] += juce::MathConstants<double>::twoPi * frequency / sampleRate;
                }
            }
            if (! writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
                return false;
        }
        return true;
    }

    // Repeats the encoded bytes without encoding them again, which works because an MP3 stream is
    // a plain run of frames. Twelve parts of 300 s give 3600 s.
    static bool concatenate (const juce::File& part, int times, const juce::File& target)
    {
        juce::MemoryBlock bytes;
        if (! part.loadFileAsData (bytes))
            return false;
        auto out = target.createOutputStream();
        for (int i = 0; i < times; ++i)
            out->write (bytes.getData(), bytes.getSize());
        return true;
    }

    juce::File folder;
    bool ready = false;
};

// Times itself: only what lies between start and SetIterationTime counts. Each iteration builds a
// new chain, so no decoder state carries over from the one before.
void firstAudio (benchmark::State& state, const char* name)
{
    auto& fixtures = Fixtures::get();
    auto* registry = orva::MediaFormatManager::getInstance();
    if (! fixtures.isReady() || registry == nullptr)
    {
        state.SkipWithError ("fixtures could not be made");
        return;
    }

    const auto file = fixtures.file (name);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        // Taken before the chain is created, so opening the file and finding its length count as
        // part of the wait, along with the first decoded block.
        const auto start = std::chrono::steady_clock::now();

        orva::MediaFormatManager::LoadingError error = orva::MediaFormatManager::noError;
        std::unique_ptr<orva::ExtendedAudioFormatReader> chain (registry->createChainFor (file, error, false));
        if (chain == nullptr)
        {
            state.SkipWithError ("no chain");
            return;
        }
        // A chain without a length is treated as a failure even if it could be read, since a
        // deck's first block is meant to come from a track of known length.
        if (chain->lengthInSamples <= 0 || ! chain->read (&block, 0, blockSize, 0, true, true))
        {
            state.SkipWithError ("the chain read nothing");
            return;
        }
        benchmark::DoNotOptimize (block.getReadPointer (0)[blockSize - 1]);

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        // The chain is torn down after the time was handed over, so closing the file is not
        // counted.
        chain.reset();
    }
}

// Decodes the whole track once per iteration, opening included, as a command-line decoder has to
// open its input as well.
void decodeThroughChain (benchmark::State& state, const char* name)
{
    auto& fixtures = Fixtures::get();
    auto* registry = orva::MediaFormatManager::getInstance();
    if (! fixtures.isReady() || registry == nullptr)
    {
        state.SkipWithError ("fixtures could not be made");
        return;
    }

    juce::AudioBuffer<float> block (2, decodeBlock);
    double audioSeconds = 0.0;

    for (auto _ : state)
    {
        std::unique_ptr<orva::ExtendedAudioFormatReader> chain (registry->createPreviewFor (fixtures.file (name)));
        if (chain == nullptr)
        {
            state.SkipWithError ("no chain");
            return;
        }
        float peak = 0.0f;
        // The last block may reach past the end. A 300-second WAV has 13,230,000 frames, so block
        // 3,230 starts at 13,225,984 and asks for 4,096 frames where 4,016 are left.
        for (juce::int64 position = 0; position < chain->lengthInSamples; position += decodeBlock)
        {
            chain->read (&block, 0, decodeBlock, position, true, true);
            peak = std::max (peak, block.getMagnitude (0, decodeBlock));
        }
        // The results of the single reads are not looked at, so the peak over the whole track is
        // what tells a real decode from a fast run of silence.
        if (peak == 0.0f)
        {
            state.SkipWithError ("the decode was empty");
            return;
        }
        // Uses the chain's own length and rate, so the figure follows what was really decoded,
        // including frames an encoder may have added.
        audioSeconds += (double) chain->lengthInSamples / chain->sampleRate;
    }

    // A rate counter is divided by the elapsed time: three passes over 300 s of audio in 1.5 s
    // show as 600.
    state.counters["xRealTime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

// The measured time includes starting the process and writing the decoded WAV, which
// decodeThroughChain does not do. Keep that in mind when comparing the two counters.
void decodeWithTool (benchmark::State& state, const char* name)
{
    auto& fixtures = Fixtures::get();
    if (! fixtures.isReady())
    {
        state.SkipWithError ("fixtures could not be made");
        return;
    }

    const auto input = fixtures.file (name).getFullPathName();
    const auto output = fixtures.file ("decoded.wav").getFullPathName();
    juce::StringArray command;

    if (juce::String (name).endsWith (".flac"))
        command = { "flac", "-d", "-s", "-f", "-o", output, input };
    else if (juce::String (name).endsWith (".ogg"))
        command = { "oggdec", "-Q", "-o", output, input };
    else
        command = { "mpg123", "-q", "-w", output, input };

    // The size limit suits both run lengths: 10 s of 16-bit stereo is about 1.76 MB and 300 s
    // about 52.9 MB, both above 1 MiB.
    for (auto _ : state)
        if (! run (command) || juce::File (output).getSize() < 1024 * 1024)
        {
            state.SkipWithError ("the decoder failed or wrote almost nothing");
            return;
        }

    // Counts trackSeconds per run, so this function fits the single-track fixtures but would
    // understate hour.mp3 twelvefold.
    state.counters["xRealTime"] = benchmark::Counter (trackSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

// UseManualTime is required here, because firstAudio reports its times through SetIterationTime.
BENCHMARK_CAPTURE (firstAudio, wav5min, "track.wav")->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstAudio, flac5min, "track.flac")->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstAudio, ogg5min, "track.ogg")->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstAudio, mp3_5min, "track.mp3")->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstAudio, mp3_60min, "hour.mp3")->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));

BENCHMARK_CAPTURE (decodeThroughChain, wav5min, "track.wav")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeThroughChain, flac5min, "track.flac")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeWithTool, flac5min_flac_d, "track.flac")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeThroughChain, ogg5min, "track.ogg")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeWithTool, ogg5min_oggdec, "track.ogg")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeThroughChain, mp3_5min, "track.mp3")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
BENCHMARK_CAPTURE (decodeWithTool, mp3_5min_mpg123_w, "track.mp3")->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3))->UseRealTime();
