// Cost of one deck's warping block at 44.1 kHz and 512 frames, per warping mode, and of
// two stretching decks together. The "block%" counter is the time as a share of the
// block's duration (11.61 ms) on one core.

#include <benchmark/benchmark.h>

#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "orva/core/audio/orva_WarpingAudioSource.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double blockSeconds = blockSize / sampleRate;
constexpr int trackLength = 60 * 44100;

/** A minute of music-like stereo audio: a few partials, a kick every half second and noise. */
const juce::AudioBuffer<float>& testTrack()
{
    static const juce::AudioBuffer<float> track = []
    {
        juce::AudioBuffer<float> buffer (2, trackLength);
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
        for (int i = 0; i < trackLength; ++i)
        {
            const double t = i / sampleRate;
            const double beat = std::fmod (t, 0.5);
            const double kick = std::exp (-beat * 30.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * beat);
            const double tone = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t);
            buffer.setSample (0, i, (float) (0.5 * kick + tone) + noise (random));
            buffer.setSample (1, i, (float) (0.5 * kick - tone) + noise (random));
        }
        return buffer;
    }();
    return track;
}

/** One deck's chain from an in-memory track up to its warping stage. */
struct BenchDeck
{
    BenchDeck()
        : input (new juce::MemoryAudioSource (const_cast<juce::AudioBuffer<float>&> (testTrack()), false, false)),
          track (input, true),
          block (2, blockSize)
    {
        warping.prepareToPlay (blockSize, sampleRate);
        track.prepareToPlay (warping.getInputBlockSize(), sampleRate);
        warping.setWarpedSource (&track, false);
        warping.setNextReadPosition (trackLength / 2);
    }

