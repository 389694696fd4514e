/*
 * Drives a whole session processor block by block and checks what reaches its eight outputs, the
 * recorded files and the global accessors. The fixture gives each deck a track of one constant
 * level, so the value of a single output sample tells which sources were mixed into it. Routing,
 * faders and engines are changed between blocks, and the blocks that follow must show the change.
 * Blocks run as fast as the machine allows, so the tests wait for the decks' read-ahead where a
 * late reader would look like a silent deck. AudioIO and the recorder are shared instances that
 * outlive a test, so the tests using them have to stop what they started.
 */
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/mixer_AllocationCounter.h"
#include "support/session_PreviewFixtures.h"
#include "support/session_SingletonTeardown.h"
#include "support/orva_FakeAudioDevice.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include <gtest/gtest.h>

#include "support/MediaSourceFixtures.h"

#include <tuple>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
// The sources stay distinguishable in a sum: deck A alone reads 0.5, deck B alone 0.25 and both
// together 0.75, and none of these equals a line input's 0.1 to 0.4.
constexpr float deckALevel = 0.5f;
constexpr float deckBLevel = 0.25f;

/** Expects a recorded file to hold numSamples samples, each at the level on the channel:
    a block a deck played nothing in shows as a stretch of silence. */
void expectLevelThroughout (const juce::File& file, int channel, float level, int numSamples)
{
    juce::WavAudioFormat wav;
    // The reader owns the stream, and the true argument has the stream deleted as well when the
    // file cannot be opened as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    ASSERT_NE (reader, nullptr) << file.getFileName();
    // The exact length is checked before any level, so a lost or doubled block is reported as
    // such. An ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ (reader->lengthInSamples, numSamples) << file.getFileName();

    juce::AudioSampleBuffer samples (2, numSamples);
    reader->read (&samples, 0, numSamples, 0, true, true);
    // Wrong samples are counted and the first one remembered, which gives one message per channel
    // instead of thousands.
    int off = 0, first = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        if (std::abs (samples.getSample (channel, i) - level) > 1e-3f)
        {
            first = first < 0 ? i : first;
            ++off;
        }
    }
    EXPECT_EQ (off, 0) << file.getFileName() << " channel " << channel << ", from sample " << first << " on ("
                       << (first >= 0 ? samples.getSample (channel, first) : level) << ")";
}

juce::AudioSampleBuffer makeConstantTrack (float level)
{
    // Ten seconds are 441000 samples, about 1722 blocks of 256, so a fixed run such as the 450
    // blocks of the allocation test stays inside the track.
    juce::AudioSampleBuffer track (2, 10 * 44100);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (track.getWritePointer (channel), level, track.getNumSamples());
    return track;
}

/** A ten-second preview file at a constant level. */
juce::File writeConstantWav (const juce::File& file, float level)
{
    return sessiontest::writeConstantWav (file, 10 * 44100, level, sampleRate);
}

using sessiontest::stopWhileBlocksRun;

// Gives each test its own session with both decks already playing: deck A on mixer channel 1, deck
// B on channel 2, routed as Dual Stereo. Tests change what they need and then call settle() before
// reading levels.
class SessionTest : public testing::Test
{
protected:
    SessionTest()
    {
        settings.registerSettings (provider);
        // Setting 4 selects the routing preset, and the preset parameter is the value times 0.125,
        // so 1 shows up as 0.125. It is written before the session is built, so the session has to
        // pick it up at construction.
        settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo
        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, &settings);
        session->prepareToPlay (sampleRate, blockSize);

