// Whether the buffering worker keeps up with a scratch at 20 times normal speed: the
// audio thread reads 20 × 512 frames per 512-frame block from a WAV file on disk, in
// the resampler's pieces of 16 × 20 frames, forwards and backwards.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int scratchSpeed = 20;
constexpr int pieceFrames = 16 * scratchSpeed; // what one resampler chunk reads at 20x
// 32 pieces of 320 frames make 10,240 frames per block, which is 20 × 512. blockSize has to stay a
// multiple of 16, or the division drops the remainder.
constexpr int piecesPerBlock = blockSize / 16;
constexpr int trackSeconds = 120;

const juce::File& testFile()
{
    static const juce::File file = []
    {
        auto f = orvabench::scratchFolder().getChildFile ("tarsk_buffering_bench.wav");
        const auto length = (int) (trackSeconds * sampleRate);
        // A file left by an earlier run is reused if it is complete: 5,292,000 frames at 4 bytes
        // (two 16-bit channels) are 21,168,000 bytes, and the WAV header makes a full file larger
        // than that.
        if (f.existsAsFile() && f.getSize() > (juce::int64) length * 4)
            return f;

        juce::AudioBuffer<float> chunk (2, 44100);
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV header when it is destroyed, which
        // happens before a reader opens the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (f), sampleRate, 2, 16, {}, 0));
        for (int written = 0; written < length; written += chunk.getNumSamples())
        {
            for (int i = 0; i < chunk.getNumSamples(); ++i)
            {
                // The phase runs on across chunks, so the file has no silent stretch and the
                // benchmarks can take a zero reading as missing data.
                const auto value = (float) (0.5 * std::sin (0.01 * (written + i)));
                chunk.setSample (0, i, value);
                chunk.setSample (1, i, -value);
            }
            writer->writeFromAudioSampleBuffer (chunk, 0, chunk.getNumSamples());
        }
        return f;
    }();
    return file;
}

struct BufferedTrack
{
    BufferedTrack()
    {
        formats.registerBasicFormats();
        auto* reader = formats.createReaderFor (testFile());
        buffering = std::make_unique<orva::BidirectionalBufferingAudioSource> (
            new juce::AudioFormatReaderSource (reader, true), true, 2, 65536);
        adapter = std::make_unique<orva::ReversibleAudioSourceAdapter> (buffering.get(), false);
        buffering->prepareToPlay (blockSize, sampleRate);
        length = buffering->getTotalLength();
    }

    ~BufferedTrack()
    {
        // The adapter goes first because it holds a plain pointer to the buffering source.
        adapter.reset();
        buffering->releaseResources();
    }

    juce::AudioFormatManager formats;
    std::unique_ptr<orva::BidirectionalBufferingAudioSource> buffering;
    std::unique_ptr<orva::ReversibleAudioSourceAdapter> adapter;
    juce::int64 length = 0;
};

/** Paced at real time: one block's reads every 11.6 ms, direction changing every second.
    "missed%" counts the pieces that found their samples not yet buffered. */
void BM_BufferingScratchAt20x (benchmark::State& state)
{
    BufferedTrack track;
    juce::AudioBuffer<float> piece (2, pieceFrames);
    // Starting at 60 s leaves room both ways: a second of scratching covers about 20 s of audio,
    // so the position swings between roughly 60 and 80 s.
    track.adapter->setNextReadPosition (track.length / 2);
    track.adapter->getNextAudioBlock (juce::AudioSourceChannelInfo (piece)); // the seek reaches the buffer
    juce::Thread::sleep (200);                                                // and the window fills
    long pieces = 0, missed = 0, block = 0;
    const auto blockMs = blockSize * 1000.0 / sampleRate;
    auto deadline = juce::Time::getMillisecondCounterHiRes();

    for (auto _ : state)
    {
        // The deadline advances by a fixed 11.61 ms instead of being taken from the clock again,
        // so oversleeping does not accumulate. A late block gets no sleep and runs at once.
        deadline += blockMs;
        const auto wait = deadline - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0)
            std::this_thread::sleep_for (std::chrono::microseconds ((long) (wait * 1000.0)));

        // Blocks 0 to 86 start within the first second and play forwards; block 87 starts at frame
        // 44,544, so the quotient becomes 1 and the direction turns.
        track.adapter->setReverse (((block++ * blockSize) / (int) sampleRate) % 2 == 1);
        for (int i = 0; i < piecesPerBlock; ++i)
        {
            track.adapter->getNextAudioBlock (juce::AudioSourceChannelInfo (piece));
            ++pieces;
            // Only the left channel's last frame is looked at; exactly zero there counts as a
            // miss.
            if (piece.getMagnitude (0, pieceFrames - 1, 1) == 0.0f)
                ++missed;
        }
    }
    state.counters["missed%"] = 100.0 * (double) missed / (double) juce::jmax (1L, pieces);
    if (missed == pieces)
        state.SkipWithError ("no piece was read from the buffer");
}

/** Unpaced: how fast the worker fills the window for a forward read that waits for it,
    in multiples of real time. */
void BM_BufferingWorkerThroughput (benchmark::State& state)
{
    BufferedTrack track;
    auto position = (juce::int64) 0;
    track.buffering->setNextReadPosition (position);
    juce::AudioBuffer<float> block (2, blockSize * scratchSpeed);
    juce::int64 frames = 0;

    for (auto _ : state)
    {
        // The position wraps to 0 before a block would reach the end of the track, which is after
        // 516 blocks of 10,240 frames.
        if (position + block.getNumSamples() >= track.length)
        {
            position = 0;
            track.buffering->setNextReadPosition (0);
        }
        // Both ends are tested because after a wrap the old window near the track's end already
        // reaches past frame 10,240 but does not contain frame 0. The wait is part of the measured
        // time, as it is where the worker's speed shows.
        while (! (track.buffering->getBufferedRange().contains (position)
                  && track.buffering->getBufferedRange().getEnd() >= position + block.getNumSamples()))
            std::this_thread::yield();

        track.buffering->getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        position += block.getNumSamples();
        frames += block.getNumSamples();
        if (block.getMagnitude (0, block.getNumSamples()) == 0.0f)
        {
            state.SkipWithError ("a buffered block read silence");
            break;
        }
    }
    // Seconds of audio per second of wall time, since the benchmark is registered with
    // UseRealTime.
    state.counters["xRealTime"] = benchmark::Counter ((double) frames / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

// 344 blocks last about 4 s: two seconds forwards and two backwards, in turn.
BENCHMARK (BM_BufferingScratchAt20x)->Iterations (orvabench::iterations (344))->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BufferingWorkerThroughput)->UseRealTime()->MinTime (orvabench::minTime (2.0));
