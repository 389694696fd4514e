/*
 * Times each library function and a hand-written loop doing comparable work on equal data, so that
 * their figures can be set side by side. Every benchmark makes its own block, repeats the
 * operation in the timed loop and passes the output to finishBlock on each pass. Once the loop has
 * ended, the result is checked and the sample count reported. In-place operations work on what the
 * previous pass left behind, so their inputs and checks are chosen to hold after any number of
 * passes.
 */
#include <benchmark/benchmark.h>

#include "signal/oip_AlignedMemory.h"
#include "signal/oip_VectorFunctions.h"

#include <algorithm>
#include <cmath>

// The signal layer's vector functions against the plain loops they replace, on
// one 512-frame stereo block: two planar channels and one interleaved buffer.
namespace
{
constexpr int numFrames = 512;
constexpr int numChannels = 2;
constexpr int numValues = numFrames * numChannels;

// Owns its three kinds of buffer through raw pointers and frees them in the destructor, so it is
// passed by reference: a copy would free the same memory again.
struct StereoBlock
{
    StereoBlock()
    {
        for (int c = 0; c < numChannels; ++c)
            channels[c] = oip::alignedMalloc<float> (numFrames);
        interleaved = oip::alignedMalloc<float> (numValues);
        shorts = oip::alignedMalloc<short> (numValues);

        // The second channel runs at twice the frequency of the first, so swapped channels show:
        // at frame 100 they hold about 0.42 and 0.45.
        for (int i = 0; i < numFrames; ++i)
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] = 0.5f * std::sin (0.01f * static_cast<float> (i * (c + 1)));
        for (int i = 0; i < numValues; ++i)
        {
            // A different signal from the channels, so the two layouts do not agree until a
            // benchmark has done its work: value 0 is 0.25 here and 0 in the first channel.
            interleaved[i] = 0.25f * std::cos (0.02f * static_cast<float> (i));
            // Starts at the lowest short and climbs by 37: value 7 is 259 - 32768 = -32509. The
            // last, value 1023, is 5083, so both signs occur.
            shorts[i] = static_cast<short> ((i * 37) % 65536 - 32768);
        }
    }

    ~StereoBlock()
    {
        for (auto* c : channels)
            oip::alignedFree (c);
        oip::alignedFree (interleaved);
        oip::alignedFree (shorts);
    }

    float* channels[numChannels] {};
    float* interleaved = nullptr;
    short* shorts = nullptr;
};

// Keeps the block's writes from being optimised away between iterations.
void finishBlock (const float* result)
{
    // The first call lets the pointer escape, the second makes the compiler assume that memory
    // reachable that way is read and changed. The clobber alone would not cover a buffer the
    // compiler can prove is private.
    benchmark::DoNotOptimize (result);
    benchmark::ClobberMemory();
}

// Counts samples of the stereo block (both channels) per second.
void countSamples (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * numValues);
}

// The block's result, checked once after the timed loop.
void check (benchmark::State& state, bool done)
{
    // An error set here, after the loop, still marks the run as failed, and the reporter in
    // BenchMain.cpp turns that into a failing exit code.
    if (! done)
        state.SkipWithError ("the block does not hold the expected result");
}

// The tolerance is absolute up to a magnitude of 1 and relative to b above it: 200.01 passes for
// 200 (0.02 allowed), 0.5002 does not pass for 0.5 (0.0001 allowed).
bool near (double a, double b) { return std::abs (a - b) <= 1.0e-4 * std::max (1.0, std::abs (b)); }

// Compares the first frame, one inside and the last, exactly, because samples are only moved and
// never computed. Frame 100 of channel 1 belongs at index 201. It tests that the layouts agree, so
// it serves both directions.
bool isInterleaved (const StereoBlock& b)
{
    for (int i : { 0, 100, numFrames - 1 })
        for (int c = 0; c < numChannels; ++c)
            if (b.interleaved[i * numChannels + c] != b.channels[c][i])
                return false;
    return true;
}

double referenceSum (const float* values)
{
    // Summed in double, so that its rounding error is negligible beside that of the float sums it
    // judges.
    double sum = 0.0;
    for (int i = 0; i < numValues; ++i)
        sum += values[i];
    return sum;
}

float referenceMax (const float* values) { return *std::max_element (values, values + numValues); }

// The interleaved block's values as made, for the in-place functions.
float madeValue (int i) { return 0.25f * std::cos (0.02f * static_cast<float> (i)); }

