/*
 * Tests tempo estimation at three levels: the lag windows and correlation of BPMDetect, the Bpm
 * class that feeds it from audio buffers, and PeakFinder on short arrays. Most of the audio is
 * generated drum material of known tempo, pushed through feed and compared with the estimate; 0
 * means that no tempo was found. The tempo range is static state shared by the estimators. A
 * changed setting reaches it through a listener as a pending value, which the next estimator made
 * takes over, so BpmTest sets the range before each test and the order of changes and
 * constructions matters.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_BPMDetect.h"
#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_PeakFinder.h"
#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"

#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace orva;

// The variable exists so that the call runs during static initialisation, before the tests start.
// GoogleTest takes ownership of the environment and deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

/** Drums and bass at a tempo (kick on 1, 3 and the "and" of 3), stereo. */
juce::AudioSampleBuffer drumTrack (double bpm, double seconds, double rate = 44100.0)
{
    analysis::MusicStyle style;
    style.bpm = bpm;
    style.seconds = seconds;
    style.sampleRate = rate;
    style.fourOnTheFloor = false;
    return analysis::renderMusic (style);
}

/** A decaying 100 Hz burst on every beat over a noise floor, stereo: the envelope
    keeps only the bursts, so the correlation has no ground between the beats. */
juce::AudioSampleBuffer clickTrack (double bpm, double seconds, double rate = 44100.0, float noiseFloor = 0.05f)
{
    juce::AudioSampleBuffer track (2, static_cast<int> (seconds * rate));
    // A fixed seed gives the same noise on every run.
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < track.getNumSamples(); ++i)
            track.setSample (c, i, noiseFloor * (random.nextFloat() * 2.0f - 1.0f));
    // Samples per beat: at 120 BPM and 44100 Hz, 60 / 120 x 44100 = 22050.
    const double beat = 60.0 / bpm * rate;
    // start stays a double, so a beat that is not a whole number of samples does not drift; it is
    // truncated only when indexing.
    for (double start = 0.0; start < track.getNumSamples(); start += beat)
        for (int i = 0; i < 8000 && static_cast<int> (start) + i < track.getNumSamples(); ++i)
        {
            // After 8000 samples the burst has decayed to exp (-4), about 2 % of its peak, so
            // cutting it off there leaves hardly a step.
            const float v = static_cast<float> (std::sin (2.0 * 3.14159265 * 100.0 * i / rate) * std::exp (-i / 2000.0));
            // Added, not set, so that the noise floor stays beneath the burst.
            track.addSample (0, static_cast<int> (start) + i, v);
            track.addSample (1, static_cast<int> (start) + i, v);
        }
    return track;
}

// The estimator gathers evidence from piece to piece and the result is asked for once at the end,
// so each track needs a fresh Bpm. The last piece may be shorter than pieceLength.
float feed (Bpm& bpm, const juce::AudioSampleBuffer& track, int pieceLength)
{
    for (int start = 0; start < track.getNumSamples(); start += pieceLength)
    {
        const int n = std::min (pieceLength, track.getNumSamples() - start);
        // AudioSourceChannelInfo holds a pointer to a non-const buffer, so the const track is
        // copied piece by piece.
        juce::AudioSampleBuffer copy (track.getNumChannels(), n);
        for (int c = 0; c < track.getNumChannels(); ++c)
            copy.copyFrom (c, 0, track, c, start, n);
        bpm.processBlock (juce::AudioSourceChannelInfo (&copy, 0, n));
    }
    return bpm.getBpm();
}

class BpmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both calls are needed: this one changes the stored setting, but with no estimator alive
        // there is no listener to pass it on, so the next one sets the pending range directly.
        analysis::SettingsEnvironment::setBpmRange (78, 155);
        Bpm::setBpmRange (78, 155);
    }
};

//==============================================================================
struct WindowCase
{
    // A rate and a tempo range, then the decimation factor and lag windows expected from them.
    int rate, minBpm, maxBpm, decimation, fourStart, fourEnd, twoStart, twoEnd;
};

class BPMDetectWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (BPMDetectWindows, SpanFourAndTwoBeatsOfTheRange)
{
    const auto& c = GetParam();
    // This suite does not use the BpmTest fixture, so it saves the static limits and puts them
    // back itself. The checks are EXPECT and not ASSERT, because an early return would skip the
    // restoring.
    const int oldMin = BPMDetect::minBPM, oldMax = BPMDetect::maxBPM;
    BPMDetect::minBPM = c.minBpm;
    BPMDetect::maxBPM = c.maxBpm;

