/*
 * Checks time stretching and pitch shifting at three levels: the audio source that pulls input,
 * the wrapper that holds an engine, and the engine itself. For each output block the number of
 * input frames needed is asked for first, that many are supplied, and only then is the block
 * processed; skipping the request gives silence or an error. New factors wait until the next
 * request. Most checks feed a sine and measure length, frequency, level and runs of exact zeros,
 * since a lack of input shows up as zeros. Engines can also be exchanged while blocks are being
 * rendered.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_Elastique.h"
#include "support/DeckSourceFixtures.h"
#include "support/orvatest_TraceRecorder.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

struct Rendered
{
    std::vector<float> left;
    juce::int64 inputPulled = 0;
};

/** Stretches a 440 Hz sine of inputLength frames, then pulls on until well after its end. */
Rendered stretchSine (float speed, float pitch, juce::int64 inputLength)
{
    // Declared before the source that reads from it, so it is destroyed after it.
    decktest::SineSource sine (440.0, sampleRate, inputLength);
    orva::ElastiqueAudioSource source (&sine, false);
    source.prepareToPlay (blockSize, sampleRate);
    source.setSpeed (speed);
    source.setPitch (pitch);

    Rendered result;
    juce::AudioBuffer<float> block (2, blockSize);
    // The loop counts input rather than output, so a slow speed yields more blocks: at 0.5 each
    // block of 512 uses about 256 frames. The 16384 extra frames push out what the engine still
    // holds after the sine has ended.
    while (sine.framesPulled < inputLength + 16384)
    {
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        result.left.insert (result.left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    result.inputPulled = sine.framesPulled;
    return result;
}

/** The first and one past the last sample louder than half the sine's amplitude. */
std::pair<int, int> audibleSpan (const std::vector<float>& samples)
{
    // Both stay -1 when nothing is loud enough, which callers must check before using the span as
    // indices. Quiet samples between the two ends, such as the zero crossings, do not split the
    // span.
    int first = -1, last = -1;
    for (int i = 0; i < (int) samples.size(); ++i)
        if (std::abs (samples[(size_t) i]) > 0.25f)
        {
            if (first < 0)
                first = i;
            last = i + 1;
        }
    return { first, last };
}

// Counts only samples that are exactly 0.0f. A sine passes through zero too quickly to give a long
// run, so a long run means filled-in silence and not quiet sound.
int longestRunOfZeros (const float* samples, int n)
{
    int longest = 0, run = 0;
    for (int i = 0; i < n; ++i)
    {
        run = samples[i] == 0.0f ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return longest;
}

// The expected frequency is 440 Hz times the pitch alone; the speed must change only the length.
struct StretchCase
{
    float speed;
    float pitch;
    double expectedFrequency;
};
} // namespace

class ElastiqueStretchTable : public testing::TestWithParam<StretchCase>
{
};

TEST_P (ElastiqueStretchTable, KeepsThePitchAndScalesTheLength)
{
    const auto& c = GetParam();
    constexpr juce::int64 inputLength = 88200; // 2 s
    const auto rendered = stretchSine (c.speed, c.pitch, inputLength);

    const auto [first, last] = audibleSpan (rendered.left);
    ASSERT_GE (first, 0);
    const double expectedLength = inputLength / c.speed;
    // At speed 0.5 the 88200 frames should become 176400, give or take 3528.
    EXPECT_NEAR (last - first, expectedLength, 0.02 * expectedLength);

    // Pitch over the steady middle of the output.
    const int from = first + (last - first) / 5;
    const int to = last - (last - first) / 5;
    const auto frequency = decktest::estimateFrequency (rendered.left.data() + from, to - from, sampleRate);
    EXPECT_NEAR (frequency, c.expectedFrequency, 0.01 * c.expectedFrequency);

    // No gaps: the engine never ran short of input in the middle (a shortfall would be
    // filled with exact zeros).
    EXPECT_LT (longestRunOfZeros (rendered.left.data() + from, to - from), 16);
    EXPECT_LE (decktest::peak (rendered.left.data(), (int) rendered.left.size()), 1.0f);
}

// The last case changes both factors at once: about 98000 frames (88200 / 0.9) at 220 Hz.
INSTANTIATE_TEST_SUITE_P (Speeds, ElastiqueStretchTable,
                          testing::Values (StretchCase { 0.5f, 1.0f, 440.0 }, StretchCase { 1.0f, 1.0f, 440.0 },
                                           StretchCase { 2.0f, 1.0f, 440.0 }, StretchCase { 1.0f, 2.0f, 880.0 },
                                           StretchCase { 0.9f, 0.5f, 220.0 }));

TEST (ElastiqueTest, TwelveSemitonesDoubleThePitch)
{
    orva::Elastique elastique (2);
    elastique.prepare (sampleRate, blockSize);

    // The factor is 2^(semitones / 12), so 7 semitones give 1.4983. The case of 0 stands last
    // because the exact comparison after the loop relies on it.
    const std::pair<int, float> cases[] = { { 12, 2.0f }, { -12, 0.5f }, { 7, 1.4983f }, { 0, 1.0f } };
    for (const auto& [semitones, factor] : cases)
    {
        elastique.setPitchInSemitones (semitones);
        elastique.getFramesNeededFor (blockSize); // the factor reaches the engine here
        EXPECT_NEAR (elastique.getPitch(), factor, 1e-4) << semitones;
    }
    EXPECT_EQ (elastique.getPitch(), 1.0f);

    // The pitch comes from a separate wrapper's own conversion of 12 semitones, so the rendering
    // checks the converted factor and not a literal 2.
    const auto rendered = stretchSine (1.0f, [] { orva::Elastique e (2); e.prepare (sampleRate, blockSize);
                                                  e.setPitchInSemitones (12); e.getFramesNeededFor (blockSize);
                                                  return e.getPitch(); }(), 88200);
    const auto [first, last] = audibleSpan (rendered.left);
    const int from = first + (last - first) / 5, to = last - (last - first) / 5;
    EXPECT_NEAR (decktest::estimateFrequency (rendered.left.data() + from, to - from, sampleRate), 880.0, 8.8);
}

TEST (ElastiqueTest, FactorChangesReachTheEngineOncePerBlockAndOnlyTheLast)
{
    orva::Elastique elastique (2);
    elastique.prepare (sampleRate, blockSize);
    EXPECT_EQ (elastique.getSpeed(), 1.0f);

    elastique.setSpeed (1.1f);
    elastique.setSpeed (1.2f);
    elastique.setSpeed (1.3f);
    // The getter reports the factor the engine works with, not the one last set, so it stays at 1
    // until the next request.
    EXPECT_EQ (elastique.getSpeed(), 1.0f);

    elastique.getFramesNeededFor (blockSize);
    EXPECT_EQ (elastique.getSpeed(), 1.3f);
}

TEST (ElastiqueTest, PreparingAtTheSameRateKeepsTheEngine)
{
    orva::Elastique elastique (2);
    EXPECT_EQ (elastique.getEngine(), nullptr);
    EXPECT_EQ (elastique.getFramesNeededFor (blockSize), 0);

    elastique.prepare (sampleRate, blockSize);
    const auto* engine = elastique.getEngine();
    ASSERT_NE (engine, nullptr);

    // A new block size alone must not cost the engine, and with it the sound it has buffered.
    elastique.prepare (sampleRate, 1024);
    EXPECT_EQ (elastique.getEngine(), engine);

    elastique.prepare (48000.0, 1024);
    EXPECT_NE (elastique.getEngine(), nullptr);
}

TEST (ElastiqueTest, MaxRequestedSamplesFollowTheSampleRate)
{
    orva::Elastique elastique (2);
    EXPECT_EQ (elastique.getMaxRequestedSamplesFor (512), 17400); // 44100 before any prepare

    // The extra frames double in steps and are not proportional to the rate: 614, 1228, 2456 and
    // 4912. At 96000 Hz that gives (512 + 2456) × 10 = 29680.
    const std::pair<double, int> cases[] = { { 22050.0, (512 + 614) * 10 }, { 44100.0, 17400 }, { 96000.0, (512 + 2456) * 10 },
                                             { 192000.0, (512 + 4912) * 10 } };
    for (const auto& [rate, expected] : cases)
    {
        elastique.prepare (rate, 512);
        EXPECT_EQ (elastique.getMaxRequestedSamplesFor (512), expected) << rate;
    }
}

TEST (ElastiqueTest, AnEngineThatCannotBeMadeLeavesTheWrapperSilent)
{
    orva::Elastique elastique (2);
    elastique.prepare (1000.0, blockSize); // below the engine's range
    EXPECT_EQ (elastique.getEngine(), nullptr);
    EXPECT_EQ (elastique.getFramesNeededFor (blockSize), 0);

    auto input = decktest::filledBuffer (blockSize, 0.5f);
    // Filled with 0.5 so that silence can only come from processBlock writing it.
    auto output = decktest::filledBuffer (blockSize, 0.5f);
    elastique.processBlock (juce::AudioSourceChannelInfo (input), juce::AudioSourceChannelInfo (output));
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);

    // The failed attempt must not stick: the same wrapper recovers once it gets a usable rate.
    elastique.prepare (sampleRate, blockSize); // a later prepare that succeeds
    EXPECT_NE (elastique.getEngine(), nullptr);
}

TEST (ElastiqueTest, ABlockWithoutItsOwnRequestIsSilent)
{
    orva::Elastique elastique (2);
    elastique.prepare (sampleRate, blockSize);
    auto input = decktest::filledBuffer (4096, 0.5f);
    auto output = decktest::filledBuffer (blockSize, 0.5f);
    // There is an engine and there is input, but getFramesNeededFor was not called first, so the
    // input answers no request and must not be rendered.
    elastique.processBlock (juce::AudioSourceChannelInfo (&input, 0, 1024), juce::AudioSourceChannelInfo (output));
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);
}

