/*
 * Checks a two-channel level meter at two levels: the Channel type that measures samples, and the
 * processor that feeds it blocks and pushes the results to a display. Audio is measured in pieces
 * of up to 256 samples, which give a decaying level, a held peak and a held clip flag. Every 10 ms
 * of audio the processor pushes both channels to the attached display if it is visible.
 * prepareToPlay has to come first, since the hold lengths and release factor depend on the sample
 * rate. The last test checks that a display change waits for a running audio block.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_VuMeterAudioProcessor.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "support/mixer_AudioIOTeardown.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using orva::VuMeterAudioProcessor;
using Channel = orva::VuMeterAudioProcessor::Channel;

namespace
{
// Shared by all tests because processBlock takes a non-const reference; nothing here puts events
// into it.
juce::MidiBuffer midi;

struct Push
{
    int block;
    int channel;
    float level, peak, holdFraction;
    bool clipped;
};

/** Records every push (the base still stores the values). */
struct RecordingDisplay : orva::VuMeterDisplayBase
{
    // The meter pushes nothing to a hidden display, so the display has to be visible before the
    // first block.
    RecordingDisplay() { setVisible (true); }

    void setValue (int channel, float level, float peak, float hold, bool clipped) override
    {
        pushes.push_back ({ block, channel, level, peak, hold, clipped });
        VuMeterDisplayBase::setValue (channel, level, peak, hold, clipped);
    }

    // Set by the grid test to the number of the current block, so each push records when it came.
    // It stays 0 elsewhere.
    int block = 0;
    std::vector<Push> pushes;
};

juce::AudioBuffer<float> constant (int n, float left, float right)
{
    juce::AudioBuffer<float> buffer (2, n);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, n);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, n);
    return buffer;
}

std::vector<float> constantSamples (int n, float value)
{
    return std::vector<float> (static_cast<size_t> (n), value);
}

/** A meter at 44100 Hz as every meter of the program is built. */
struct PreparedMeter
{
    explicit PreparedMeter (double sampleRate = 44100.0, int blockSize = 512)
    {
        meter.prepareToPlay (sampleRate, blockSize);
    }
    // Two channels, a 0.4 s release time, a 0.8 s peak hold and a 2.0 s clip hold.
    VuMeterAudioProcessor meter { 2, 0.4f, 0.8f, 2.0f };
};
} // namespace

// At 44100 Hz the holds are 0.8 * 44100 = 35280 and 2.0 * 44100 = 88200 samples. The release
// factor applies per sample and is chosen so that 0.4 s, or 17640 samples, halves the level.
TEST (VuMeterTest, PreparationDerivesTheTimesInSamples)
{
    PreparedMeter m;
    EXPECT_EQ (m.meter.getName(), "VuMeter");
    EXPECT_EQ (m.meter.getTotalNumInputChannels(), 2);
    EXPECT_EQ (m.meter.getTotalNumOutputChannels(), 0);
    EXPECT_EQ (m.meter.getPeakHoldSamples(), 35280);
    EXPECT_EQ (m.meter.getClipHoldSamples(), 88200);
    EXPECT_FLOAT_EQ (m.meter.getReleaseFactor(), float (std::pow (0.5, 1.0 / (0.4 * 44100.0))));
}

