// The deck waveform's costs: summarising pieces into waxels, filling a 720-pixel window of
// a five-minute MP3 from mid-track, and painting it at four zooms.

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/waxels/orva_WaxelBuffer.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/ui/player/orva_MediaWaveform.h"

#include "BenchSupport.h"

#include "../tests/support/analysis_MusicGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
// Not a multiple of the 100 samples a waxel covers: 655 full waxels and 36 samples over, which the
// check in BM_WaxelAddFromStereoPieces relies on.
constexpr int pieceSize = 65536;
constexpr double rate = 44100.0;
constexpr int viewWidth = 720;

// Renders and encodes the track on the first call; later calls return the same file. A failed WAV
// gives an empty File and a failed encode may leave no MP3, so callers test existsAsFile() before
// loading.
juce::File waveformMp3()
{
    static const juce::File mp3 = []
    {
        const auto folder = orvabench::scratchFolder().getChildFile ("waxel-bench");
        folder.createDirectory();
        const auto file = folder.getChildFile ("five-minutes.mp3");
        analysis::MusicStyle style;
        style.seconds = orvabench::sized (300.0, 20.0);
        const auto music = analysis::renderMusic (style);
        const auto wav = folder.getChildFile ("five-minutes.wav");
        {
            // The block ends the writer's life before the encoder starts: its destructor completes
            // the WAV header and closes the file.
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::FileOutputStream (wav), rate, 2, 16, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (music, 0, music.getNumSamples()))
                return juce::File();
        }
        juce::ChildProcess lame;
        if (lame.start ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() }, 0))
            lame.waitForProcessToFinish (600000);
        wav.deleteFile();
        return file;
    }();
    return mp3;
}

// Opens the file as a new source that the caller owns, or returns null when no chain could be made
// for it.
orva::MediaSource* load (const juce::File& file)
{
    // Static, so that the shutdown hook is registered once however many times a track is loaded.
    static const bool registered = []
    {
        orvabench::atFrameworkShutdown ([] { orva::MediaFormatManager::deleteInstance(); });
        return true;
    }();
    juce::ignoreUnused (registered);
    auto error = orva::MediaFormatManager::noError;
    auto* chain = orva::MediaFormatManager::getInstance()->createChainFor (file, error, false);
    return chain != nullptr ? new orva::MediaSource (orva::MediaReference(), chain) : nullptr;
}

// Runs the message loop in 1 ms slices, so messages are delivered while the benchmark waits. It
// returns in silence at the deadline, so a caller that depends on the condition must test it
// again.
void pumpUntil (const std::function<bool()>& condition, double timeoutMs = 60000.0)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** True when nothing of [from, to) is still unread. */
bool isRead (const orva::WaxelReader& reader, long long from, long long to)
{
    // The bounds are start and end pairs, each end exclusive. With [100, 200) unread, asking for
    // [200, 300) gives true because the two only touch, while [150, 300) gives false.
    const auto& bounds = reader.getUnreadRange().getBounds();
    for (size_t i = 0; i + 1 < bounds.size(); i += 2)
        if (bounds[i] < to && bounds[i + 1] > from)
            return false;
    return true;
}

bool isSettled (const orva::WaxelReader& reader)
{
    return ! reader.isReadInFlight() && reader.getUnreadRange().isEmpty();
}

/** The deck waveform's view: sliding, the play head in the middle. */
orva::TimeRange viewAround (double playHeadMs, double msPerPixel)
{
    // At 10 ms/px the view is 7200 ms long, so a head at 150000 ms gives a start of 146400. At 100
    // ms/px it is 72000 ms long, and the start is negative for a head before 36000 ms.
    const double length = viewWidth * msPerPixel;
    return { playHeadMs - 0.5 * length, length };
}
} // namespace

// Waxel summaries of 65536-sample stereo pieces at 100 samples per waxel.
static void BM_WaxelAddFromStereoPieces (benchmark::State& state)
{
    juce::AudioSampleBuffer piece (2, pieceSize);
    // A fixed seed gives the same samples on every run, so that timings can be compared.
    juce::Random random (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < pieceSize; ++i)
            piece.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    orva::WaxelBuffer buffer (1024);
    long long counted = 0;
    for (auto _ : state)
    {
        // Empties the buffer on every pass; otherwise the later ones would start from waxels
        // already filled.
        buffer.clear (100);
        int count = pieceSize;
        buffer.setNumSamples (count);
        buffer.addFrom (&piece, 0, pieceSize, 0);
        // The last waxel gets only the 36 samples left over, so the one before it is read: it must
        // hold a full 100.
        counted += buffer[buffer.getNumWaxels() - 2].getNumSamples();
        benchmark::DoNotOptimize (buffer.getWaxels());
    }
    if (counted != 100LL * state.iterations())
        state.SkipWithError ("the waxels were not filled");
    // An item is one sample position, with both channels counted together.
    state.SetItemsProcessed (state.iterations() * pieceSize);
}
BENCHMARK (BM_WaxelAddFromStereoPieces)->Unit (benchmark::kMicrosecond);