TEST (ElastiqueAudioSourceTest, WithoutInputOrPreparationItIsSilent)
{
    orva::ElastiqueAudioSource unfed;
    unfed.prepareToPlay (blockSize, sampleRate);
    auto buffer = decktest::filledBuffer (blockSize, 0.5f);
    unfed.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);

    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource unprepared (&sine, false);
    buffer = decktest::filledBuffer (blockSize, 0.5f);
    unprepared.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    // Without preparation the input must not even be read, or its first frames would be lost to
    // the later playback.
    EXPECT_EQ (sine.framesPulled, 0);

    unprepared.prepareToPlay (blockSize, sampleRate);
    unprepared.releaseResources();
    unprepared.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

TEST (ElastiqueAudioSourceTest, ARequestBeyondTheInputBufferIsCutToItsCapacity)
{
    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource source (&sine, false);
    source.prepareToPlay (64, sampleRate); // input buffer of (64 + 1228) × 10 = 12920 frames
    // At ten times the speed a block of 4096 would take about 40960 frames, more than three times
    // what the buffer holds. The request has to be cut, or the input would be written past the
    // buffer's end.
    source.setSpeed (10.0f);

    juce::AudioBuffer<float> block (2, 4096); // far beyond the prepared block size
    for (int i = 0; i < 4; ++i)
    {
        const auto before = sine.framesPulled;
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_LE (sine.framesPulled - before, 12920);
    }
    EXPECT_LE (block.getMagnitude (0, 4096), 1.0f);
}

