/*
 * Checks the three-band EQ from knob value to audible gain. The setters only record a change; the
 * filters are redesigned inside processBlock once a sample rate is known, and prepareToPlay clears
 * their history. To see the result, the helpers build a prepared EQ, send an impulse through it
 * and read the gain at one frequency from the response. Comparing whole responses for equality
 * shows whether two EQs ended up with the same filters, and the threaded test relies on this too.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_EQAudioProcessor.h"
#include "support/mixer_AllocationCounter.h"
#include "support/mixer_ChangeCounter.h"
#include "support/mixer_SignalTools.h"

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>

using orva::EQAudioProcessor;

namespace
{
juce::MidiBuffer midi;
constexpr double fs = 44100.0;
// 16384 samples, about 0.37 s at 44.1 kHz, leave even the 200 Hz band time to die away before the
// response is cut off.
constexpr int responseLength = 1 << 14;

/** The EQ's response to an impulse on channel 0, from its current filter state. */
std::vector<float> responseOf (EQAudioProcessor& eq)
{
    // The lambda wraps the mono samples in a stereo buffer, since the EQ has two channels, and
    // copies the result back over x, which serves as both input and output.
    return mixertest::impulseResponse (
        [&] (float* x, int n) {
            juce::AudioBuffer<float> buffer (2, n);
            buffer.clear();
            buffer.copyFrom (0, 0, x, n);
            eq.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), n, x);
        },
        responseLength);
}

// Applies the settings before the sample rate is known, so they must not depend on it. Gains, Qs,
// kills and cut-offs in Hz qualify; the frequency knobs, which are fractions of the rate, do not.
std::unique_ptr<EQAudioProcessor> preparedEq (const std::function<void (EQAudioProcessor&)>& settings = {})
{
    auto eq = std::make_unique<EQAudioProcessor> (2);
    if (settings)
        settings (*eq);
    eq->prepareToPlay (fs, 512);
    return eq;
}

double gainAt (EQAudioProcessor& eq, double frequency)
{
    return mixertest::magnitudeAt (responseOf (eq), frequency, fs);
}
} // namespace

TEST (EQTest, DefaultsAndNames)
{
    EQAudioProcessor eq (2);
    EXPECT_EQ (eq.getName(), "EQGain");
    EXPECT_EQ (eq.getNumParameters(), 0);
    // This is the float 0.9999f widened to double. Writing 0.9999 here would fail the exact
    // comparison.
    EXPECT_EQ (eq.getBassQ(), 0.9998999834060669);
    EXPECT_EQ (eq.getMidQ(), 0.9998999834060669);
    EXPECT_EQ (eq.getTrebleQ(), 0.9998999834060669);
    EXPECT_EQ (eq.getBassCutOffFreq(), 200.0);
    EXPECT_EQ (eq.getMidCenterFreq(), 2000.0);
    EXPECT_EQ (eq.getTrebleCutOffFreq(), 5000.0);
    EXPECT_EQ (eq.getBassGain(), 1.0f);
    EXPECT_FALSE (eq.getKillMid());
    EXPECT_EQ (eq.getSampleRate(), 0.0);
    EXPECT_EQ (EQAudioProcessor::killGain, 0.1f);
    // The entries are the gains at knob positions 0, 1 and 0.5, in that order, so the middle of
    // the bass knob is unity and its top is 1.4.
    EXPECT_EQ (EQAudioProcessor::bassGainParameterMapping, (std::array<float, 3> { 0.0f, 1.4f, 1.0f }));
}