    BPMDetect detector;
    detector.init (2, c.rate, 250, Bpm::maxBpmBlockSize);
    EXPECT_EQ (detector.getDecimationFactor(), c.decimation);
    // A high tempo means a short lag, so maxBPM gives the start and minBPM the end. At 44100 Hz,
    // 44100 / 88 is about 501.14 values per second; four beats at 155 BPM last 775.95 of them, cut
    // to 775, and at 78 BPM 1541.96, cut to 1541.
    EXPECT_EQ (detector.getFourBeatWindowStart(), c.fourStart);
    EXPECT_EQ (detector.getFourBeatWindowEnd(), c.fourEnd);
    EXPECT_EQ (detector.getTwoBeatWindowStart(), c.twoStart);
    EXPECT_EQ (detector.getTwoBeatWindowEnd(), c.twoEnd);

    BPMDetect::minBPM = oldMin;
    BPMDetect::maxBPM = oldMax;
}

// 60 x rate / (D x bpm) x 4 lags, truncated.
INSTANTIATE_TEST_SUITE_P (Rates, BPMDetectWindows,
                          ::testing::Values (WindowCase { 44100, 78, 155, 88, 775, 1541, 387, 770 },
                                             WindowCase { 48000, 78, 155, 96, 774, 1538, 387, 769 },
                                             WindowCase { 44100, 70, 150, 88, 801, 1718, 400, 859 }));

TEST_F (BpmTest, ANewEstimatorReportsZeroAndAnEmptyBlockStaysZero)
{
    Bpm bpm (2, 44100.0);
    EXPECT_EQ (bpm.getBpm(), 0.0f);

    juce::AudioSampleBuffer empty (2, 16);
    // The buffer has 16 samples, but the info says zero of them are to be used.
    EXPECT_EQ (bpm.processBlock (juce::AudioSourceChannelInfo (&empty, 0, 0)), 0);
    EXPECT_EQ (bpm.getBpm(), 0.0f);
}

TEST_F (BpmTest, ATrackAt120YieldsAFourBeatPeakNearLag1002)
{
    auto track = drumTrack (120.0, 30.0);
    std::vector<float> interleaved (2 * 32768);

    // BPMDetect is used directly here, without a Bpm to set its limits, and init derives the
    // windows from them.
    BPMDetect::minBPM = 78;
    BPMDetect::maxBPM = 155;
    BPMDetect detector;
    detector.init (2, 44100, 250, 32768);
    float fourBeat = 0.0f, twoBeat = 0.0f, chosen = 0.0f;

    for (int start = 0; start < track.getNumSamples(); start += 32768)
    {
        const int n = std::min (32768, track.getNumSamples() - start);
        for (int i = 0; i < n; ++i)
        {
            // BPMDetect takes interleaved frames: left at 2i, right at 2i + 1. n counts frames,
            // not single values.
            interleaved[static_cast<size_t> (2 * i)] = track.getSample (0, start + i);
            interleaved[static_cast<size_t> (2 * i + 1)] = track.getSample (1, start + i);
        }
        detector.inputSamples (interleaved.data(), n);
        // Overwritten after each piece, so the values checked are those for the whole track.
        chosen = detector.getBpm (fourBeat, twoBeat);
    }

    const float* correlation = detector.getFourBeatCorrelation();
    const auto* highest = std::max_element (correlation + detector.getFourBeatWindowStart(),
                                            correlation + detector.getFourBeatWindowEnd());
    // Two seconds hold four beats at 120 BPM, and 2 x 44100 / 88 = 1002.3 lags.
    EXPECT_NEAR (highest - correlation, 1002, 2);
    EXPECT_NEAR (fourBeat, 120.0f, 0.5f);
    EXPECT_NEAR (twoBeat, 120.0f, 0.5f);
    EXPECT_NEAR (chosen, 120.0f, 0.5f);
}

TEST_F (BpmTest, TempoOfDrumTracksAcrossTheRange)
{
    for (double tempo : { 85.0, 100.0, 120.0, 128.0, 140.0, 150.0 })
    {
        Bpm bpm (2, 44100.0);
        // Within 1 %, so an estimate at double, half or 4/3 of the tempo fails.
        EXPECT_NEAR (feed (bpm, drumTrack (tempo, 30.0), 32768), tempo, tempo * 0.01) << tempo;
    }
}

