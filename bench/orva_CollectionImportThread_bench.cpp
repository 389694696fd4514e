/*
 * Times the import of a folder of MP3 files into the media library, and the folder walk on its own
 * for comparison. Both benchmarks take their tree from one shared Trees object, which encodes a
 * single sample with lame on first need and then gives it thousands of names. The import goes
 * through the library singleton, so each pass empties it again before the next one counts its
 * files.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <unistd.h>

#include "BenchSupport.h"
#include "orva/core/media/orva_CollectionImportThread.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace
{
bool run (const juce::StringArray& command)
{
    // Flags of 0 capture neither output stream, so nothing has to be read from the child. A
    // command that cannot start, takes over 60 s or exits with a nonzero code counts as failed.
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}

// Trees of n names for one small lame MP3 (hard links: the same bytes under different
// names, 100 per folder), made once per size.
class Trees
{
public:
    ~Trees() { root.deleteRecursively(); }

    juce::File get (int count)
    {
        // Looking up a new count inserts an empty File, which marks the tree as not made yet.
        auto& tree = trees[count];

        if (tree == juce::File() && makeSample())
        {
            tree = root.getChildFile ("n" + juce::String (count));
            for (int i = 0; i < count; ++i)
            {
                const auto folder = tree.getChildFile ("f" + juce::String (i / 100));
                if (i % 100 == 0)
                    folder.createDirectory();
                const auto name = folder.getChildFile ("track " + juce::String (i) + ".mp3").getFullPathName();
                // The trees link to the same sample: 10,000 and 50,000 names together stay below
                // ext4's limit of 65,000 links per file, which a larger size could pass.
                if (::link (sample.getFullPathName().toRawUTF8(), name.toRawUTF8()) != 0)
                    return {};
            }
        }

        return tree;
    }

private:
    bool makeSample()
    {
        if (sample.existsAsFile())
            return true;

        root.createDirectory();
        const auto wav = root.getChildFile ("tone.wav");
        {
            juce::AudioBuffer<float> audio (1, 22050);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (0, i, 0.5f * std::sin (0.06f * (float) i));
            juce::WavAudioFormat format;
            // The inner scope destroys the writer, and so completes the WAV header, before lame
            // reads the file.
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 22050.0, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return run ({ "lame", "--quiet", "--tt", "Title", "--ta", "Artist", wav.getFullPathName(), sample.getFullPathName() });
    }

    // root is declared before sample because sample's initialiser uses it. The unused folder name
    // keeps the recursive delete away from existing data.
    juce::File root { orvabench::scratchFolder().getNonexistentChildFile ("tarsk-import-bench", {}) };
    juce::File sample { root.getChildFile ("sample.mp3") };
    std::map<int, juce::File> trees;
};

Trees& trees()
{
    static Trees* instance = [] {
        auto* t = new Trees();
        orvabench::atFrameworkShutdown ([t] { delete t; });
        return t;
    }();
    return *instance;
}

// The sanitized test build only shows that the benchmark still works.
int treeSize (const benchmark::State& state) { return (int) state.range (0) / (orvabench::isSmokeRun() ? 100 : 1); }

/** A walk that imports nothing: the folder scan alone. */
class WalkOnly : public orva::FileImportThread
{
public:
    using FileImportThread::FileImportThread;
    ~WalkOnly() override
    {
        // The thread is stopped here, while the override of execute still exists; in the base
        // destructor it would be gone.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    void execute (const juce::String&) override { ++executed; }
    int executed = 0;
};

// A folder import behind the progress window: walk, tag read and insert of each file.
void importTree (benchmark::State& state)
{
    // A smoke run divides the size by 100, so 50,000 becomes 500.
    const int count = treeSize (state);
    const auto tree = trees().get (count);
    auto* collection = orva::OrvaMediaLibrary::getInstance();

    if (tree == juce::File())
    {
        state.SkipWithError ("the tree could not be made (lame?)");
        return;
    }

    double totalMs = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        collection->importDirectory (tree.getFullPathName());
        totalMs += juce::Time::getMillisecondCounterHiRes() - start;

        if (collection->getMediaCount() != count)
            state.SkipWithError ("not every file was imported");

        // Emptying is left out of the timing. Without it, the next pass's count would include this
        // one's files.
        state.PauseTiming();
        collection->sendListenerSessionClosed();
        collection->clear();
        state.ResumeTiming();
    }

    state.SetComplexityN (count);
    state.SetItemsProcessed (state.iterations() * count);
    state.counters["ms_per_file"] = totalMs / (double) (state.iterations() * count);
}

void walkTree (benchmark::State& state)
{
    const int count = treeSize (state);
    const auto tree = trees().get (count);

    if (tree == juce::File())
    {
        state.SkipWithError ("the tree could not be made (lame?)");
        return;
    }

    for (auto _ : state)
    {
        WalkOnly job (tree.getFullPathName());
        // A pass is good only if runThread reports success and execute was called exactly count
        // times.
        if (! job.runThread (1) || job.executed != count)
            state.SkipWithError ("the walk missed files");
    }

    state.SetItemsProcessed (state.iterations() * count);
}
} // namespace

BENCHMARK (importTree)->Arg (10000)->Arg (50000)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime()->Complexity (benchmark::oN);
BENCHMARK (walkTree)->Arg (50000)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
