#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_FirstBeatFinder.h"
#include "orva/core/audio/orva_Peak.h"

#include "../tests/support/analysis_MusicGenerator.h"

#include <cmath>

namespace
{
using namespace orva;

const double trackSeconds = orvabench::sized (300.0, 30.0);
constexpr double trackBpm = 126.0;
constexpr int pieceLength = 32768; // what the background read delivers

/** Five minutes (half a minute in the smoke run) of stereo drums and bass at 44.1 kHz, made once. */
const juce::AudioSampleBuffer& fiveMinuteTrack()
{
    static const juce::AudioSampleBuffer track = []
    {
        analysis::MusicStyle style;
        style.bpm = trackBpm;
        style.swing = 0.1;
        style.seconds = trackSeconds;
        return analysis::renderMusic (style);
    }();
    return track;
}

/** The whole analysis of a loaded track: each piece is copied into a work buffer (as
    the track's piece queue does), read by the tempo detector, then filtered in place by
    the envelope; at the end the onsets are normalised and the first beat searched. */
void analyseTrack (benchmark::State& state, bool tempo, bool envelope)
{
    const auto& track = fiveMinuteTrack();
    const auto length = track.getNumSamples();
    juce::AudioSampleBuffer piece (2, pieceLength);
    Bpm::setBpmRange (78, 155);

    for (auto _ : state)
    {
        Bpm bpm (2, 44100.0);
        Peak peak (length, 44100.0, 5.0);

        for (int start = 0; start < length; start += pieceLength)
        {
            const int n = std::min (pieceLength, length - start);
            for (int c = 0; c < 2; ++c)
                piece.copyFrom (c, 0, track, c, start, n);

            const juce::AudioSourceChannelInfo block (&piece, 0, n);
            if (tempo)
                bpm.processBlock (block);
            if (envelope)
                peak.processBlock (block);
        }

        peak.normalize (1);
        FirstBeatFinder finder (peak.getPeaksLength());
        finder.setBpm (bpm.getBpm());
        finder.setPeaks (peak.getPeakBuffer(), peak.getComputedPeakSize());
        finder.search();

        benchmark::DoNotOptimize (finder.getFirstBeat());
        state.counters["bpm"] = bpm.getBpm();

        if (tempo && std::abs (bpm.getBpm() - trackBpm) > 1.0)
        {
            state.SkipWithError ("the detected tempo is not the track's");
            break;
        }
        if (envelope && peak.getComputedPeakSize() <= 0)
        {
            state.SkipWithError ("the envelope has no peaks");
            break;
        }
    }

    // Seconds of audio analysed per second of work: the factor over real time.
    state.counters["xRealTime"] = benchmark::Counter (trackSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AnalyseFiveMinuteTrack (benchmark::State& state) { analyseTrack (state, true, true); }
void BM_TempoOfFiveMinuteTrack (benchmark::State& state) { analyseTrack (state, true, false); }
void BM_EnvelopeOfFiveMinuteTrack (benchmark::State& state) { analyseTrack (state, false, true); }
} // namespace

BENCHMARK (BM_AnalyseFiveMinuteTrack)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (2.0));
BENCHMARK (BM_TempoOfFiveMinuteTrack)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (2.0));
BENCHMARK (BM_EnvelopeOfFiveMinuteTrack)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (2.0));