TEST_F (BpmTest, MaterialWithoutGroundGivesZero)
{
    juce::AudioSampleBuffer silence (2, 44100 * 10);
    silence.clear();
    Bpm quiet (2, 44100.0);
    EXPECT_EQ (feed (quiet, silence, 32768), 0.0f);

    Bpm tooShort (2, 44100.0);
    EXPECT_EQ (feed (tooShort, drumTrack (120.0, 1.5), 32768), 0.0f) << "the correlation never starts";

    // With and without noise between the bursts, the peaks have no ground to be measured against,
    // and a steady beat still gives 0.
    for (float noiseFloor : { 0.0f, 0.05f })
    {
        Bpm clicks (2, 44100.0);
        EXPECT_EQ (feed (clicks, clickTrack (120.0, 20.0, 44100.0, noiseFloor), 32768), 0.0f) << noiseFloor;
    }
}

TEST_F (BpmTest, LongBlocksAreFedInPiecesAsIfTheyCameSeparately)
{
    for (double tempo : { 96.0, 124.0, 143.0 })
    {
        const auto track = drumTrack (tempo, 20.0);
        Bpm whole (2, 44100.0), pieces (2, 44100.0);
        // Compared exactly: cutting a long block at maxBpmBlockSize must produce the very same
        // calls as feeding such pieces, not just a similar tempo.
        EXPECT_EQ (feed (whole, track, track.getNumSamples()), feed (pieces, track, Bpm::maxBpmBlockSize)) << tempo;
    }
}

TEST_F (BpmTest, BlocksAreReadFromTheirStartSample)
{
    const auto track = drumTrack (110.0, 20.0);
    juce::AudioSampleBuffer shifted (2, track.getNumSamples() + 1000);
    // 1000 silent samples come first. If startSample were ignored, the silence would be analysed
    // and the last 1000 samples of the track missed.
    shifted.clear();
    for (int c = 0; c < 2; ++c)
        shifted.copyFrom (c, 1000, track, c, 0, track.getNumSamples());

    Bpm plain (2, 44100.0), offset (2, 44100.0);
    plain.processBlock (juce::AudioSourceChannelInfo (const_cast<juce::AudioSampleBuffer*> (&track), 0, track.getNumSamples()));
    offset.processBlock (juce::AudioSourceChannelInfo (&shifted, 1000, track.getNumSamples()));
    EXPECT_EQ (plain.getBpm(), offset.getBpm());
    EXPECT_NEAR (plain.getBpm(), 110.0f, 1.0f);
}

TEST_F (BpmTest, MissingChannelsCountAsSilence)
{
    auto stereo = drumTrack (132.0, 20.0);
    // With the right channel silenced, the stereo track carries the same signal as the mono buffer
    // given to a two-channel estimator, so the results must match exactly.
    stereo.clear (1, 0, stereo.getNumSamples());
    juce::AudioSampleBuffer mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());

    Bpm fromStereo (2, 44100.0), fromMono (2, 44100.0);
    EXPECT_EQ (feed (fromStereo, stereo, 32768), feed (fromMono, mono, 32768));
    EXPECT_NEAR (fromMono.getBpm(), 132.0f, 1.5f);
}

TEST_F (BpmTest, MonoEstimatorsWorkAndOtherChannelCountsStayZero)
{
    const auto stereo = drumTrack (118.0, 20.0);
    juce::AudioSampleBuffer mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
    Bpm monoBpm (1, 44100.0);
    EXPECT_NEAR (feed (monoBpm, mono, 32768), 118.0f, 1.5f);

    juce::AudioSampleBuffer six (6, stereo.getNumSamples());
    for (int c = 0; c < 6; ++c)
        six.copyFrom (c, 0, stereo, c % 2, 0, stereo.getNumSamples());
    Bpm sixChannels (6, 44100.0);
    // An estimator for six channels accepts the blocks but gives no tempo, although the same music
    // in stereo has a clear one.
    EXPECT_EQ (feed (sixChannels, six, 40000), 0.0f);
}