//==============================================================================
void BM_Interleave_Oip (benchmark::State& state)
{
    StereoBlock b;
    const float* src[] { b.channels[0], b.channels[1] };
    for (auto _ : state)
    {
        oip::interleaveSamples (src, b.interleaved, numFrames, numChannels);
        finishBlock (b.interleaved);
    }
    check (state, isInterleaved (b));
    countSamples (state);
}

void BM_Interleave_Loop (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        for (int i = 0; i < numFrames; ++i)
            for (int c = 0; c < numChannels; ++c)
                b.interleaved[i * numChannels + c] = b.channels[c][i];
        finishBlock (b.interleaved);
    }
    check (state, isInterleaved (b));
    countSamples (state);
}

void BM_Deinterleave_Oip (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        oip::deinterleaveSamples (b.interleaved, b.channels, numFrames, numChannels);
        finishBlock (b.channels[1]);
    }
    // Here the channels are the output; they were made as sines, so they match the cosine block
    // only once they have been overwritten.
    check (state, isInterleaved (b));
    countSamples (state);
}

void BM_Deinterleave_Loop (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        for (int i = 0; i < numFrames; ++i)
            for (int c = 0; c < numChannels; ++c)
                b.channels[c][i] = b.interleaved[i * numChannels + c];
        finishBlock (b.channels[1]);
    }
    check (state, isInterleaved (b));
    countSamples (state);
}

void BM_Shorts2Floats_Oip (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        oip::shorts2floats (b.interleaved, b.shorts, numValues);
        finishBlock (b.interleaved);
    }
    // Exact equality is right here: a short fits in a float's significand and dividing by a power
    // of two loses nothing. Value 7 becomes -32509 / 32768, about -0.992, where the block held
    // about 0.248 before.
    check (state, b.interleaved[7] == static_cast<float> (b.shorts[7]) / 32768.0f);
    countSamples (state);
}

void BM_Shorts2Floats_Loop (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        for (int i = 0; i < numValues; ++i)
            b.interleaved[i] = static_cast<float> (b.shorts[i]) / 32768.0f;
        finishBlock (b.interleaved);
    }
    check (state, b.interleaved[7] == static_cast<float> (b.shorts[7]) / 32768.0f);
    countSamples (state);
}

void BM_Max_Oip (benchmark::State& state)
{
    StereoBlock b;
    float m = 0.0f;
    for (auto _ : state)
    {
        m = oip::Statistics<float>::getMax (b.interleaved, numValues);
        // The block is only read, so the result itself has to be kept alive. The clobber in
        // finishBlock then stops the compiler from reusing one scan for all passes.
        benchmark::DoNotOptimize (m);
        finishBlock (b.interleaved);
    }
    check (state, m == referenceMax (b.interleaved));
    countSamples (state);
}

void BM_Max_Loop (benchmark::State& state)
{
    StereoBlock b;
    float m = 0.0f;
    for (auto _ : state)
    {
        // Starting from the first value instead of zero gives the right answer for an all-negative
        // block too, but needs at least one value.
        m = b.interleaved[0];
        for (int i = 1; i < numValues; ++i)
            if (b.interleaved[i] > m)
                m = b.interleaved[i];
        benchmark::DoNotOptimize (m);
        finishBlock (b.interleaved);
    }
    check (state, m == referenceMax (b.interleaved));
    countSamples (state);
}

void BM_Sum_Oip (benchmark::State& state)
{
    StereoBlock b;
    float s = 0.0f;
    for (auto _ : state)
    {
        s = oip::sum (b.interleaved, numValues);
        benchmark::DoNotOptimize (s);
        finishBlock (b.interleaved);
    }
    // Adding floats in another order rounds differently, so the sums are compared with a
    // tolerance. The total is about 12.6, which allows a difference of about 0.0013.
    check (state, near (s, referenceSum (b.interleaved)));
    countSamples (state);
}

void BM_FastSum_Oip (benchmark::State& state)
{
    StereoBlock b;
    float s = 0.0f;
    for (auto _ : state)
    {
        s = oip::fastSum (b.interleaved, numValues);
        benchmark::DoNotOptimize (s);
        finishBlock (b.interleaved);
    }
    check (state, near (s, referenceSum (b.interleaved)));
    countSamples (state);
}

// The common baseline for both library sums, sum and fastSum.
void BM_Sum_Loop (benchmark::State& state)
{
    StereoBlock b;
    float s = 0.0f;
    for (auto _ : state)
    {
        // Cleared on every pass; otherwise the total would grow with the number of iterations and
        // miss the reference.
        s = 0.0f;
        for (int i = 0; i < numValues; ++i)
            s += b.interleaved[i];
        benchmark::DoNotOptimize (s);
        finishBlock (b.interleaved);
    }
    check (state, near (s, referenceSum (b.interleaved)));
    countSamples (state);
}

