// The mix recorder encoding three FLAC streams of a ten-minute mix, fed in device-sized
// blocks as fast as it takes them: how many times real time the "Recorder" thread (with
// the shared writer thread behind it) keeps up.

#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace
{
constexpr double rate = 44100.0;
// Sets both the length fed to the recorder and the file size expected of it, so a shortened run is
// still checked in proportion.
const double mixSeconds = orvabench::sized (600.0, 10.0);
constexpr int deviceBlock = 512;

void BM_RecorderThreeFlacStreamsOfATenMinuteMix (benchmark::State& state)
{
    const auto folder = orvabench::scratchFolder().getChildFile ("tarsk-recorder-bench");

    // One second of eight different tones, played round and round.
    juce::AudioSampleBuffer loop (8, (int) rate);

    // The tones are 110 to 880 Hz in steps of 110. Each makes a whole number of cycles in the
    // one-second loop, so its end meets its start without a click.
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < loop.getNumSamples(); ++i)
            loop.setSample (c, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * (c + 1) * i / rate)));

    const auto total = (juce::int64) (mixSeconds * rate);
    double seconds = 0.0;
    int overflows = 0;

    for (auto _ : state)
    {
        folder.deleteRecursively();
        rec::RecorderThread recorder;
        rec::RecorderCallback tap (&recorder);
        // Paused while it is configured and its files are opened; recording is let go only after
        // the clock has started.
        recorder.setPaused (true);
        recorder.setOutputPath (folder);
        recorder.setPattern ("bench");
        juce::BigInteger all;
        all.setRange (0, 8, true);
        recorder.setBufferedChannels (all);
        recorder.setSampleRate (rate);
        tap.audioDeviceAboutToStart (nullptr);

        if (! recorder.makeABMixAuxOutputStreams (new juce::FlacAudioFormat(), true, true, true, false))
        {
            state.SkipWithError ("could not open the recording files");
            break;
        }

        const auto start = std::chrono::steady_clock::now();
        recorder.setPaused (false);
        recorder.startThread();

        const float* pointers[8];

        for (juce::int64 done = 0; done < total; done += deviceBlock)
        {
            const auto offset = (int) (done % loop.getNumSamples());
            // Cut short at the loop's end, so that the callback is not given pointers to fewer
            // samples than it is told: at offset 44032 only 68 are left.
            const auto count = std::min (deviceBlock, loop.getNumSamples() - offset);

            for (int c = 0; c < 8; ++c)
                pointers[c] = loop.getReadPointer (c, offset);

            tap.audioDeviceIOCallback (pointers, 8, const_cast<float* const*> (pointers), 8, count);

            // Holds the feed back while the buffer is over half full, so the loop runs at the
            // recorder's pace and not at that of the copying.
            while (recorder.getFilling() > 0.5f)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        // Input ends before the thread is stopped. The -1 waits for the thread without a limit,
        // and the clock is read after the flush, so the work still queued counts in the time.
        recorder.setPaused (true);
        tap.audioDeviceStopped();
        recorder.stopThread (-1);
        recorder.flush();

        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // One cue point is taken as normal; those beyond it are reported as overflows.
        overflows = (int) recorder.getCuePoints().size() - 1;
        state.SetIterationTime (seconds);

        // FLAC of these tones takes well over 1.7 kB a second: a megabyte for ten minutes.
        int written = 0;
        // The limit is 1020000 bytes for 600 seconds and 17000 for 10. Smaller files are not
        // counted as streams.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            written += file.getSize() > (juce::int64) (mixSeconds * 1700.0) ? 1 : 0;
        if (written < 3)
        {
            state.SkipWithError ("the recorder did not write its three streams");
            break;
        }
    }

    folder.deleteRecursively();
    // Above 1 it is faster than real time: 600 seconds of mix recorded in 12 give 50.
    state.counters["x_real_time"] = mixSeconds / seconds;
    state.counters["overflow_cues"] = overflows;
}

BENCHMARK (BM_RecorderThreeFlacStreamsOfATenMinuteMix)->Iterations (orvabench::iterations (1))->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