    void render()
    {
        // Keep well inside the track whatever the speed.
        const auto position = warping.getNextReadPosition();
        if (position < trackLength / 4 || position > 3 * trackLength / 4)
            warping.setNextReadPosition (trackLength / 2);
        warping.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    juce::MemoryAudioSource* input;
    orva::ReversibleAudioSourceAdapter track;
    orva::WarpingAudioSource warping;
    juce::AudioBuffer<float> block;
};

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** The CPU time of this thread per block as a share of the block's duration, in percent. */
struct ShareOfBlock
{
    explicit ShareOfBlock (benchmark::State& s) : state (s), start (threadCpuSeconds()) {}
    ~ShareOfBlock()
    {
        const auto perBlock = (threadCpuSeconds() - start) / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        state.counters["block%"] = 100.0 * perBlock / blockSeconds;
    }
    benchmark::State& state;
    double start;
};

/** Whether the deck sounded and moved through its track at the speed asked (within
    5 %); the error is reported on the state. A speed of 0 checks only the sound. */
bool checkDeck (benchmark::State& state, BenchDeck& deck, double speed)
{
    constexpr int numBlocks = 40;
    deck.warping.setNextReadPosition (trackLength / 2);
    for (int i = 0; i < 10; ++i) // past the seek
        deck.render();

    const auto start = deck.warping.getNextReadPosition();
    float peak = 0.0f;
    for (int i = 0; i < numBlocks; ++i)
    {
        deck.render();
        peak = std::max (peak, deck.block.getMagnitude (0, blockSize));
    }
    const double moved = (double) (deck.warping.getNextReadPosition() - start) / (numBlocks * blockSize);

    if (peak == 0.0f)
        state.SkipWithError ("the deck was silent");
    else if (speed != 0.0 && std::abs (moved - speed) > 0.05 * speed)
        state.SkipWithError (("the deck moved at " + std::to_string (moved) + " instead of " + std::to_string (speed)).c_str());
    else
        return true;
    return false;
}

void warpingBlock (benchmark::State& state, orva::WarpingAudioSource::WarpingMode mode, float speed)
{
    BenchDeck deck;
    deck.warping.setWarpingMode (mode);
    deck.warping.setSpeed (speed);
    for (int i = 0; i < 50; ++i) // past the engines' start and the speed glide
        deck.render();

    {
        const ShareOfBlock share (state);
        for (auto _ : state)
            deck.render();
    }
    checkDeck (state, deck, speed);
}

void BM_WarpingBlock_Resample105 (benchmark::State& state) { warpingBlock (state, orva::WarpingAudioSource::resample, 1.05f); }
void BM_WarpingBlock_Stretch090 (benchmark::State& state) { warpingBlock (state, orva::WarpingAudioSource::stretch, 0.9f); }
void BM_WarpingBlock_Stretch105 (benchmark::State& state) { warpingBlock (state, orva::WarpingAudioSource::stretch, 1.05f); }
// 1.5 lies in the hybrid blend: resampler at 1.333 and stretcher at 1.125.
void BM_WarpingBlock_Hybrid150 (benchmark::State& state) { warpingBlock (state, orva::WarpingAudioSource::hybrid, 1.5f); }

/** A scratch sweeping between +20 and -20 and back once a second, planned the way the
    deck does it: a new speed whenever the stage asks, over a two-block glide. */
void BM_WarpingBlock_ScratchSweep20 (benchmark::State& state)
{
    BenchDeck deck;
    deck.warping.beginScratch();
    long blockCount = 0;

    const ShareOfBlock share (state);
    for (auto _ : state)
    {
        if (deck.warping.needsScratchInfos())
        {
            const double t = (double) blockCount * blockSeconds;
            deck.warping.setWarpingMode (orva::WarpingAudioSource::resample);
            deck.warping.setGlideTime (2 * blockSize * 1000.0 / sampleRate);
            deck.warping.setSignedSpeed ((float) (20.0 * std::sin (2.0 * juce::MathConstants<double>::pi * t)));
        }
        deck.render();
        ++blockCount;
    }
    checkDeck (state, deck, 0.0);
}

/** Two decks stretching at once, as when two tracks are beat-matched in stretch mode. */
void BM_TwoStretchingDecks (benchmark::State& state)
{
    BenchDeck a, b;
    a.warping.setWarpingMode (orva::WarpingAudioSource::stretch);
    b.warping.setWarpingMode (orva::WarpingAudioSource::stretch);
    a.warping.setSpeed (0.9f);
    b.warping.setSpeed (1.05f);
    for (int i = 0; i < 50; ++i)
    {
        a.render();
        b.render();
    }

    {
        const ShareOfBlock share (state);
        for (auto _ : state)
        {
            a.render();
            b.render();
        }
    }
    if (checkDeck (state, a, 0.9))
        checkDeck (state, b, 1.05);
}

/** The time-stretch engine alone at 0.9, fed and drained the way the wrapper does. */
void BM_TimeStretchEngine090 (benchmark::State& state)
{
    orva::TimeStretchEngine* engine = nullptr;
    orva::TimeStretchEngine::createInstance (engine, blockSize, 2, (float) sampleRate, orva::TimeStretchEngine::lowLatencyMode);
    std::unique_ptr<orva::TimeStretchEngine, void (*) (orva::TimeStretchEngine*)> owner (engine, orva::TimeStretchEngine::destroyInstance);
    float pitch = 1.0f;
    engine->setStretchPitchQFactor (1.0f / 0.9f, pitch, false);

    const auto& track = testTrack();
    juce::AudioBuffer<float> output (2, blockSize);
    int position = 0;
    const float* input[2] = {};

    {
        const ShareOfBlock share (state);
        for (auto _ : state)
        {
            const int needed = engine->getFramesNeeded (blockSize);
            if (position + needed > trackLength)
                position = 0;
            input[0] = track.getReadPointer (0, position);
            input[1] = track.getReadPointer (1, position);
            engine->processData (input, needed, output.getArrayOfWritePointers());
            position += needed;
            benchmark::DoNotOptimize (output.getReadPointer (0));
        }
    }
    if (output.getMagnitude (0, blockSize) == 0.0f)
        state.SkipWithError ("the engine gave only silence");
}
} // namespace

BENCHMARK (BM_WarpingBlock_Resample105);
BENCHMARK (BM_WarpingBlock_Stretch090);
BENCHMARK (BM_WarpingBlock_Stretch105);
BENCHMARK (BM_WarpingBlock_Hybrid150);
BENCHMARK (BM_WarpingBlock_ScratchSweep20);
BENCHMARK (BM_TwoStretchingDecks);
BENCHMARK (BM_TimeStretchEngine090);