        auto& mixer = session->getMixer();
        // Mixer channels count from 1 here, while the output channels of a buffer count from 0.
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);

        loadDeck (session->getDeckA(), trackA);
        loadDeck (session->getDeckB(), trackB);
        // The decks adopt their tracks at the next block; play acts on an adopted track.
        runBlock();
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            deck->setParameter (deck->playbackStateIndex, 0.0f);
    }

    void loadDeck (orva::PlayerAudioProcessor& deck, juce::AudioSampleBuffer& track)
    {
        // Pitch mode 0 replaces the 0.5 that the time-stretch tests choose, so the constant level
        // can be compared closely at the outputs.
        deck.setParameter (deck.pitchModeIndex, 0.0f);
        deck.setMediaSource (decktest::makeMediaSource (track, sampleRate));
    }

    /** The session buffer as VirtualAudioIO hands it over: device inputs 1-4 carry
        0.1, 0.2, 0.3, 0.4, the rest is silent. */
    juce::AudioSampleBuffer runBlock()
    {
        // The block is processed in place: the line inputs go in on the first four channels and
        // the eight outputs come back over them. The inputs therefore have to be filled anew for
        // each block.
        juce::AudioSampleBuffer buffer (8, blockSize);
        buffer.clear();
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.1f * static_cast<float> (channel + 1), blockSize);

        juce::MidiBuffer midi;
        session->processBlock (buffer, midi);
        return buffer;
    }

    /** Enough blocks for the time-stretch stage's hold (a few thousand samples) to pass
        and every gain ramp to settle. */
    juce::AudioSampleBuffer settle()
    {
        // The blocks run much faster than real time: the decks' read-ahead must hold them
        // first, or a loaded machine hears a deck fall silent.
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            if (auto* source = deck->getMediaSource(); source != nullptr)
                EXPECT_TRUE (source->waitForBufferedAudio (source->getNextReadPosition(), 2 * 8192 + blockSize, 10000))
                    << "the read-ahead holds the blocks to come";
        // 8192 / 256 gives 32 blocks, and the returned one is the 33rd: 8448 samples in all. The
        // wait above asked for 2 * 8192 + 256 = 16640 samples, so even a deck at speed 1.05 stays
        // within what is buffered.
        for (int i = 0; i < 8192 / blockSize; ++i)
            runBlock();
        return runBlock();
    }

    // The last sample of a block is the one furthest into any ramp, so it is the best witness of a
    // settled level.
    static float last (const juce::AudioSampleBuffer& buffer, int channel)
    {
        return buffer.getSample (channel, buffer.getNumSamples() - 1);
    }

    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    // The tracks are built by these initialisers before the constructor body runs, which is what
    // lets the body load them into the decks.
    juce::AudioSampleBuffer trackA = makeConstantTrack (deckALevel);
    juce::AudioSampleBuffer trackB = makeConstantTrack (deckBLevel);
    // Declared last and so destroyed first: the session was given a pointer to the settings, which
    // must still exist while it is torn down.
    std::unique_ptr<orva::SessionAudioProcessor> session;
};

TEST_F (SessionTest, IsTheSessionRootWithFourInputsAndEightOutputs)
{
    EXPECT_EQ (session->getName(), "Session");
    EXPECT_EQ (session->getTotalNumInputChannels(), 4);
    EXPECT_EQ (session->getTotalNumOutputChannels(), 8);
    EXPECT_EQ (session->getRouting().getParameter (session->getRouting().getRoutingPresetIndex()), 0.125f);
}

// With both crossfader gains at their initial values the master is the plain sum, 0.5 + 0.25 =
// 0.75. Setting one gain to 0 must leave the other deck at its exact level. Each change is
// followed by settle(), since a gain moves in a ramp and a block taken too early would show a
// value in between.
TEST_F (SessionTest, BothDecksReachTheMasterAndTheCrossfaderChoosesBetweenThem)
{
    auto out = settle();
    EXPECT_NEAR (last (out, 0), deckALevel + deckBLevel, 1e-5f);
    EXPECT_NEAR (last (out, 1), deckALevel + deckBLevel, 1e-5f);

    session->getMixer().setCrossfaderGains (1.0f, 0.0f);
    out = settle();
    EXPECT_NEAR (last (out, 0), deckALevel, 1e-5f);

    session->getMixer().setCrossfaderGains (0.0f, 1.0f);
    out = settle();
    EXPECT_NEAR (last (out, 0), deckBLevel, 1e-5f);
    EXPECT_NEAR (last (out, 1), deckBLevel, 1e-5f);
}

TEST_F (SessionTest, TheTenChannelLayoutShowsThroughTheExternalMixerPreset)
{
    // Each mixer channel reads its line input: outputs 1-4 carry the trimmed lines.
    auto& mixer = session->getMixer();
    // Line A is device inputs 1-2 and line B inputs 3-4. Value 4 then puts mixer channel 1 on
    // outputs 1-2 and channel 2 on outputs 3-4, so 0.1, 0.2, 0.3 and 0.4 must come out in the
    // order they went in.
    mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::lineA);
    mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::lineB);
    settings.setValueOf (4, orva::PropertyValue (4), true);

    const auto out = settle();
    EXPECT_NEAR (last (out, 0), 0.1f, 1e-6f);
    EXPECT_NEAR (last (out, 1), 0.2f, 1e-6f);
    EXPECT_NEAR (last (out, 2), 0.3f, 1e-6f);
    EXPECT_NEAR (last (out, 3), 0.4f, 1e-6f);
    // The cue bus carries the silent previewer.
    EXPECT_EQ (out.getMagnitude (4, 0, blockSize), 0.0f);
    EXPECT_EQ (out.getMagnitude (5, 0, blockSize), 0.0f);
}