TEST (ElastiqueAudioSourceTest, SpeedChangesEveryBlockLeaveNoGaps)
{
    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource source (&sine, false);
    source.prepareToPlay (blockSize, sampleRate);

    // The fixed seed makes a failing sequence of speeds repeatable.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> speeds (0.1f, 2.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < 400; ++i)
    {
        source.setSpeed (speeds (random));
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        // A shortfall of input would end the block in exact zeros; a jump of speed may
        // only dip the level while the phases settle.
        if (i > 8)
        {
            // The first nine blocks are left out, as the output may still be starting up.
            ASSERT_LT (longestRunOfZeros (block.getReadPointer (0), blockSize), 16) << i;
            ASSERT_GT (decktest::peak (block.getReadPointer (0), blockSize), 0.05f) << i;
        }
    }
}

TEST (ElastiqueAudioSourceTest, ABlockDuringAnExchangeIsSilentAndReadsNothing)
{
    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource source (&sine, false);
    source.prepareToPlay (blockSize, sampleRate);
    source.setSpeed (1.05f); // at 1 the engine is left alone

    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < 20; ++i)
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));

    // A new sample rate: the engine is taken out, a new one made and primed, and put back.
    std::atomic<bool> exchanging { true };
    // Prepares on a second thread while this one goes on rendering, as when a device changes
    // during playback. The flag is cleared only after prepare has returned, so the loop below
    // covers the whole exchange.
    std::thread preparer ([&]
    {
        source.getElastique().prepare (48000.0, blockSize);
        exchanging = false;
    });

    int blocksWithoutEngine = 0;
    while (exchanging)
    {
        // The engine is looked at on both sides of the block. It is taken out only once, so
        // finding none both times means there was none during the block; the other blocks may have
        // met either state and are not judged.
        const bool engineBefore = source.getElastique().getEngine() != nullptr;
        const auto pulledBefore = sine.framesPulled;
        block.clear();
        // A non-zero sample in the block shows that silence is written and the block is not merely
        // left as it was.
        block.setSample (0, 0, 0.75f);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        const bool engineAfter = source.getElastique().getEngine() != nullptr;
        if (! engineBefore && ! engineAfter)
        {
            ++blocksWithoutEngine;
            EXPECT_EQ (sine.framesPulled, pulledBefore);
            EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
        }
    }
    preparer.join();
    // Without at least one such block the checks in the loop would never have run.
    EXPECT_GT (blocksWithoutEngine, 0);

    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_NE (source.getElastique().getEngine(), nullptr);
}