TEST (EQTest, KnobsMapToBandSettings)
{
    struct Case
    {
        std::string what;
        std::function<void (EQAudioProcessor&)> set;
        std::function<double (const EQAudioProcessor&)> get;
        double expected;
    };
    // Expected values such as 1.4f keep the f suffix because the getters return widened floats and
    // the comparison is exact. Mid and treble double the knob value (0.25 gives 0.5), Q runs from
    // 0.2 to 3, and a frequency knob is a fraction of the full sample rate, so 0.5 means 22050 Hz.
    const std::vector<Case> cases {
        { "bass 0", [] (auto& eq) { eq.setBassGain (0.0f); }, [] (auto& eq) { return eq.getBassGain(); }, 0.0 },
        { "bass 0.5", [] (auto& eq) { eq.setBassGain (0.5f); }, [] (auto& eq) { return eq.getBassGain(); }, 1.0 },
        { "bass 1", [] (auto& eq) { eq.setBassGain (1.0f); }, [] (auto& eq) { return eq.getBassGain(); }, 1.4f },
        { "mid 1", [] (auto& eq) { eq.setMidGain (1.0f); }, [] (auto& eq) { return eq.getMidGain(); }, 2.0 },
        { "treble 1", [] (auto& eq) { eq.setTrebleGain (1.0f); }, [] (auto& eq) { return eq.getTrebleGain(); }, 2.0 },
        { "treble 0.25", [] (auto& eq) { eq.setTrebleGain (0.25f); }, [] (auto& eq) { return eq.getTrebleGain(); }, 0.5 },
        { "bass Q 0", [] (auto& eq) { eq.setBassQ (0.0f); }, [] (auto& eq) { return eq.getBassQ(); }, 0.2f },
        { "mid Q 1", [] (auto& eq) { eq.setMidQ (1.0f); }, [] (auto& eq) { return eq.getMidQ(); }, 3.0f },
        { "treble Q 1", [] (auto& eq) { eq.setTrebleQ (1.0f); }, [] (auto& eq) { return eq.getTrebleQ(); }, 3.0f },
        { "bass freq", [] (auto& eq) { eq.setBassCutOffFreq (0.1f); }, [] (auto& eq) { return eq.getBassCutOffFreq(); }, 4410.0 },
        { "mid freq", [] (auto& eq) { eq.setMidCenterFreq (0.5f); }, [] (auto& eq) { return eq.getMidCenterFreq(); }, 22050.0 },
        { "treble freq", [] (auto& eq) { eq.setTrebleCutOffFreq (0.25f); }, [] (auto& eq) { return eq.getTrebleCutOffFreq(); }, 11025.0 },
        { "kill", [] (auto& eq) { eq.setKillTreble (true); }, [] (auto& eq) { return double (eq.getKillTreble()); }, 1.0 },
    };
    for (const auto& c : cases)
    {
        // Prepared before the setter runs, unlike in the gain tests below, because the frequency
        // knobs need a rate to scale by. A fresh EQ per case keeps one knob from affecting the
        // next.
        auto eq = preparedEq();
        c.set (*eq);
        EXPECT_EQ (c.get (*eq), c.expected) << c.what;
    }
}

TEST (EQTest, UnityKnobsLeaveTheSignalUnchanged)
{
    // The middle of each knob maps to a gain of 1, so the three bands together must pass noise
    // through with no more than rounding error.
    auto eq = preparedEq ([] (auto& e) {
        e.setBassGain (0.5f);
        e.setMidGain (0.5f);
        e.setTrebleGain (0.5f);
    });

    const auto input = mixertest::noise (2048, 17);
    juce::AudioBuffer<float> buffer (2, 2048);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, input.data(), 2048);
    eq->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input[size_t (i)], 1e-6f) << c << " " << i;
}

TEST (EQTest, BandGainsAtTheirExtremes)
{
    struct Case
    {
        std::string what;
        std::function<void (EQAudioProcessor&)> set;
        double frequency;
        double expectedGain;
    };
    // The gain reached is the square of the band setting: 1.4 gives 1.96, 2 gives 4, and the kill
    // gain 0.1 gives 0.01. Shelves are measured where they act fully, at 0 Hz and at half the
    // sample rate, the mid band at its centre. The last case measures a shelf at its cut-off,
    // where it is half way in decibels, hence 1.4 and not 1.96. It sets the frequency in Hz, since
    // the rate is not known yet.
    const std::vector<Case> cases {
        { "bass up", [] (auto& eq) { eq.setBassGain (1.0f); }, 0.0, 1.96 },
        { "mid up", [] (auto& eq) { eq.setMidGain (1.0f); }, 2000.0, 4.0 },
        { "treble up", [] (auto& eq) { eq.setTrebleGain (1.0f); }, fs / 2, 4.0 },
        { "bass killed", [] (auto& eq) { eq.setKillBass (true); }, 0.0, 0.01 },
        { "mid killed", [] (auto& eq) { eq.setKillMid (true); }, 2000.0, 0.01 },
        { "treble killed", [] (auto& eq) { eq.setKillTreble (true); }, fs / 2, 0.01 },
        { "bass knob down", [] (auto& eq) { eq.setBassGain (0.0f); }, 0.0, 0.01 },
        { "kill beats the knob", [] (auto& eq) { eq.setTrebleGain (1.0f); eq.setKillTreble (true); }, fs / 2, 0.01 },
        { "bass frequency moved", [] (auto& eq) { eq.setBassGain (1.0f); eq.internalSetBassCutOffFreq (1000.0); }, 1000.0, 1.4 },
    };
    for (const auto& c : cases)
    {
        auto eq = preparedEq (c.set);
        // The tolerance is 0.2 % of the expected gain, so a kill is held to 0.00002 while a boost
        // of 4 may be off by 0.008.
        EXPECT_NEAR (gainAt (*eq, c.frequency), c.expectedGain, 2e-3 * c.expectedGain) << c.what;
    }
}