TEST_F (SessionTest, ThePreviewerReachesTheCueBusAndNotTheChannels)
{
    fixtures::TemporaryFolder folder { "session-preview" };
    auto& previewer = session->getTrackPreviewer();
    ASSERT_TRUE (previewer.setFile (writeConstantWav (folder.getFolder().getChildFile ("preview.wav"), 0.125f).getFullPathName()));
    // The previewer is started before the routing changes, so its signal is already in the session
    // when the cue bus moves to outputs 5-6.
    previewer.play();
    settings.setValueOf (4, orva::PropertyValue (4), true); // External Mixer: the cue bus on outputs 5-6

    // The previewer's reader fills in the background: a deadline only a hang misses.
    auto out = settle();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000u;
    // The condition itself runs the next block and keeps it in out, so the block that ends the
    // loop is the one examined below. If the deadline ends it instead, the expectations report the
    // level that was reached.
    while (std::abs (last (out = runBlock(), 4) - 0.125f) > 1e-3f && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (2);

    EXPECT_NEAR (last (out, 4), 0.125f, 1e-3f);
    EXPECT_NEAR (last (out, 5), 0.125f, 1e-3f);
    // The channel outputs carry the decks alone.
    EXPECT_NEAR (last (out, 0), deckALevel, 1e-3f);
    // A preview leaking into the second mixer channel would read 0.25 + 0.125 = 0.375 here.
    EXPECT_NEAR (last (out, 2), deckBLevel, 1e-3f);

    // The helper is handed a way to run blocks because the previewer has to be stopped while
    // blocks keep coming.
    stopWhileBlocksRun (previewer, [this] { runBlock(); });
}

TEST_F (SessionTest, OutputsSevenAndEightAreAlwaysSilent)
{
    // Six presets in turn on the same session, so a channel left over from the preset before would
    // be caught too. The decks keep playing throughout, which means there is sound that could end
    // up on the last two outputs.
    for (int preset : { 0, 1, 2, 3, 4, 5 })
    {
        settings.setValueOf (4, orva::PropertyValue (preset), true);
        const auto out = settle();
        EXPECT_EQ (out.getMagnitude (6, 0, blockSize), 0.0f) << preset;
        EXPECT_EQ (out.getMagnitude (7, 0, blockSize), 0.0f) << preset;
    }
}

// Records the same session twice, first with the decks as the sources of the two player streams
// and then with the line inputs, and compares each file sample by sample. Deck A's fader stays at
// 0 for both runs: its own file must still hold 0.5, while the master holds only deck B's 0.25.
// This pins the point where the players are tapped to before the fader.
TEST_F (SessionTest, TheRecorderTapGetsDecksOrLinesAndTheMasterWhileRecording)
{
    fixtures::TemporaryFolder folder { "session-recording" };
    auto* io = orva::AudioIO::getInstance();
    auto* recorder = orva::Recorder::getInstance();
    ASSERT_NE (io, nullptr);
    ASSERT_NE (recorder, nullptr);
    orvatest::FakeAudioDevice device (sampleRate, blockSize);
    // AudioIO is told of the fake device before any recording starts, as a real device would
    // announce itself with its rate and block size.
    io->audioDeviceAboutToStart (&device);

    recorder->getRecorderThread()->setOutputPath (folder.getFolder());
    recorder->setRecordA (true);
    recorder->setRecordB (true);
    recorder->setRecordMix (true);

    // Deck A's fader down: its stream still carries the deck itself, the master does not.
    session->getMixer().setVolume (0.0f, 1);
    // The fader's ramp has to end before the recording begins, because the files are checked from
    // their very first sample.
    settle();

    // 40 * 256 = 10240 samples, the exact length each checked file must have.
    constexpr int numBlocks = 40;
    // Makes one complete recording under the given pattern, which becomes the start of the file
    // names, as in "decks Player A.wav". The ASSERTs inside end only this lambda, not the test.
    const auto recordFor = [&] (const juce::String& pattern)
    {
        recorder->getRecorderThread()->setPattern (pattern);
        ASSERT_TRUE (io->startRecording());
        ASSERT_TRUE (recorder->isRecording());
        // The blocks run much faster than real time: the read-ahead must hold them all
        // first, or a loaded machine records a silent stretch of a deck.
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
        {
            auto* source = deck->getMediaSource();
            ASSERT_NE (source, nullptr);
            // Waiting while the recording is already running adds nothing to the files, since
            // samples arrive only through runBlock().
            ASSERT_TRUE (source->waitForBufferedAudio (source->getNextReadPosition(), numBlocks * blockSize, 5000));
        }
        for (int i = 0; i < numBlocks; ++i)
            runBlock();
        // The recording is ended before the files are opened for checking.
        io->stopRecording();
        ASSERT_FALSE (recorder->isRecording());
    };

    // Every block of the recording, from its first on, is past the decks' start-up.
    const auto expectLevels = [&] (const juce::String& pattern, std::initializer_list<std::tuple<const char*, int, float>> levels)
    {
        for (const auto& [suffix, channel, level] : levels)
            expectLevelThroughout (folder.getChildFile (pattern + suffix), channel, level, numBlocks * blockSize);
    };

    recordFor ("decks");
    expectLevels ("decks", { { " Player A.wav", 0, deckALevel }, { " Player A.wav", 1, deckALevel },
                             { " Player B.wav", 0, deckBLevel }, { " Player B.wav", 1, deckBLevel },
                             { " Master Mix.wav", 0, deckBLevel }, { " Master Mix.wav", 1, deckBLevel } });

    // The A stream now takes device inputs 1-2 and the B stream inputs 3-4, hence 0.1 and 0.2 in
    // one file and 0.3 and 0.4 in the other. The mixer still plays the decks.
    recorder->setIsLine (true, "A");
    recorder->setIsLine (true, "B");
    recordFor ("lines");
    expectLevels ("lines", { { " Player A.wav", 0, 0.1f }, { " Player A.wav", 1, 0.2f },
                             { " Player B.wav", 0, 0.3f }, { " Player B.wav", 1, 0.4f } });
    // The recorder is shared beyond this test, so the line choice is put back.
    recorder->setIsLine (false, "A");
    recorder->setIsLine (false, "B");

    // The fake device is a local variable, so AudioIO is told that it has stopped before it goes
    // out of scope.
    io->audioDeviceStopped();
}

TEST_F (SessionTest, AFullSessionBlockAllocatesNothing)
{
    // Without the counting hooks the count would prove nothing, so the test is skipped rather than
    // passed.
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";

    fixtures::TemporaryFolder folder { "session-allocations" };
    auto* io = orva::AudioIO::getInstance();
    auto* recorder = orva::Recorder::getInstance();
    ASSERT_NE (io, nullptr);
    ASSERT_NE (recorder, nullptr);
    orvatest::FakeAudioDevice device (sampleRate, blockSize);
    io->audioDeviceAboutToStart (&device);

    // Both decks time-stretching, the previewer playing a file, a recording running.
    for (auto [deck, speed] : { std::pair { &session->getDeckA(), 0.95f }, std::pair { &session->getDeckB(), 1.05f } })
    {
        // One deck is slowed and the other sped up. The range is written before the value because
        // getPitchValueForSpeed() works from the range that is active at that moment.
        deck->setParameter (deck->pitchModeIndex, 0.5f);
        deck->setParameter (deck->pitchRangeIndex, 0.4f);
        deck->setParameter (deck->pitchValueIndex,
                            orva::PlayerAudioProcessor::getPitchValueForSpeed (speed, deck->getActivePitchRange()));
    }

    auto& previewer = session->getTrackPreviewer();
    ASSERT_TRUE (previewer.setFile (writeConstantWav (folder.getFolder().getChildFile ("preview.wav"), 0.125f).getFullPathName()));
    previewer.play();

    recorder->getRecorderThread()->setOutputPath (folder.getFolder());
    recorder->getRecorderThread()->setPattern ("allocations");
    recorder->setRecordMix (true);
    ASSERT_TRUE (io->startRecording());

    // The buffers are made once, outside the counted scope. runBlock() is not used here because it
    // creates a new buffer on each call, which would itself be counted.
    juce::AudioSampleBuffer buffer (8, blockSize);
    juce::MidiBuffer midi;
    const auto countBlocks = [&] (int numBlocks)
    {
        // Only allocations made while this scope lives are counted, so the count is taken just
        // before it ends.
        const mixertest::AllocationCounter::Scope scope;
        for (int i = 0; i < numBlocks; ++i)
        {
            buffer.clear();
            session->processBlock (buffer, midi);
        }
        return scope.count();
    };

    // 200 blocks are 51200 samples, a little over a second of audio. Their count is dropped on
    // purpose, as the start-up is allowed to allocate.
    countBlocks (200); // past the stretchers' start-up and the first read-ahead
    EXPECT_EQ (countBlocks (200), 0);

    // A routing preset chosen between blocks is applied by the next one.
    session->getRouting().setParameter (session->getRouting().getRoutingPresetIndex(), 2 * 0.125f);
    // The preset change falls to the first of these blocks, so applying it is part of what is
    // counted.
    EXPECT_EQ (countBlocks (50), 0);
    // A session that had gone silent could pass the count without doing the work, so the last
    // block must carry sound.
    EXPECT_NE (buffer.getMagnitude (0, blockSize), 0.0f);

    io->stopRecording();
    io->audioDeviceStopped();
    stopWhileBlocksRun (previewer, [&] { countBlocks (1); });
}

// Other code finds the session's stages through global functions. They must return the very
// objects the session owns, and null for a deck index beyond the two decks. Once the session is
// destroyed each of them must return null, or callers would be left with a dangling pointer.
TEST_F (SessionTest, TheStagesArePublishedWhileTheSessionLives)
{
    EXPECT_EQ (orva::getPlayerAudioPocessor (0), &session->getDeckA());
    EXPECT_EQ (orva::getPlayerAudioPocessor (1), &session->getDeckB());
    EXPECT_EQ (orva::getPlayerAudioPocessor (2), nullptr);
    EXPECT_EQ (orva::getDJMixerAudioProcessor(), &session->getMixer());
    EXPECT_EQ (orva::getTrackPreviewerAudioProcessor(), &session->getTrackPreviewer());
    EXPECT_EQ (orva::getSessionRoutingAudioProcessor(), &session->getRouting());

    session.reset();
    EXPECT_EQ (orva::getPlayerAudioPocessor (0), nullptr);
    EXPECT_EQ (orva::getPlayerAudioPocessor (1), nullptr);
    EXPECT_EQ (orva::getDJMixerAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getTrackPreviewerAudioProcessor(), nullptr);
    EXPECT_EQ (orva::getSessionRoutingAudioProcessor(), nullptr);
}

// The session was prepared for 256 samples, yet a host may pass other sizes. 512 is twice the
// prepared size, and its last sample lies in the half beyond it, so a stage that handled only the
// prepared length would show there. The four blocks need 786 samples together, well within what
// settle() waited for and left unused.
TEST_F (SessionTest, ABlockLongerThanPreparedStillWorksAndShorterOnesToo)
{
    settle();
    for (int numSamples : { 1, 17, blockSize, 2 * blockSize })
    {
        juce::AudioSampleBuffer buffer (8, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        session->processBlock (buffer, midi);
        EXPECT_NEAR (buffer.getSample (0, numSamples - 1), deckALevel + deckBLevel, 1e-5f) << numSamples;
    }
}
} // namespace

namespace
{
// A sine of amplitude 0.4 has an RMS of about 0.28. At 440 Hz a period is about 100 samples, so a
// block of 256 holds roughly two and a half periods and its RMS stays fairly even from block to
// block.
juce::AudioSampleBuffer makeToneTrack (double frequency)
{
    juce::AudioSampleBuffer track (2, 20 * 44100);
    for (int i = 0; i < track.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            track.setSample (channel, i, 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
    return track;
}

double blockRms (const juce::AudioSampleBuffer& buffer, int channel)
{
    return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
}
} // namespace

// Switches the stretching engine twice away from the initial one and once back while both decks
// play, and watches loudness and position across each switch. Each deck plays its own tone at its
// own speed, on its own pair of outputs, so a fault can be put down to one deck.
TEST_F (SessionTest, EachDeckTakesTheTimeStretchEngineOfTheSettingAndKeepsPlayingThroughASwitch)
{
    using Engine = orva::TimeStretchEngine::ProcessingMode;
    using Id = orva::KestruneSettingsProvider::SettingId;
    const auto engineOf = [] (orva::PlayerAudioProcessor& deck)
    { return deck.getWarpingSource().getElastiqueSource().getElastique().getEngine()->getProcessingMode(); };
    EXPECT_EQ (engineOf (session->getDeckA()), orva::TimeStretchEngine::lowLatencyMode);

    // Both decks stretching tones; each mixer channel on its own outputs.
    auto toneA = makeToneTrack (440.0), toneB = makeToneTrack (330.0);
    // This preset puts deck A on channels 0-1 and deck B on channels 2-3 of the buffer, which is
    // why the RMS is read from channels 0 and 2.
    settings.setValueOf (Id::routingMode, orva::PropertyValue (4), true); // External Mixer
    const float speeds[] = { 0.95f, 1.05f };
    int index = 0;
    for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
    {
        // Index is still this deck's number here; it moves on only with speeds[index++] at the end
        // of the loop body.
        deck->setMediaSource (decktest::makeMediaSource (index == 0 ? toneA : toneB, sampleRate));
        deck->setParameter (deck->pitchModeIndex, 0.5f); // stretch
        deck->setParameter (deck->pitchRangeIndex, 0.4f);
        deck->setParameter (deck->pitchValueIndex,
                            orva::PlayerAudioProcessor::getPitchValueForSpeed (speeds[index++], deck->getActivePitchRange()));
    }
    // One block lets the decks adopt the new tones before play is set again.
    runBlock();
    for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
        deck->setParameter (deck->playbackStateIndex, 0.0f);
    settle();

    // The session starts in lowLatencyMode, and the order ends with it, so each of the three
    // entries is a real change of engine.
    for (const auto& [name, engine] : { std::pair<const char*, Engine> { "Faster (SoundTouch)", orva::TimeStretchEngine::fasterMode },
                                        { "Finer (Rubber Band R3)", orva::TimeStretchEngine::finerMode },
                                        { "Balanced (Rubber Band R2)", orva::TimeStretchEngine::lowLatencyMode } })
    {
        // Entries 0-39 are from before the switch and 40-79 from after it.
        std::vector<double> rmsA, rmsB, positionA, positionB;
        const auto play = [&] (int blocks)
        {
            for (int i = 0; i < blocks; ++i)
            {
                const auto out = runBlock();
                rmsA.push_back (blockRms (out, 0));
                rmsB.push_back (blockRms (out, 2));
                positionA.push_back (session->getDeckA().getCurrentPositionInMilliseconds());
                positionB.push_back (session->getDeckB().getCurrentPositionInMilliseconds());
            }
        };
        play (40);
        settings.setValueOf (Id::timeStretchEngine, juce::String (name), true); // between two blocks
        // No block has run since the setting was written, so the new engine must already be in
        // place when setValueOf() returns.
        EXPECT_EQ (engineOf (session->getDeckA()), engine) << name;
        EXPECT_EQ (engineOf (session->getDeckB()), engine) << name;
        play (40);

        const double blockMs = blockSize * 1000.0 / sampleRate;
        // The first and last blocks are left out because each has only one neighbour. Comparing
        // with the louder neighbour lets a level rise or fall but catches a single block that
        // jumps out.
        for (const auto* rms : { &rmsA, &rmsB })
            for (size_t i = 1; i + 1 < rms->size(); ++i)
            {
                // Never silent, and no block 6 dB above the blocks around it.
                EXPECT_GT ((*rms)[i], 0.05) << name << " block " << i;
                EXPECT_LE ((*rms)[i], 2.0 * std::max ((*rms)[i - 1], (*rms)[i + 1])) << name << " block " << i;
            }
        // The position runs on at each deck's speed through the switch, within 20 ms.
        for (int deck = 0; deck < 2; ++deck)
        {
            const auto& positions = deck == 0 ? positionA : positionB;
            // Entry 39 is the last block before the switch and entry 59 comes 20 blocks later. A
            // block lasts about 5.8 ms, so deck A at 0.95 should advance by about 110 ms and deck
            // B at 1.05 by about 122 ms.
            const double expected = positions[39] + blockMs * speeds[deck] * 20.0;
            EXPECT_NEAR (positions[59], expected, 20.0) << name << " deck " << deck;
        }
    }
}