TEST (VuMeterTest, HalfLevelBlockAfterSilence)
{
    PreparedMeter m;
    RecordingDisplay display;
    m.meter.setDisplay (&display);

    auto block = constant (512, 0.5f, 0.0f);
    m.meter.processBlock (block, midi);

    const float rf = m.meter.getReleaseFactor();
    // The first piece of 256 lifts the level to 0.5. The second is no louder, so the level falls
    // by rf to the power of 256, although the input stays at 0.5.
    const float expectedLevel = 0.5f * std::pow (rf, 256.0f);
    ASSERT_EQ (display.pushes.size(), 2u) << "a block over 10 ms pushes both channels";
    const auto& left = display.pushes[0];
    EXPECT_EQ (left.channel, 0);
    EXPECT_FLOAT_EQ (left.level, expectedLevel);
    EXPECT_NEAR (left.level, 0.495f, 0.001f);
    EXPECT_EQ (left.peak, 0.5f);
    // 35280 - 512 = 34768: the hold runs from the first piece. The equal peak in the second piece
    // does not renew it, which would have left 35024.
    EXPECT_FLOAT_EQ (left.holdFraction, 34768.0f / 35280.0f);
    EXPECT_FALSE (left.clipped);

    const auto& right = display.pushes[1];
    EXPECT_EQ (right.channel, 1);
    EXPECT_EQ (right.level, 0.0f);
    EXPECT_EQ (right.peak, 0.0f);
    EXPECT_EQ (right.holdFraction, 0.0f);

    EXPECT_EQ (block.getSample (0, 100), 0.5f) << "the audio is not changed";
}

TEST (VuMeterTest, ClipsAtFullScaleOnly)
{
    for (const float value : { 1.0f, -1.0f, 1.5f, 0.999f })
    {
        // A fresh channel for each value, because a clip flag is held and would carry over from
        // 1.0 to 0.999.
        Channel channel;
        auto samples = constantSamples (300, 0.0f);
        // Sample 200 lies in the first piece, so the flag also has to survive the shorter second
        // piece of 44 samples.
        samples[200] = value;
        channel.addBuffer (samples.data(), 300, 35280, 88200, 0.99f);
        EXPECT_EQ (channel.clipped, std::abs (value) >= 1.0f) << value;
    }
}

TEST (VuMeterTest, HoldsCountFromTheStartOfThePieceThatSetThem)
{
    Channel channel;
    auto samples = constantSamples (1024, 0.0f);
    samples[600] = 1.0f; // in the third piece, which starts at 512
    channel.addBuffer (samples.data(), 1024, 35280, 88200, 0.99f);
    // 34768 samples are left. Only the 512 samples from the start of the third piece count against
    // the hold, not the 1024 of the whole buffer.
    EXPECT_EQ (channel.peakHoldLeft, 35280 - 1024 + 512);
    EXPECT_EQ (channel.clipHoldLeft, 88200 - 1024 + 512);

    // The clip stays for 2.0 s of audio counted from there, then clears.
    auto silence = constantSamples (256, 0.0f);
    // Starts at the 512 samples already counted. 87688 samples of clip hold remain, so the loop
    // runs 343 times and ends at 88320, less than one piece past 88200.
    int samplesAfter = 1024 - 512;
    while (channel.clipped)
    {
        channel.addBuffer (silence.data(), 256, 35280, 88200, 0.99f);
        samplesAfter += 256;
    }
    EXPECT_GE (samplesAfter, 88200);
    EXPECT_LT (samplesAfter, 88200 + 256);
}

TEST (VuMeterTest, LevelHalvesEveryReleaseTimeAndPeakFallsBackAfterItsHold)
{
    PreparedMeter m;
    const float rf = m.meter.getReleaseFactor();
    Channel channel;

    auto loud = constantSamples (256, 0.5f);
    channel.addBuffer (loud.data(), 256, 35280, 88200, rf);
    EXPECT_EQ (channel.level, 0.5f);

    // 0.4 s of silence is 17640 samples: 68 pieces and 232 samples.
    auto silence = constantSamples (17640, 0.0f);
    channel.addBuffer (silence.data(), 17640, 35280, 88200, rf);
    EXPECT_NEAR (channel.level, 0.25f, 0.001f);
    EXPECT_EQ (channel.peak, 0.5f) << "still held";

    // The held peak drops onto the level when its 0.8 s have run out.
    auto more = constantSamples (35280 - 17640 - 256, 0.0f);
    channel.addBuffer (more.data(), int (more.size()), 35280, 88200, rf);
    EXPECT_EQ (channel.peakHoldLeft, 0);
    EXPECT_EQ (channel.peak, channel.level);
    EXPECT_NEAR (channel.level, 0.5 * std::pow (0.5, (35280.0 - 256.0) / 17640.0), 1e-4);

    // Long silence brings the level to exactly 0.
    auto longSilence = constantSamples (44100 * 8, 0.0f);
    channel.addBuffer (longSilence.data(), int (longSilence.size()), 35280, 88200, rf);
    EXPECT_EQ (channel.level, 0.0f);
    EXPECT_EQ (channel.peak, 0.0f);
}