// A 720-pixel view at 10 ms/px on a five-minute MP3, from the track change with the play
// head mid-track: the visible half ahead of the head, then the whole window, read.
static void BM_WaveformFillFromMidTrack (benchmark::State& state)
{
    // Fetched before the timed loop, so that the encoding is in no iteration's time.
    const auto mp3 = waveformMp3();
    if (! mp3.existsAsFile())
    {
        state.SkipWithError ("lame could not encode the track");
        return;
    }

    double aheadTotal = 0.0, windowTotal = 0.0;
    for (auto _ : state)
    {
        // A fresh source for each iteration, so that none starts with what an earlier one has
        // read.
        std::unique_ptr<orva::MediaSource> source (load (mp3));
        if (source == nullptr)
        {
            state.SkipWithError ("the track did not load");
            return;
        }
        const double playHead = source->getLengthInMilliseconds() / 2.0;
        const auto view = viewAround (playHead, 10.0);

        // Declared after the source, so it is destroyed first on each way out: it is handed only a
        // bare pointer.
        orva::MediaWaveform waveform;
        waveform.changeScale (10.0);
        waveform.prepareToPaint (view); // the view's window before the track arrives

        // The clock starts once the track is open: the time covers the track change and the
        // reading, not the loading.
        const auto start = std::chrono::steady_clock::now();
        waveform.changeMedia (source.get());
        waveform.prepareToPaint (view);
        waveform.prepareToPaint (view);

        const auto& reader = waveform.getReader();
        // In samples of the media: at 44100 Hz a head at 150000 ms is 6615000, and the view's end
        // at 153600 ms is 6773760.
        const long long head = source->toRoundedMediaSampleOffset (playHead);
        const long long viewEnd = source->toRoundedMediaSampleOffset (view.start + view.length);
        pumpUntil ([&] { return isRead (reader, head, viewEnd); });
        const std::chrono::duration<double, std::milli> ahead = std::chrono::steady_clock::now() - start;
        pumpUntil ([&] { return isSettled (reader); });
        // Counted from the same start as the time above, so it includes the half ahead of the
        // head.
        const std::chrono::duration<double, std::milli> whole = std::chrono::steady_clock::now() - start;

        // Tells a finished read from a wait that ran out of time, which would otherwise be
        // reported as a result.
        if (! isSettled (reader))
        {
            state.SkipWithError ("the window was never read");
            return;
        }
        aheadTotal += ahead.count();
        windowTotal += whole.count();
        // Manual time is in seconds, the durations here in milliseconds.
        state.SetIterationTime (whole.count() / 1000.0);
        waveform.changeMedia (nullptr);
    }
    state.counters["aheadReadMs"] = aheadTotal / (double) state.iterations();
    state.counters["windowReadMs"] = windowTotal / (double) state.iterations();
}
BENCHMARK (BM_WaveformFillFromMidTrack)->UseManualTime()->Iterations (orvabench::iterations (5))->Unit (benchmark::kMillisecond);

// One waveform paint at 720 x 225 at 1, 5, 10 and 100 ms/px, the window read.
static void BM_WaveformPaint (benchmark::State& state)
{
    const auto mp3 = waveformMp3();
    std::unique_ptr<orva::MediaSource> source (mp3.existsAsFile() ? load (mp3) : nullptr);
    if (source == nullptr)
    {
        state.SkipWithError ("no track");
        return;
    }

    const double msPerPixel = static_cast<double> (state.range (0));
    const auto view = viewAround (source->getLengthInMilliseconds() / 2.0, msPerPixel);
    orva::MediaWaveform waveform;
    waveform.changeScale (msPerPixel);
    waveform.changeMedia (source.get());
    waveform.prepareToPaint (view);
    waveform.prepareToPaint (view);
    // All reading is over before the first timed paint, so the loop measures painting alone.
    pumpUntil ([&] { return isSettled (waveform.getReader()); });
    if (! isSettled (waveform.getReader()))
    {
        state.SkipWithError ("the window was never read");
        return;
    }

    juce::Image image (juce::Image::ARGB, viewWidth, 225, true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        // Each paint starts from black, so no frame shows through the next; the fill is part of
        // the measured time.
        g.fillAll (juce::Colours::black);
        waveform.paint (g, image.getBounds(), view.start, view.length);
    }
    int painted = 0;
    // Row 112 is the middle of the 225 rows. One pixel there that is not black is enough to show
    // that the last paint drew something.
    for (int x = 0; x < viewWidth; ++x)
        painted += image.getPixelAt (x, 112) != juce::Colour (juce::Colours::black);
    if (painted == 0)
        state.SkipWithError ("nothing was painted");
    state.SetLabel (juce::String (msPerPixel) .toStdString() + " ms/px");
    waveform.changeMedia (nullptr);
}
// Each Arg is a separate run, and reaches the benchmark as state.range (0), the ms per pixel.
BENCHMARK (BM_WaveformPaint)->Arg (1)->Arg (5)->Arg (10)->Arg (100)->Unit (benchmark::kMicrosecond);