TEST (TimeStretchEngineTest, RefusesWhatItCannotServe)
{
    // A pointer that is not null and is never dereferenced, so the first case shows that
    // createInstance itself writes null when it refuses.
    orva::TimeStretchEngine* engine = reinterpret_cast<orva::TimeStretchEngine*> (1);
    const struct
    {
        // Each case spoils a single value and keeps the others usable: no channels, an empty
        // block, a rate too low, a rate too high, and too many channels.
        int block, channels;
        float rate;
    } cases[] = { { 512, 0, 44100.0f }, { 0, 2, 44100.0f }, { 512, 2, 4000.0f }, { 512, 2, 400000.0f }, { 512, 9, 44100.0f } };
    for (const auto& c : cases)
    {
        orva::TimeStretchEngine::createInstance (engine, c.block, c.channels, c.rate, orva::TimeStretchEngine::lowLatencyMode);
        EXPECT_EQ (engine, nullptr);
    }
}

TEST (TimeStretchEngineTest, ProcessingWithoutARequestFails)
{
    orva::TimeStretchEngine* engine = nullptr;
    orva::TimeStretchEngine::createInstance (engine, 512, 2, 44100.0f, orva::TimeStretchEngine::lowLatencyMode);
    ASSERT_NE (engine, nullptr);

    juce::AudioBuffer<float> buffer (2, 20000);
    buffer.clear();
    // The result is 0 on success and -1 on failure; here no getFramesNeeded call has come before.
    EXPECT_EQ (engine->processData (buffer.getArrayOfReadPointers(), 512, buffer.getArrayOfWritePointers()), -1);

    const int needed = engine->getFramesNeeded (512);
    EXPECT_GT (needed, 0);
    ASSERT_LE (needed, 20000);
    EXPECT_EQ (engine->processData (buffer.getArrayOfReadPointers(), needed, buffer.getArrayOfWritePointers()), 0);
    // The request was used up by the call before, so a further call needs a new one.
    EXPECT_EQ (engine->processData (buffer.getArrayOfReadPointers(), 0, buffer.getArrayOfWritePointers()), -1);

    // The pitch is passed by reference and comes back as the value really used, here cut from 8 to
    // the maximum.
    float pitch = 8.0f;
    engine->setStretchPitchQFactor (0.01f, pitch, false);
    EXPECT_EQ (pitch, orva::TimeStretchEngine::maxPitch);
    orva::TimeStretchEngine::destroyInstance (engine);
}