TEST (EQTest, KnobAtMinimumActsExactlyLikeAKill)
{
    using Setter = std::function<void (EQAudioProcessor&)>;
    const std::vector<std::pair<Setter, Setter>> pairs {
        { [] (auto& eq) { eq.setBassGain (0.0f); }, [] (auto& eq) { eq.setKillBass (true); } },
        { [] (auto& eq) { eq.setMidGain (0.0f); }, [] (auto& eq) { eq.setKillMid (true); } },
        { [] (auto& eq) { eq.setTrebleGain (0.0f); }, [] (auto& eq) { eq.setKillTreble (true); } },
    };
    for (const auto& [knob, kill] : pairs)
    {
        auto a = preparedEq (knob);
        auto b = preparedEq (kill);
        // Exact equality is intended: a knob at 0 has to use the kill gain itself, not a value
        // close to it, although the getter still reports 0.
        EXPECT_EQ (responseOf (*a), responseOf (*b));
    }
}

TEST (EQTest, KillOffRestoresTheKnobAtTheNextBlock)
{
    auto eq = preparedEq ([] (auto& e) {
        e.setMidGain (0.75f);
        e.setKillMid (true);
    });
    // The kill hides the knob but does not change it: 0.75 still stands for a gain of 1.5, which
    // comes back below as 1.5 x 1.5 = 2.25.
    EXPECT_NEAR (gainAt (*eq, 2000.0), 0.01, 1e-4);

    eq->setKillMid (false);
    eq->prepareToPlay (fs, 512); // same rate: clears the state, designs nothing itself
    EXPECT_NEAR (gainAt (*eq, 2000.0), 1.5 * 1.5, 5e-3);
}

TEST (EQTest, ChangesWithoutASampleRateApplyAtTheFirstPreparedBlock)
{
    EQAudioProcessor eq (2);
    eq.setTrebleGain (1.0f);
    juce::AudioBuffer<float> unprepared (2, 64);
    unprepared.clear();
    // The treble change has to stay pending through this block. If the block marked it as done,
    // the boost would be lost and the gain below would be 1, not 4.
    eq.processBlock (unprepared, midi); // nothing can be designed yet

    eq.prepareToPlay (fs, 512);
    EXPECT_NEAR (gainAt (eq, fs / 2), 4.0, 1e-2);
}

TEST (EQTest, PreparingAtTheSameRateOnlyClearsTheFilterState)
{
    auto eq = preparedEq ([] (auto& e) { e.setBassGain (0.8f); });
    const auto fresh = responseOf (*eq);

    juce::AudioBuffer<float> noise (2, 700);
    const auto x = mixertest::noise (700, 3);
    noise.copyFrom (0, 0, x.data(), 700);
    // Leaves the filters ringing. Without the clearing in prepareToPlay, the tail of this noise
    // would be added to the next impulse response.
    eq->processBlock (noise, midi);

    eq->prepareToPlay (fs, 512);
    EXPECT_EQ (responseOf (*eq), fresh);

    // A new rate redesigns every band for it: the cut-off stays in Hz.
    eq->prepareToPlay (2 * fs, 512);
    const auto h = responseOf (*eq);
    EXPECT_NE (h, fresh);
    // The two responses differ sample by sample because their rates differ, but at 200 Hz they
    // must give the same gain. Had the coefficients been kept, the cut-off would have moved up to
    // 400 Hz.
    EXPECT_NEAR (mixertest::magnitudeAt (h, 200.0, 2 * fs), gainAt (*preparedEq ([] (auto& e) { e.setBassGain (0.8f); }), 200.0), 1e-3);
}

