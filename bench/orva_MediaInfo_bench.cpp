/*
 * Measures how fast tags and stream data are read from MP3, FLAC, Ogg and M4A files. One short
 * tone is encoded to each format by command-line encoders, then copied 1000 times. The four
 * benchmarks share that set of files, which is built on first use and deleted at exit. Every pass
 * constructs a reader object per path and fails the run unless each file gave the expected rate
 * and title.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "orva/core/media/orva_MediaInfo.h"

#include "BenchSupport.h"

namespace
{
// True only if the program started, finished within a minute and exited with 0.
bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}

// A folder of 1000 copies of one small tagged file per format, made once by the
// standard encoders.
class Copies
{
public:
    Copies()
    {
        folder.createDirectory();
        const auto wav = folder.getChildFile ("tone.wav");
        {
            juce::AudioBuffer<float> audio (2, 44100 * 3);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (0, i, 0.5f * std::sin (0.06f * (float) i)), audio.setSample (1, i, audio.getSample (0, i));
            juce::WavAudioFormat format;
            // The writer lives in this inner scope so that the WAV is closed before the encoders
            // read it.
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 44100.0, 2, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        const auto in = wav.getFullPathName();
        const auto out = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
        // The chain stops at the first encoder that fails, and ok then keeps the copying loops
        // below from running.
        ok = run ({ "lame", "--quiet", "--tt", "Title", "--ta", "Artist", "--add-id3v2", in, out ("t.mp3") })
             && run ({ "flac", "-s", "-f", "-T", "TITLE=Title", "-o", out ("t.flac"), in })
             && run ({ "oggenc", "-Q", "-t", "Title", "-o", out ("t.ogg"), in })
             && run ({ "ffmpeg", "-loglevel", "error", "-y", "-i", in, "-c:a", "aac", "-metadata", "title=Title", out ("t.m4a") });

        for (auto* extension : { ".mp3", ".flac", ".ogg", ".m4a" })
        {
            auto& list = paths[extension];
            for (int i = 0; ok && i < 1000; ++i)
            {
                const auto copy = folder.getChildFile (juce::String (i) + extension);
                ok = folder.getChildFile (juce::String ("t") + extension).copyFileTo (copy);
                list.add (copy.getFullPathName());
            }
        }
    }

    // Removes the encoded originals, the WAV and all copies together.
    ~Copies() { folder.deleteRecursively(); }

    // Initialised before the constructor body runs, which needs the path to create the folder.
    juce::File folder { orvabench::scratchFolder().getNonexistentChildFile ("tarsk-tag-bench", {}) };
    std::map<juce::String, juce::StringArray> paths;
    bool ok = false;
};

Copies& copies()
{
    static Copies instance;
    return instance;
}

// Tags and stream data of 1000 files of one format; the goal is under 1 ms per file.
void readTagsAndStream (benchmark::State& state, const char* extension)
{
    // The first call encodes and copies all four formats, but outside the timed loop.
    auto& c = copies();
    if (! c.ok)
    {
        state.SkipWithError ("the encoders did not make the files");
        return;
    }

    // The extension must be one of the four filled by the constructor, as a map lookup with
    // another key would just add an empty list.
    const auto& paths = c.paths[extension];
    for (auto _ : state)
    {
        int read = 0;
        for (auto& path : paths)
        {
            orva::MediaInfo info (path, true);
            // The rate comes from the stream and the name from the tag, so a file counts only when
            // both were read.
            read += info.sampleRate == 44100 && info.name == "Title" ? 1 : 0;
        }

        if (read != paths.size())
        {
            state.SkipWithError ("a file was not read");
            return;
        }
    }

    // Counts files, not passes, so the reported rate is files per second.
    state.SetItemsProcessed (state.iterations() * paths.size());
}
} // namespace

BENCHMARK_CAPTURE (readTagsAndStream, mp3, ".mp3")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readTagsAndStream, flac, ".flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readTagsAndStream, ogg, ".ogg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readTagsAndStream, m4a, ".m4a")->Unit (benchmark::kMillisecond);