TEST (TimeStretchEngineTest, TheFinerModeStretchesToo)
{
    orva::TimeStretchEngine* engine = nullptr;
    orva::TimeStretchEngine::createInstance (engine, 512, 2, 44100.0f, orva::TimeStretchEngine::finerMode);
    ASSERT_NE (engine, nullptr);
    float pitch = 1.0f;
    // The first argument is output length over input length, the inverse of speed: 1 / 1.25 = 0.8
    // plays 1.25 times as fast.
    engine->setStretchPitchQFactor (1.0f / 1.25f, pitch, false);

    decktest::SineSource sine (440.0, sampleRate);
    juce::AudioBuffer<float> input (2, 20000), output (2, blockSize);
    std::vector<float> left;
    juce::int64 pulledAfterStart = 0;
    for (int i = 0; i < 300; ++i)
    {
        // The first 100 blocks take in extra frames to fill the engine, so the ratio is measured
        // only from here on.
        if (i == 100)
            pulledAfterStart = sine.framesPulled;
        const int needed = engine->getFramesNeeded (blockSize);
        ASSERT_LE (needed, 20000);
        sine.getNextAudioBlock (juce::AudioSourceChannelInfo (&input, 0, needed));
        ASSERT_EQ (engine->processData (input.getArrayOfReadPointers(), needed, output.getArrayOfWritePointers()), 0);
        left.insert (left.end(), output.getReadPointer (0), output.getReadPointer (0) + blockSize);
    }
    // 200 blocks of 512 are 102400 frames of output and should use about 128000 of input, give or
    // take 2048.
    EXPECT_NEAR ((double) (sine.framesPulled - pulledAfterStart) / (200.0 * blockSize), 1.25, 0.02);
    // Samples 50000 to 130000 lie well inside the 153600 rendered and leave out the start.
    EXPECT_NEAR (decktest::estimateFrequency (left.data() + 50000, 80000, sampleRate), 440.0, 4.4);
    orva::TimeStretchEngine::destroyInstance (engine);
}

class EngineTable : public testing::TestWithParam<orva::TimeStretchEngine::ProcessingMode>
{
};

TEST_P (EngineTable, ASemitoneUpMoves440HzTo466Hz)
{
    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource source (&sine, false);
    source.getElastique().setProcessingMode (GetParam()); // before the first prepare: only the choice
    EXPECT_EQ (source.getElastique().getEngine(), nullptr);
    source.prepareToPlay (blockSize, sampleRate);
    ASSERT_NE (source.getElastique().getEngine(), nullptr);
    EXPECT_EQ (source.getElastique().getEngine()->getProcessingMode(), GetParam());

    source.setPitch (std::pow (2.0f, 1.0f / 12.0f));
    std::vector<float> left;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < 200; ++i)
    {
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    const int window = 32768;
    const double expected = 440.0 * std::pow (2.0, 1.0 / 12.0); // 466.16 Hz
    // The tolerance of about 4.7 Hz is far smaller than the 26 Hz between the two notes, so an
    // unshifted 440 Hz would fail.
    EXPECT_NEAR (decktest::dominantFrequency (left.data() + left.size() - window, window, sampleRate, 300.0, 700.0),
                 expected, 0.01 * expected);
    EXPECT_FALSE (source.isPassingThrough());
}