TEST (VuMeterTest, ValuesBelowTheThresholdAreSilence)
{
    Channel channel;
    auto quiet = constantSamples (512, 0.000009f);
    channel.addBuffer (quiet.data(), 512, 35280, 88200, 0.99f);
    EXPECT_EQ (channel.level, 0.0f);
    EXPECT_EQ (channel.peak, 0.0f);
    EXPECT_EQ (VuMeterAudioProcessor::clamp (0.000009f), 0.0f);
    EXPECT_EQ (VuMeterAudioProcessor::clamp (0.5f), 0.5f);
    // NaN passes through clamp unchanged; it is not taken for silence.
    EXPECT_TRUE (std::isnan (VuMeterAudioProcessor::clamp (std::nanf (""))));
}

// Subtracting a count of -50 would raise the hold from 10 to 60. The null pointer also shows that
// no sample is read for such counts.
TEST (VuMeterTest, EmptyOrNegativeCountsDoNotLengthenHolds)
{
    Channel channel;
    channel.peak = 0.5f;
    channel.level = 0.25f;
    channel.peakHoldLeft = 10;
    channel.addBuffer (nullptr, -50, 35280, 88200, 0.99f);
    EXPECT_EQ (channel.peakHoldLeft, 10);
    channel.addBuffer (nullptr, 0, 35280, 88200, 0.99f);
    EXPECT_EQ (channel.peakHoldLeft, 10);
    EXPECT_EQ (channel.peak, 0.5f);
}

// A push falls on the block that reaches the next multiple of 10 ms. At 44100 Hz that is 441
// samples: with blocks of 128, 441 is reached in block 4 (512), 882 in block 7 (896), 1323 in
// block 11 (1408) and 1764 in block 14 (1792). Restarting the count at each push would give 4, 8,
// 12 instead.
TEST (VuMeterTest, PushesBothChannelsOnTheTenMillisecondGrid)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        int numBlocks;
        std::vector<int> pushBlocks;
    };
    for (const auto& c : std::vector<Case> { { 48000, 512, 3, { 1, 2, 3 } },
                                             { 48000, 480, 3, { 1, 2, 3 } },
                                             { 44100, 128, 14, { 4, 7, 11, 14 } },
                                             { 32000, 64, 15, { 5, 10, 15 } } })
    {
        PreparedMeter m (c.sampleRate, c.blockSize);
        RecordingDisplay display;
        m.meter.setDisplay (&display);
        for (display.block = 1; display.block <= c.numBlocks; ++display.block)
        {
            auto block = constant (c.blockSize, 0.25f, 0.5f);
            m.meter.processBlock (block, midi);
        }

        std::vector<Push> expected;
        // Has to stop the test on a mismatch, because the loop below indexes pushes by the
        // expected count.
        ASSERT_EQ (display.pushes.size(), 2 * c.pushBlocks.size()) << c.sampleRate << " Hz, " << c.blockSize;
        for (size_t i = 0; i < c.pushBlocks.size(); ++i)
            for (int channel = 0; channel < 2; ++channel)
            {
                // Pushes come in pairs, left before right, so pair i starts at index 2 * i.
                const auto& push = display.pushes[2 * i + size_t (channel)];
                EXPECT_EQ (push.block, c.pushBlocks[i]);
                EXPECT_EQ (push.channel, channel);
                EXPECT_EQ (push.peak, channel == 0 ? 0.25f : 0.5f);
            }
    }
}