TEST (EQTest, SettersAnnounceOnlyChanges)
{
    EQAudioProcessor eq (2);
    eq.prepareToPlay (fs, 512);
    mixertest::ChangeCounter counter;
    counter.watch (eq);

    eq.setBassGain (0.7f);
    counter.deliver();
    EXPECT_EQ (counter.count (eq), 1);

    eq.setBassGain (0.7f);
    eq.setKillMid (false);
    // A treble gain of 1 is already the default, and so is the mid kill being off, so neither
    // counts as a change.
    eq.internalSetTrebleGain (1.0f);
    eq.internalSetBassQ (eq.getBassQ() + 1e-16); // within 2^-52: the same Q
    // At 2000 a step of 1e-16 disappears in rounding, so the setter receives exactly 2000.
    eq.internalSetMidCenterFreq (2000.0 + 1e-16);
    counter.deliver();
    EXPECT_EQ (counter.count (eq), 1);

    // 1e-12 is thousands of times larger than 2^-52, about 2.2e-16, so it counts as a new Q.
    eq.internalSetBassQ (eq.getBassQ() + 1e-12);
    counter.deliver();
    EXPECT_EQ (counter.count (eq), 2);
}

// Knob changes land on the message thread while the audio thread redesigns; whatever the
// timing, once the knob stops the filters must be those of its last value.
TEST (EQTest, ConcurrentKnobChangesAlwaysEndAtTheKnobsValue)
{
    // The fixed seed makes the knob values repeat from run to run; the thread timing still varies.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    std::uniform_int_distribution<int> pause (0, 300);
    std::atomic<int> spinCount { 0 };

    for (int trial = 0; trial < 150; ++trial)
    {
        EQAudioProcessor eq (2);
        // Blocks of 16 samples are short, so the audio thread looks for changes often and its
        // redesigns overlap with the setters.
        eq.prepareToPlay (fs, 16);

        std::atomic<bool> writerDone { false };
        std::atomic<int> blocksRun { 0 };
        std::thread audio ([&] {
            juce::AudioBuffer<float> block (2, 16);
            int blocksAfterWriter = 0;
            // The block in progress when the writer finishes may have started before the last
            // change. The further blocks certainly start after it, so the final value has had its
            // chance to be picked up.
            while (blocksAfterWriter < 3)
            {
                block.clear();
                eq.processBlock (block, midi);
                blocksRun.fetch_add (1);
                if (writerDone.load())
                    ++blocksAfterWriter;
            }
        });

        // Waits for the first block, as otherwise the 200 changes could be over before the audio
        // thread has even started.
        while (blocksRun.load() == 0)
            std::this_thread::yield();

        float last = 0.0f;
        for (int change = 0; change < 200; ++change)
        {
            last = knob (random);
            eq.setBassGain (last);
            eq.setMidGain (1.0f - last);
            // A random pause of up to 300 atomic increments shifts each change to another point of
            // the audio block. The atomic counter keeps the loop from being optimised away.
            for (int spin = pause (random); spin > 0; --spin)
                spinCount.fetch_add (1, std::memory_order_relaxed);
        }
        // Set after the last setters, so an audio thread that reads true also sees what they
        // wrote.
        writerDone = true;
        audio.join();

        eq.prepareToPlay (fs, 16);
        auto reference = preparedEq ([&] (auto& e) {
            e.setBassGain (last);
            e.setMidGain (1.0f - last);
        });
        // Bit-for-bit equality catches a final change that was missed, as the filters would then
        // still belong to an earlier knob value. Bass and mid move in opposite directions, so a
        // mix of two updates would differ as well.
        ASSERT_EQ (responseOf (eq), responseOf (*reference)) << "trial " << trial;
    }
}

TEST (EQTest, NoBlockAllocatesNotEvenTheFirstOrARedesign)
{
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks need the sanitizer build";

    EQAudioProcessor eq (2);
    eq.prepareToPlay (fs, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    int allocations = 0;
    for (int block = 0; block < 8; ++block)
    {
        // Each pass changes a gain and a Q and, from the second pass on, flips a kill, so the
        // counted block includes redesign work. The loop's first block is also the first since
        // preparation.
        eq.setBassGain (float (block) / 8.0f);
        eq.setTrebleQ (float (block) / 8.0f);
        eq.setKillMid ((block & 1) != 0);
        mixertest::AllocationCounter::Scope scope;
        eq.processBlock (buffer, midi);
        allocations += scope.count();
    }
    EXPECT_EQ (allocations, 0);
}