TEST_F (BpmTest, ReaderConstructorTakesChannelsAndRate)
{
    // A mono 48 kHz reader makes a mono 48 kHz estimator.
    juce::WavAudioFormat wav;
    juce::MemoryBlock wavData;
    {
        // The writer takes over the stream. It has to be destroyed at the end of this scope,
        // before wavData is read, because that is when the finished header and data are in the
        // block.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (wavData, false), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioSampleBuffer silence (1, 4800);
        silence.clear();
        writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    }
    // The true for MemoryInputStream makes it keep its own copy of the data; the reader owns the
    // stream.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (wavData, true), true));
    ASSERT_NE (reader, nullptr);

    Bpm bpm (*reader);
    const auto track = drumTrack (125.0, 20.0, 48000.0);
    juce::AudioSampleBuffer mono (1, track.getNumSamples());
    mono.copyFrom (0, 0, track, 0, 0, track.getNumSamples());
    // A rate wrongly taken as 44100 Hz would give 125 x 44100 / 48000 = 114.8 and fail.
    EXPECT_NEAR (feed (bpm, mono, 32768), 125.0f, 1.5f);
}

//==============================================================================
TEST_F (BpmTest, TheRangeFollowsTheSettingForDetectorsMadeAfterTheChange)
{
    const auto track = drumTrack (70.0, 30.0);

    // Takes over the range 78 to 155 on construction and keeps it, even when the shared range
    // changes later.
    Bpm before (2, 44100.0);
    EXPECT_EQ (Bpm::getMinBPM(), 78);
    EXPECT_EQ (Bpm::getMaxBPM(), 155);

    analysis::SettingsEnvironment::setBpmRange (60, 120);
    // The change stops at the pending values; it comes into use when the next estimator is made.
    EXPECT_EQ (Bpm::pendingMinBpm, 60);
    EXPECT_EQ (Bpm::pendingMaxBpm, 120);

    Bpm after (2, 44100.0);
    EXPECT_EQ (Bpm::getMinBPM(), 60);
    EXPECT_EQ (Bpm::getMaxBPM(), 120);

    EXPECT_NEAR (feed (after, track, 32768), 70.0f, 1.0f);
    // The older detector still searches lags for 78 to 155 BPM, so it cannot report 70.
    EXPECT_GT (std::fabs (feed (before, track, 32768) - 70.0f), 5.0f) << "70 BPM lies outside the old range";
}

TEST_F (BpmTest, TheFirstEstimatorReadsTheStoredRange)
{
    analysis::SettingsEnvironment::setBpmRange (90, 140);
    Bpm::setBpmRange (-1, -1); // nothing pending: only the listener can bring the setting
    Bpm bpm (2, 44100.0);
    EXPECT_EQ (Bpm::getMinBPM(), 90);
    EXPECT_EQ (Bpm::getMaxBPM(), 140);
}

struct RangeCase
{
    // The range as stored in the settings, then the range the estimator should use.
    int storedMin, storedMax, usedMin, usedMax;
};

class BpmRangeClamp : public BpmTest, public ::testing::WithParamInterface<RangeCase>
{
};