TEST (VuMeterTest, NothingIsPushedWithoutAVisibleDisplayButLevelsAreKept)
{
    PreparedMeter m;
    RecordingDisplay display;
    display.setVisible (false);
    m.meter.setDisplay (&display);

    auto loud = constant (512, 0.75f, 0.75f);
    m.meter.processBlock (loud, midi);
    EXPECT_TRUE (display.pushes.empty());

    display.setVisible (true);
    auto quiet = constant (512, 0.0f, 0.0f);
    m.meter.processBlock (quiet, midi);
    ASSERT_EQ (display.pushes.size(), 2u);
    // The second block is silent, so 0.75 can only come from the first one, still within its 0.8 s
    // hold.
    EXPECT_EQ (display.pushes[0].peak, 0.75f) << "the peak was measured while hidden";

    // Detached: no pushes at all.
    m.meter.setDisplay (nullptr);
    m.meter.processBlock (quiet, midi);
    EXPECT_EQ (display.pushes.size(), 2u);
}

TEST (VuMeterTest, TheNextPushGoesToANewlyAttachedDisplay)
{
    PreparedMeter m;
    RecordingDisplay first, second;
    m.meter.setDisplay (&first);
    auto block = constant (512, 0.5f, 0.5f);
    m.meter.processBlock (block, midi);
    m.meter.setDisplay (&second);
    EXPECT_EQ (m.meter.getDisplay(), &second);
    m.meter.processBlock (block, midi);
    EXPECT_EQ (first.pushes.size(), 2u);
    EXPECT_EQ (second.pushes.size(), 2u);
}

TEST (VuMeterTest, ReleaseClearsTheChannelsAndPushesZeros)
{
    PreparedMeter m;
    RecordingDisplay display;
    m.meter.setDisplay (&display);
    auto block = constant (512, 1.0f, 0.5f);
    m.meter.processBlock (block, midi);
    // Dropping the earlier pushes leaves just those that releaseResources makes by itself, without
    // a block.
    display.pushes.clear();

    m.meter.releaseResources();
    ASSERT_EQ (display.pushes.size(), 2u);
    for (const auto& push : display.pushes)
    {
        EXPECT_EQ (push.level, 0.0f);
        EXPECT_EQ (push.peak, 0.0f);
        EXPECT_EQ (push.holdFraction, 0.0f);
        EXPECT_FALSE (push.clipped);
    }

    // Stopped: blocks are measured but the clock no longer runs.
    m.meter.processBlock (block, midi);
    EXPECT_EQ (display.pushes.size(), 2u);
}

// The audio thread holds the lock for 150 ms, and setDisplay has to block on it until the thread
// lets go.
TEST (VuMeterTest, AttachingWaitsForARunningBlock)
{
    orva::AudioIO::getInstance(); // created on the message thread, as in the program
    VuMeterAudioProcessor meter (2, 0.4f, 0.8f, 2.0f);
    RecordingDisplay display;

    std::atomic<bool> blockStarted { false }, blockEnded { false };
    std::thread audio ([&] {
        const orva::AudioIO::Lock block; // a device block holds the same lock
        // Set after the lock is taken, so the main thread cannot reach setDisplay before the audio
        // thread owns it.
        blockStarted = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        // Set while the lock is still held; block is destroyed when the lambda ends. Whoever gets
        // the lock next therefore sees true.
        blockEnded = true;
    });
    while (! blockStarted)
        std::this_thread::yield();

    meter.setDisplay (&display);
    // Read before join, as after it the flag would be true whether or not setDisplay had waited.
    const bool waitedForTheBlock = blockEnded.load();
    audio.join();

    EXPECT_TRUE (waitedForTheBlock) << "the display changed while a block ran";
    EXPECT_EQ (meter.getDisplay(), &display);
}