TEST_P (EngineTable, AnotherEngineTakesOverAtABlockBoundaryWithoutASilentBlock)
{
    decktest::SineSource sine (440.0, sampleRate);
    orva::ElastiqueAudioSource source (&sine, false);
    source.prepareToPlay (blockSize, sampleRate);
    // A speed other than 1 keeps the engine at work, so the takeover happens in the middle of real
    // stretching.
    source.setSpeed (0.95f);

    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < 40; ++i)
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));

    const auto* before = source.getElastique().getEngine();
    const int generation = source.getElastique().getEngineGeneration();
    // For lowLatencyMode this goes to fasterMode first and the next step comes back; the other two
    // modes are chosen directly.
    source.getElastique().setProcessingMode (GetParam() == orva::TimeStretchEngine::lowLatencyMode
                                                 ? orva::TimeStretchEngine::fasterMode
                                                 : GetParam());
    if (GetParam() == orva::TimeStretchEngine::lowLatencyMode)
        source.getElastique().setProcessingMode (GetParam()); // there and back
    else
        EXPECT_NE (source.getElastique().getEngine(), before);
    // The generation also proves the change after going there and back, where a new engine might
    // sit at the first one's address.
    EXPECT_GT (source.getElastique().getEngineGeneration(), generation);
    EXPECT_EQ (source.getElastique().getEngine()->getProcessingMode(), GetParam());

    // The new engine starts from the frames the old one had taken: no silent stretch.
    for (int i = 0; i < 40; ++i)
    {
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        // Checked from the very first block, with no allowance for a start: the takeover itself
        // must not be heard as a gap.
        ASSERT_LT (longestRunOfZeros (block.getReadPointer (0), blockSize), 16) << i;
        ASSERT_GT (decktest::peak (block.getReadPointer (0), blockSize), 0.25f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, EngineTable,
                          testing::Values (orva::TimeStretchEngine::lowLatencyMode, orva::TimeStretchEngine::finerMode,
                                           orva::TimeStretchEngine::fasterMode));

TEST (TimeStretchEngineTest, SoundTouchIgnoresAFormantRequestAndSaysSoOnce)
{
    const orvatest::TraceRecorder traces (trace::infoLevel, "SoundTouch has no formant option");
    orva::TimeStretchEngine* engine = nullptr;
    orva::TimeStretchEngine::createInstance (engine, blockSize, 2, (float) sampleRate, orva::TimeStretchEngine::fasterMode);
    ASSERT_NE (engine, nullptr);

    float pitch = 1.5f;
    // Asked for, dropped and asked for again, so a notice tied to each change of the setting would
    // appear twice.
    engine->setStretchPitchQFactor (1.0f, pitch, true);
    engine->setStretchPitchQFactor (1.0f, pitch, false);
    engine->setStretchPitchQFactor (1.0f, pitch, true);
    EXPECT_EQ (pitch, 1.5f);
    orva::TimeStretchEngine::destroyInstance (engine);
    EXPECT_EQ (traces.getMessages().size(), 1);

    // Rubber Band keeps formants: nothing to say.
    orva::TimeStretchEngine::createInstance (engine, blockSize, 2, (float) sampleRate, orva::TimeStretchEngine::lowLatencyMode);
    engine->setStretchPitchQFactor (1.0f, pitch, true);
    orva::TimeStretchEngine::destroyInstance (engine);
    // The recorder still holds the earlier message, so an unchanged count of 1 means that this
    // engine added none.
    EXPECT_EQ (traces.getMessages().size(), 1);
}
