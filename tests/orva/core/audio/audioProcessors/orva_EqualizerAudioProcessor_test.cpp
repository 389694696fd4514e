/*
 * Compares the filter bank with plain OipIIRFilter objects that are run by hand over the same
 * noise. A filter is designed outside the bank and handed over by index; the bank then applies its
 * filters in index order, with separate history for each channel. Results are compared exactly, so
 * order, coefficients and history must all agree.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_EqualizerAudioProcessor.h"
#include "support/mixer_AllocationCounter.h"
#include "support/mixer_SignalTools.h"

using orva::EqualizerAudioProcessor;
using oip::OipIIRFilter;

namespace
{
juce::MidiBuffer midi;
constexpr double fs = 44100.0;

// The same seed is used for each channel, so the channels start out identical and one expected
// result serves them both.
juce::AudioBuffer<float> noiseBuffer (int channels, int n, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
    {
        const auto x = mixertest::noise (n, seed);
        buffer.copyFrom (c, 0, x.data(), n);
    }
    return buffer;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& b, int c)
{
    return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
}
} // namespace

TEST (EqualizerTest, EveryChannelRunsTheFiltersInOrder)
{
    OipIIRFilter shelf, peak;
    shelf.makeLowShelf (fs, 200, 1, 1.5f);
    peak.makeBandPass (fs, 2000, 1, 0.5f);

    EqualizerAudioProcessor bank (2, 2);
    EXPECT_EQ (bank.getName(), "Equalizer");
    EXPECT_EQ (bank.getNumFilters(), 2);
    bank.prepareToPlay (fs, 256);
    bank.setFilterParameters (shelf, 0);
    bank.setFilterParameters (peak, 1);
    bank.setFilterParameters (peak, 2); // no such filter: skipped

    auto buffer = noiseBuffer (2, 256, 1);
    // Copied before processBlock, which overwrites the buffer it is given.
    auto expected = channelOf (buffer, 0);
    bank.processBlock (buffer, midi);

    OipIIRFilter a (shelf), b (peak);
    // The second filter takes the output of the first. The other order would differ in rounding at
    // the least, which the exact comparison would notice.
    a.processSamples (expected.data(), 256);
    b.processSamples (expected.data(), 256);
    EXPECT_EQ (channelOf (buffer, 0), expected);
    // With shared state, the second channel would continue from the history of the first and come
    // out different despite equal input.
    EXPECT_EQ (channelOf (buffer, 1), expected) << "the second channel has a set of its own";
}

TEST (EqualizerTest, NewCoefficientsKeepTheRunningStateAndPreparationClearsIt)
{
    OipIIRFilter design;
    design.makeHighShelf (fs, 3000, 1, 1.8f);

    EqualizerAudioProcessor bank (1, 1);
    bank.prepareToPlay (fs, 128);
    bank.setFilterParameters (design, 0);
    auto first = noiseBuffer (1, 128, 2);
    bank.processBlock (first, midi);

    OipIIRFilter reference (design);
    auto ref = noiseBuffer (1, 128, 2);
    // The output is not checked; this only gives the reference the same history the bank has after
    // its first block.
    reference.processSamples (ref.getWritePointer (0), 128);

    // Same coefficients again, mid-stream: the history carries on.
    bank.setFilterParameters (design, 0);
    auto second = noiseBuffer (1, 128, 3);
    auto refSecond = channelOf (second, 0);
    bank.processBlock (second, midi);
    reference.processSamples (refSecond.data(), 128);
    EXPECT_EQ (channelOf (second, 0), refSecond);

    // Clears the history but keeps the coefficients: the design is not handed over again, yet the
    // noise of seed 2 must give the first block's output once more.
    bank.prepareToPlay (fs, 128);
    auto afterPrepare = noiseBuffer (1, 128, 2);
    bank.processBlock (afterPrepare, midi);
    EXPECT_EQ (channelOf (afterPrepare, 0), channelOf (first, 0));
}

TEST (EqualizerTest, NoBlockAllocatesOncePrepared)
{
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks need the sanitizer build";

    EqualizerAudioProcessor bank (2, 3);
    bank.prepareToPlay (fs, 512);
    OipIIRFilter design;
    design.makeLowShelf (fs, 200, 1, 1.2f);

    {
        // Checks the counter itself, since a count of 0 further down means something only if a
        // real allocation is seen here.
        mixertest::AllocationCounter::Scope probe;
        auto copy = std::make_unique<OipIIRFilter> (design);
        EXPECT_GT (probe.count(), 0) << "the counter sees allocations";
    }

    auto buffer = noiseBuffer (2, 512, 4);
    mixertest::AllocationCounter::Scope scope;
    // Stands inside the counted scope, so handing over coefficients must not allocate either.
    bank.setFilterParameters (design, 0);
    bank.processBlock (buffer, midi);
    bank.processBlock (buffer, midi);
    EXPECT_EQ (scope.count(), 0);
}
