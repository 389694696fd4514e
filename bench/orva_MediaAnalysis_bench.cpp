/*
 * Times the analysis of a batch of generated MP3 tracks and checks that a tempo was stored for
 * each. The tracks are rendered, encoded once with lame and copied inside a temporary home folder.
 * Each pass clears the library and the collection model, inserts the tracks under known ids and
 * collects the model's references to them. Only the analysis itself, run job by job on the calling
 * thread, counts towards the reported time.
 */
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/utility/orva_MediaAnalysis.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "../tests/support/analysis_MusicGenerator.h"

#include <chrono>
#include <cstdlib>

namespace
{
using namespace orva;

/** The tracks and the default peak folder, in a temporary home. */
struct BatchHome
{
    // The folder has to exist and the environment variable has to be set before anything looks up
    // the configuration folder, so the benchmark calls home() through makeTracks before it touches
    // the library.
    BatchHome()
    {
        folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-batch-bench", {}, false);
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BatchHome() { folder.deleteRecursively(); }
    juce::File folder;
};

// Made on first use and deleted with its folder at program exit.
BatchHome& home()
{
    static BatchHome instance;
    return instance;
}

// False if the program cannot start, runs over ten minutes or exits with an error. The zero flags
// mean its output is not captured.
bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

/** count copies of one encoded track of the given length (each its own file). */
juce::Array<juce::File> makeTracks (int count, double seconds)
{
    // A failure returns an empty list, which the caller notices by comparing the size with the
    // count it asked for.
    juce::Array<juce::File> files;
    const auto source = home().folder.getChildFile ("track" + juce::String ((int) seconds) + ".mp3");

    if (! source.existsAsFile())
    {
        analysis::MusicStyle style;
        style.bpm = 126.0;
        style.seconds = seconds;
        const auto audio = analysis::renderMusic (style);
        const auto wav = home().folder.getChildFile ("track.wav");
        juce::WavAudioFormat format;
        {
            // The writer takes over the stream. The inner scope destroys it before lame starts, so
            // that the WAV is complete and closed when it is read.
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 44100.0, 2, 16, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
                return files;
        }
        if (! run ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), source.getFullPathName() }))
            return files;
        wav.deleteFile();
    }

    for (int i = 0; i < count; ++i)
    {
        const auto copy = home().folder.getChildFile ("batch " + juce::String (i) + ".mp3");
        // Existing copies are reused. Their names do not carry the length, so all calls in one
        // process must ask for the same one.
        if (! copy.existsAsFile() && ! source.copyFileTo (copy))
            return {};
        files.add (copy);
    }

    return files;
}

// A batch of five-minute MP3s analysed on this one thread, decoding and peak files
// included (the jobs run back to back, as the worker runs them when nothing else waits).
static void BM_MediaAnalysisBatchOfMp3s (benchmark::State& state)
{
    const int count = orvabench::isSmokeRun() ? 2 : 20;
    const double seconds = orvabench::isSmokeRun() ? 20.0 : 300.0;
    const auto files = makeTracks (count, seconds);

    if (files.size() != count)
    {
        state.SkipWithError ("lame could not encode the tracks");
        return;
    }

    auto* model = CollectionModel::getInstance();
    auto* collection = OrvaMediaLibrary::getInstance();
    double total = 0.0;

    for (auto _ : state)
    {
        // Both sides are emptied so that ids 1000 and up can be inserted afresh.
        collection->clear();
        model->clear();
        Vector<MediaReference*> references;

        for (int i = 0; i < count; ++i)
        {
            juce::StringPairArray values;
            values.set (PropertyNames::location, files[i].getFullPathName());
            // The id is fixed here so that the model's reference and the stored tempo can be
            // looked up by the same number later.
            values.set (PropertyNames::trackID, juce::String (1000 + i));
            values.set (PropertyNames::state, "1");
            collection->insertMediaFromAudioFile (files[i].getFullPathName(), values, false);
            references.add (model->getMediaReference (1000 + i));
        }


        const auto start = std::chrono::steady_clock::now();
        {
            MediaAnalysis analysis (references, true, true);
            // Each call runs one job here, until none is left. Running out of jobs is not taken as
            // success, hence the progress check, which leaves a little room for rounding.
            while (analysis.executeNextJob()) {}

            if (analysis.getTotalProgress() < 0.999)
            {
                state.SkipWithError ("the batch did not complete");
                return;
            }
        }
        // Taken after the inner scope has closed, so destroying the analysis is part of the
        // measured time.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        total += elapsed.count();

        // A missing tempo reads as an empty string, whose integer value is 0, so this catches both
        // a missing and a zero tempo.
        for (int i = 0; i < count; ++i)
            if (collection->getMediaPropertyValue (1000 + i, PropertyNames::bpm).getIntValue() == 0)
            {
                state.SkipWithError ("a tempo was not stored");
                return;
            }
    }

    // Lets messages that are already queued run before the media are cleared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    collection->clear();
    model->clear();
    // Seconds of audio per second of work: 20 tracks of 300 s analysed in 60 s give 100.
    state.counters["realTimeFactor"] = seconds * count * (double) state.iterations() / total;
}
} // namespace

BENCHMARK (BM_MediaAnalysisBatchOfMp3s)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