// The cases fit one rule: the minimum is held between 20 and 990, then the maximum between minimum
// + 10 and 1000. So 150 to 78 becomes 150 to 160, and 1000 to 1000 becomes 990 to 1000.
TEST_P (BpmRangeClamp, UnusableRangesAreClampedWhenRead)
{
    const auto& c = GetParam();
    analysis::SettingsEnvironment::setBpmRange (c.storedMin, c.storedMax);

    Bpm bpm (2, 44100.0);
    EXPECT_EQ (Bpm::getMinBPM(), c.usedMin);
    EXPECT_EQ (Bpm::getMaxBPM(), c.usedMax);

    // The peak search stays inside its arrays, whatever the range (the sanitizer checks).
    feed (bpm, drumTrack (120.0, 8.0), 32768);
    EXPECT_GE (bpm.getBpm(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Ranges, BpmRangeClamp,
                          ::testing::Values (RangeCase { 0, 155, 20, 155 },
                                             RangeCase { 78, 0, 78, 88 },
                                             RangeCase { 150, 78, 150, 160 },
                                             RangeCase { 120, 120, 120, 130 },
                                             RangeCase { 5, 5000, 20, 1000 },
                                             RangeCase { 1000, 1000, 990, 1000 }));

TEST_F (BpmTest, TheSettingsListenerLivesWhileEstimatorsLive)
{
    auto* manager = getSettingsManager();
    // Other objects may be listening too, so the counts are compared with this one rather than
    // with fixed numbers.
    const int before = manager->getNumListeners();
    {
        Bpm first (2, 44100.0);
        EXPECT_EQ (manager->getNumListeners(), before + 1);
        Bpm second (2, 44100.0);
        // The estimators share one listener: the second adds none, and it goes when the last of
        // them does.
        EXPECT_EQ (manager->getNumListeners(), before + 1);
    }
    EXPECT_EQ (manager->getNumListeners(), before);

    // Without a live estimator a change is not followed; the next one reads it anyway.
    analysis::SettingsEnvironment::setBpmRange (100, 130);
    EXPECT_NE (Bpm::pendingMinBpm, 100);
    Bpm next (2, 44100.0);
    EXPECT_EQ (Bpm::getMinBPM(), 100);
}

TEST_F (BpmTest, AnEstimatorMadeOnAWorkerRegistersThroughTheMessageThread)
{
    auto* manager = getSettingsManager();
    const int before = manager->getNumListeners();
    std::unique_ptr<Bpm> made;
    // Work posted to the message thread runs only while its loop does, and this test occupies that
    // thread. So the loop is run in 5 ms slices until done() holds or 10 s have passed.
    const auto pumpUntil = [] (auto done)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! done() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    };

    // Joined, so this thread sees the pointer the worker stored.
    std::thread ([&] { made = std::make_unique<Bpm> (2, 44100.0); }).join();
    ASSERT_NE (made, nullptr);
    pumpUntil ([&] { return manager->getNumListeners() == before + 1; });
    // pumpUntil also returns on a timeout, so the count has to be checked again.
    EXPECT_EQ (manager->getNumListeners(), before + 1);

    // Destroyed on a worker as well, so the removal of the listener takes the same way through the
    // message thread.
    std::thread ([&] { made.reset(); }).join();
    pumpUntil ([&] { return manager->getNumListeners() == before; });
    EXPECT_EQ (manager->getNumListeners(), before);
}

//==============================================================================
struct PeakFinderCase
{
    const char* name;
    std::vector<float> data;
    // The search covers first up to, but not including, end.
    int first, end;
    // The sign chooses the kind of check: 0 or more is compared exactly, and a negative value
    // gives the middle of a band, so -4.5 accepts 4 to 5.
    double expected; // < 0: a value strictly between -expected - 0.5 and -expected + 0.5
};

class PeakFinderCases : public ::testing::TestWithParam<PeakFinderCase>
{
};

// A result of 0 stands for failure, which is why a maximum at either edge of the window, where the
// hump has just one side, is expected to give 0.
TEST_P (PeakFinderCases, LocatesOneHumpOrFails)
{
    const auto& c = GetParam();
    PeakFinder finder;
    const double found = finder.detectPeak (c.data.data(), c.first, c.end);
    if (c.expected >= 0.0)
        EXPECT_DOUBLE_EQ (found, c.expected) << c.name;
    else
        EXPECT_NEAR (found, -c.expected, 0.5) << c.name;
}

// In the hump under its limit, the top of 12 over a ground of 10 is only 1.2 times as high. In the
// last case the window covers indices 1 to 7 and so leaves out both 50s, and the result 4 counts
// from the start of the array, not of the window.
INSTANTIATE_TEST_SUITE_P (
    Humps, PeakFinderCases,
    ::testing::Values (
        PeakFinderCase { "symmetric hump", { 1, 1, 1, 2, 5, 10, 5, 2, 1, 1, 1 }, 0, 11, 5.0 },
        PeakFinderCase { "lopsided hump", { 1, 1, 2, 6, 10, 9, 3, 1, 1, 1 }, 0, 10, -4.5 },
        PeakFinderCase { "maximum on the first position", { 10, 5, 2, 1, 1, 1, 1 }, 0, 7, 0.0 },
        PeakFinderCase { "maximum on the last position", { 1, 1, 1, 1, 2, 5, 10 }, 0, 7, 0.0 },
        PeakFinderCase { "hump under 1.3 x its ground", { 10, 10, 11, 12, 11, 10, 10 }, 0, 7, 0.0 },
        PeakFinderCase { "no ground above 1e-6", { 0, 0, 1, 5, 1, 0, 0 }, 0, 7, 0.0 },
        PeakFinderCase { "window inside a longer array", { 50, 1, 1, 3, 8, 3, 1, 1, 50 }, 1, 8, 4.0 }));
} // namespace
