/*
 * Measures the player's media source in three ways: the cost of one audio block through the chain,
 * the time to analyse a five-minute MP3, and the queue length while analysing an hour-long one.
 * Test music is synthesised, written as WAV and, for the analyses, encoded by external programs
 * into a temporary home. The analyses share one helper that loads a file, starts the peak job and
 * runs the message loop until the source reports that it is done. The block benchmark instead
 * fills the read-ahead window first and then pulls blocks directly.
 */
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
/** The benchmarks' files and the default peak folder, in a temporary home. */
struct BenchHome
{
    // Sets the configuration folder for this process. Each benchmark calls home() before it loads
    // a source, so the variable is in place by then.
    BenchHome()
    {
        folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-media-bench", {}, false);
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchHome() { folder.deleteRecursively(); }
    juce::File folder;
};

BenchHome& home()
{
    static BenchHome instance;
    return instance;
}

/** Kick, hat and a bass line at 120 BPM, stereo. */
juce::AudioSampleBuffer makeMusic (double seconds, double rate)
{
    const int n = (int) (seconds * rate);
    juce::AudioSampleBuffer music (2, n);
    // A fixed seed gives the same noise, and so the same test signal, on each run.
    juce::Random random (7);
    const double beat = 0.5 * rate;
    for (int i = 0; i < n; ++i)
    {
        const double inBeat = std::fmod ((double) i, beat);
        const double t = i / rate;
        // The kick fades linearly over the first 0.1 s of a beat. At 44100 Hz that is 4410
        // samples, so sample 2205 of a beat is at half strength.
        const double kick = inBeat < 0.1 * rate ? std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * t) * (1.0 - inBeat / (0.1 * rate)) : 0.0;
        const double bass = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t);
        // Adding half a beat before the modulo puts the hat between kicks. At 44100 Hz a beat is
        // 22050 samples, so the first hat starts at sample 11025 and lasts 882.
        const double hat = std::fmod ((double) i + beat / 2.0, beat) < 0.02 * rate ? 0.1 * (random.nextFloat() - 0.5) : 0.0;
        music.setSample (0, i, (float) (0.5 * kick + bass + hat));
        // The hat has the opposite sign on the right, so the channels differ and it cancels in a
        // mono sum. The peaks add up to at most 0.75, below clipping.
        music.setSample (1, i, (float) (0.5 * kick + bass - hat));
    }
    return music;
}

bool writeWav (const juce::File& file, const juce::AudioSampleBuffer& audio, double rate)
{
    // A JUCE file stream appends to an existing file, so an old one must go before the stream is
    // opened.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

// Returns a new source that the caller owns, or null when no chain could be made for the file.
orva::MediaSource* load (const juce::File& file)
{
    orva::SharedAsynchronousAudioFormatReaderThread::getInstance();
    auto error = orva::MediaFormatManager::noError;
    auto* chain = orva::MediaFormatManager::getInstance()->createChainFor (file, error, false);
    return chain != nullptr ? new orva::MediaSource (orva::MediaReference(), chain) : nullptr;
}

struct DoneListener : juce::ActionListener
{
    // Once set, done stays set, whatever messages follow.
    void actionListenerCallback (const juce::String& message) override { done = done || message == orva::MediaSource::Action::done; }
    bool done = false;
};

/** Analyses the file from startPeak to "done"; the wall time in seconds, -1 on failure. */
double analyse (const juce::File& file, int* highWater = nullptr)
{
    std::unique_ptr<orva::MediaSource> source (load (file));
    if (source == nullptr)
        return -1.0;

    // Declared after the source and so destroyed before it, which is why it has to be removed from
    // the source below.
    DoneListener listener;
    source->addActionListener (&listener);
    const auto start = std::chrono::steady_clock::now();
    source->startPeak (false, false);
    // The message loop has to run here for the listener to be called. Only the done message ends
    // the wait, and the 2 ms slices limit how finely the time is resolved.
    while (! listener.done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    // Must be read while the source is still alive, as it is destroyed on return.
    if (highWater != nullptr)
        *highWater = source->getMaxQueuedPieces();
    source->removeActionListener (&listener);
    source->stopTimer(); // no peak file for a track outside the collection
    // Being told "done" is not enough: progress must have reached exactly 1, or the run counts as
    // failed.
    return source->getPeakProgress() == 1.0 ? elapsed.count() : -1.0;
}

/** The track's length in seconds: five minutes, or a few seconds in the smoke run. */
const double trackSeconds = orvabench::sized (300.0, 10.0);

/** The hour-long track is the five-minute one twelve times over. */
constexpr int trackCopiesInAnHour = 12;

// Encoded on the first call and reused afterwards. If writing or encoding fails the returned file
// may not exist, so callers have to check it.
juce::File fiveMinuteMp3()
{
    const auto mp3 = home().folder.getChildFile ("five.mp3");
    if (! mp3.existsAsFile())
    {
        const auto wav = home().folder.getChildFile ("five.wav");
        if (writeWav (wav, makeMusic (trackSeconds, 44100.0), 44100.0))
            run ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), mp3.getFullPathName() });
    }
    return mp3;
}
} // namespace