void BM_Scale_Oip (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        // A factor of -1 keeps the magnitudes however often it is applied in place; a smaller one
        // would fade the block towards zero and change what is being timed.
        oip::scale (b.interleaved, -1.0f, numValues);
        finishBlock (b.interleaved);
    }
    // The sign depends on whether the number of passes was odd or even, so only the magnitude is
    // compared, about 0.249 for value 5.
    check (state, std::abs (b.interleaved[5]) == std::abs (madeValue (5)) && b.interleaved[5] != 0.0f);
    countSamples (state);
}

void BM_Scale_Loop (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        for (int i = 0; i < numValues; ++i)
            b.interleaved[i] *= -1.0f;
        finishBlock (b.interleaved);
    }
    check (state, std::abs (b.interleaved[5]) == std::abs (madeValue (5)) && b.interleaved[5] != 0.0f);
    countSamples (state);
}

void BM_Mix_Oip (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        // Both channels into a planar stereo destination held in one buffer.
        for (int c = 0; c < numChannels; ++c)
            oip::mix (b.channels[c], 0.5f, b.interleaved + c * numFrames, numFrames);
        finishBlock (b.interleaved);
    }
    check (state, b.interleaved[numFrames + 100] != madeValue (numFrames + 100));
    countSamples (state);
}

void BM_Mix_Loop (benchmark::State& state)
{
    StereoBlock b;
    for (auto _ : state)
    {
        // The buffer is used as two planar halves, channel 1 starting at index 512. Nothing resets
        // it, so each pass adds to the last.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numFrames; ++i)
                b.interleaved[c * numFrames + i] += b.channels[c][i] * 0.5f;
        finishBlock (b.interleaved);
    }
    // The exact value depends on how many passes ran, so the check asks only for a change. Index
    // 612 is frame 100 of channel 1: it starts near 0.237 and gains about 0.227 in the first pass.
    check (state, b.interleaved[numFrames + 100] != madeValue (numFrames + 100));
    countSamples (state);
}

void BM_DenormalNoise_Oip (benchmark::State& state)
{
    StereoBlock b;
    // Silence, where the added noise shows (on music it is below a float's precision).
    std::fill (b.interleaved, b.interleaved + numValues, 0.0f);
    for (auto _ : state)
    {
        oip::processDenormalNoiseAdd (b.interleaved, numValues, numChannels);
        finishBlock (b.interleaved);
    }
    check (state, b.interleaved[0] != 0.0f && b.interleaved[1] != 0.0f);
    countSamples (state);
}

void BM_DenormalNoise_Loop (benchmark::State& state)
{
    StereoBlock b;
    // Silence, where the added noise shows (on music it is below a float's precision).
    std::fill (b.interleaved, b.interleaved + numValues, 0.0f);
    for (auto _ : state)
    {
        // i / 2 is the frame number, so both channels of a frame get the same sign and the sign
        // flips from frame to frame: values 0 and 1 rise, 2 and 3 fall. This holds for two
        // channels only. A value gets the same sign on every pass, so it moves away from zero and
        // never cancels out.
        for (int i = 0; i < numValues; ++i)
            b.interleaved[i] += ((i / 2) % 2 == 0) ? 1e-20f : -1e-20f;
        finishBlock (b.interleaved);
    }
    check (state, b.interleaved[0] != 0.0f && b.interleaved[1] != 0.0f);
    countSamples (state);
}
} // namespace

// Benchmarks run in the order they are registered, so each library function is reported next to
// its loop.
BENCHMARK (BM_Interleave_Oip);
BENCHMARK (BM_Interleave_Loop);
BENCHMARK (BM_Deinterleave_Oip);
BENCHMARK (BM_Deinterleave_Loop);
BENCHMARK (BM_Shorts2Floats_Oip);
BENCHMARK (BM_Shorts2Floats_Loop);
BENCHMARK (BM_Max_Oip);
BENCHMARK (BM_Max_Loop);
BENCHMARK (BM_Sum_Oip);
BENCHMARK (BM_FastSum_Oip);
BENCHMARK (BM_Sum_Loop);
BENCHMARK (BM_Scale_Oip);
BENCHMARK (BM_Scale_Loop);
BENCHMARK (BM_Mix_Oip);
BENCHMARK (BM_Mix_Loop);
BENCHMARK (BM_DenormalNoise_Oip);
BENCHMARK (BM_DenormalNoise_Loop);