// One 512-frame block of a loaded track at 44.1 kHz from a 48000 Hz file, reversed (0)
// or stuttering (1), through the whole chain.
static void BM_MediaSourceChainBlock (benchmark::State& state)
{
    const auto wav = home().folder.getChildFile ("chain48k.wav");
    if (! writeWav (wav, makeMusic (30.0, 48000.0), 48000.0))
    {
        state.SkipWithError ("no track file");
        return;
    }

    std::unique_ptr<orva::MediaSource> source (load (wav));
    if (source == nullptr)
    {
        state.SkipWithError ("the track did not load");
        return;
    }

    constexpr int blockSize = 512;
    // The device rate differs from the file's 48000 Hz, so the chain also has to convert the rate.
    source->prepareToPlay (blockSize, 44100.0);
    // A loop inside the read-ahead window, so that every block is served from memory.
    source->setLoopInLoopingSource ({ 10000.0, 500.0 });
    source->startLooping();
    // Starts at 10.4 s, inside the loop that runs from 10.0 to 10.5 s.
    source->setPosition (10400.0);

    // A first block moves the read-ahead window to the loop.
    juce::AudioSampleBuffer block (2, blockSize);
    source->start();
    source->getNextAudioBlock ({ &block, 0, blockSize });
    // Counted in samples of the file: 10 s * 48000 = 480000 for the loop start and 0.5 s * 48000 =
    // 24000 for its length. Timing before this succeeds would measure blocks that were not yet in
    // memory.
    if (! source->waitForBufferedAudio (480000, 24000, 5000))
    {
        state.SkipWithError ("the read-ahead window did not fill");
        return;
    }

    if (state.range (0) == 0)
        source->setReverse (true);
    else
        source->setStutterMode (true);

    float heard = 0.0f;
    for (auto _ : state)
    {
        source->getNextAudioBlock ({ &block, 0, blockSize });
        // Keeps the loudest level over all blocks, so a single silent block does not fail the run
        // but a silent chain does.
        heard = juce::jmax (heard, block.getMagnitude (0, blockSize));
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    if (heard == 0.0f)
        state.SkipWithError ("the chain played silence");

    const double blockSeconds = blockSize / 44100.0;
    // The inverted rate gives processing time divided by playing time. A block lasts 512 / 44100
    // s, about 11.6 ms, so 0.116 ms of work per block shows as 0.01.
    state.counters["fractionOfBlock"] = benchmark::Counter (blockSeconds * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (state.range (0) == 0 ? "reversed" : "stuttering");
    // The source is released first because it reads from the file deleted next.
    source.reset();
    wav.deleteFile();
}

// A five-minute MP3 from startPeak to "done", decoding included.
static void BM_MediaSourceAnalysisOfFiveMinuteMp3 (benchmark::State& state)
{
    const auto mp3 = fiveMinuteMp3();
    if (! mp3.existsAsFile())
    {
        state.SkipWithError ("lame could not encode the track");
        return;
    }

    double total = 0.0;
    for (auto _ : state)
    {
        // Each pass loads a new source. Loading is left out of the returned time, which starts at
        // startPeak.
        const double seconds = analyse (mp3);
        if (seconds <= 0.0)
        {
            state.SkipWithError ("the analysis did not complete");
            return;
        }
        state.SetIterationTime (seconds);
        total += seconds;
    }
    state.counters["realTimeFactor"] = trackSeconds * (double) state.iterations() / total;
}

// The most pieces waiting for the analysis of a 60-minute MP3.
static void BM_MediaSourceQueueOfSixtyMinuteMp3 (benchmark::State& state)
{
    const auto five = fiveMinuteMp3();
    const auto sixty = home().folder.getChildFile ("sixty.mp3");
    // The option counts repeats after the first play, so 11 gives 12 copies. The stream is copied
    // without encoding it again.
    if (! sixty.existsAsFile()
        && ! run ({ "ffmpeg", "-loglevel", "error", "-y", "-stream_loop", juce::String (trackCopiesInAnHour - 1), "-i", five.getFullPathName(), "-c", "copy", sixty.getFullPathName() }))
    {
        state.SkipWithError ("ffmpeg could not make the hour-long track");
        return;
    }

    {
        // Opened only to check the length, and closed by the scope before the measurement. Ten
        // seconds of slack are allowed: 12 * 300 - 10 gives at least 3590 s.
        std::unique_ptr<orva::MediaSource> probe (load (sixty));
        if (probe == nullptr || probe->getLengthInMilliseconds() < (trackCopiesInAnHour * trackSeconds - 10.0) * 1000.0)
        {
            state.SkipWithError ("the hour-long track is shorter than an hour");
            return;
        }
    }

    int highWater = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        seconds = analyse (sixty, &highWater);
        if (seconds <= 0.0)
        {
            state.SkipWithError ("the analysis did not complete");
            return;
        }
        state.SetIterationTime (seconds);
    }
    state.counters["queueHighWater"] = highWater;
    // Uses the time of the last pass only, as does the queue figure above.
    state.counters["realTimeFactor"] = trackCopiesInAnHour * trackSeconds / seconds;
}

// The two arguments choose reversed and stuttering playback. The analyses below report the times
// they set themselves, so loading does not count.
BENCHMARK (BM_MediaSourceChainBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (2.0));
BENCHMARK (BM_MediaSourceAnalysisOfFiveMinuteMp3)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3));
BENCHMARK (BM_MediaSourceQueueOfSixtyMinuteMp3)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (1));
