// Auto-start of the recording control with real decks: play and pause reach the recorder
// through the decks' notification path on the message loop, the session's blocks feed
// its tap, the recorder thread pauses itself and resumes, and the files written show
// where the recording began.

#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"
#include "support/recorder_TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using PAP = orva::PlayerAudioProcessor;
using playertest::Id;
using playertest::pump;
using playertest::pumpUntil;
using playertest::setSetting;

constexpr int blockSize = 512;

/** Runs AudioIO's device callback one block at a time on a thread of its own while the
    message thread waits, then lets the message loop run, so that every block and every
    notification happen in a known order. Keeps the master output and the recorder's
    capture position of every block. */
class LockStepDevice
{
public:
    LockStepDevice() : inputs (4, blockSize), outputs (2, blockSize) { inputs.clear(); }

    void start() { orva::AudioIO::getInstance()->audioDeviceAboutToStart (&device); }
    void stop() { orva::AudioIO::getInstance()->audioDeviceStopped(); }

    /** The line inputs from the next block on: a tone on 1-2 (line A) at the level,
        starting at phase 0, or silence. */
    void setLineA (float level)
    {
        lineLevel = level;
        lineSample = 0;
    }

    void run (int numBlocks, const std::function<bool()>& until = {})
    {
        auto* thread = rec::RecorderThread::getInstance();

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    inputs.setSample (c, i, lineLevel * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 500.0 * (c + 1) * (double) (lineSample + i) / 44100.0));

            lineSample += blockSize;
            const auto capture = thread != nullptr ? thread->getCapturePosition() : 0;

            std::thread audio ([this]
                               {
                                   orva::AudioIO::getInstance()->audioDeviceIOCallbackWithContext (
                                       inputs.getArrayOfReadPointers(), inputs.getNumChannels(), outputs.getArrayOfWritePointers(),
                                       outputs.getNumChannels(), blockSize, {});
                               });
            audio.join();

            blockCaptures.push_back (capture);
            blockFirstSound.push_back (recordertest::firstSoundAt (outputs));
            pump (1);

            if (until && until())
                return;
        }
    }

    /** The capture position of the first sound in the master output from block `from` on, or -1. */
    juce::int64 firstSoundFrom (size_t from) const
    {
        for (size_t b = from; b < blockFirstSound.size(); ++b)
            if (blockFirstSound[b] >= 0)
                return blockCaptures[b] + blockFirstSound[b];

        return -1;
    }

    size_t numBlocks() const { return blockCaptures.size(); }

private:
    orvatest::FakeAudioDevice device { 44100.0, blockSize };
    juce::AudioBuffer<float> inputs, outputs;
    float lineLevel = 0.0f;
    juce::int64 lineSample = 0;
    std::vector<juce::int64> blockCaptures;
    std::vector<int> blockFirstSound;
};

/** Whether the recorder had already heard a deck's play when a later listener did. */
class LaterListener : public playertest::RecordingPlayerListener
{
public:
    void playbackStateChanged (const orva::Player* p, PAP::PlaybackState s) override
    {
        if (s != PAP::paused)
            recorderRecordingAtPlay.push_back (orva::Recorder::getInstance()->isRecording());

        RecordingPlayerListener::playbackStateChanged (p, s);
    }

    std::vector<bool> recorderRecordingAtPlay;
};

class RecorderAutoStart : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        recorder = orva::Recorder::getInstance();
        ASSERT_NE (recorder, nullptr);
        thread = recorder->getRecorderThread();
        setSetting (Id::recBasePath, folder.getChildFile ("recordings").getFullPathName());
        setSetting (Id::recAudioFormat, 0);
        setSetting (Id::recNamingPattern, "auto");
        setSetting (Id::recAutoStart, true);
        recorder->addListener (&log);
        deckB = orva::getPlayer (1);
        ASSERT_NE (deckB, nullptr);
    }

    void TearDown() override
    {
        orva::AudioIO::getInstance()->stopRecording();
        recorder->removeListener (&log);
        EXPECT_EQ (log.callsOffTheMessageThread, 0);
        DeckTest::TearDown();
    }

    void select (bool a, bool b, bool mix, bool lineA, bool lineB)
    {
        recorder->setRecordA (a);
        recorder->setRecordB (b);
        recorder->setRecordMix (mix);
        recorder->setIsLine (lineA, "A");
        recorder->setIsLine (lineB, "B");
    }

    /** Loads a tone onto a deck; the load waits its bounded time, as no block runs. */
    void load (orva::Player& player, const juce::String& name)
    {
        ASSERT_TRUE (player.open (locatorOf (writeTone (name, 6.0)), true, true));
    }

    static void play (orva::Player& player, bool shouldPlay)
    {
        player.getPlayerAudioProcessor()->setParameter (PAP::playbackStateIndex, shouldPlay ? 0.0f : 0.5f);
    }

    juce::File recording (const juce::String& suffix) const
    {
        return folder.getChildFile ("recordings").getChildFile ("auto" + suffix + ".wav");
    }

    orva::Recorder* recorder = nullptr;
    rec::RecorderThread* thread = nullptr;
    orva::Player* deckB = nullptr;
    recordertest::StateLog log;
};

//==============================================================================
TEST_F (RecorderAutoStart, ARecordingArmedOnDeckABeginsWhenItPlaysAndKeepsEverySampleUpToTheStop)
{
    LaterListener later;
    deck->addListener (&later);
    load (*deck, "a.wav");

    LockStepDevice device;
    device.start();
    device.run (200, [&] { return deck->isLoadedSourceAdopted(); });
    ASSERT_TRUE (deck->isLoadedSourceAdopted());
    device.run (20);

    select (true, false, false, false, false);
    log.clear();
    ASSERT_TRUE (orva::AudioIO::getInstance()->startRecording());
    EXPECT_EQ (log.last(), "11001") << "recording and waiting at once";

    // The recorder thread's first block pauses it: it waits.
    device.run (400, [&] { return log.last() == "01001"; });
    ASSERT_EQ (log.last(), "01001");
    EXPECT_TRUE (recorder->isWaiting());

    const auto resumedAt = thread->getCapturePosition();
    const auto playBlock = device.numBlocks();
    play (*deck, true);
    EXPECT_EQ (log.last(), "11000") << "the play reached the recorder at once";
    EXPECT_EQ (later.recorderRecordingAtPlay, std::vector<bool> ({ true })) << "the recorder hears the deck first";

    device.run (200);
    const auto stoppedAt = thread->getCapturePosition();
    orva::AudioIO::getInstance()->stopRecording();
    device.stop();
    deck->removeListener (&later);

    EXPECT_EQ (log.distinct(), juce::StringArray ({ "11001", "01001", "11000", "01000" }));

    const auto file = recordertest::readBack (recording (" Player A"));
    ASSERT_TRUE (file.opened);
    EXPECT_EQ (file.length, stoppedAt - resumedAt) << "samples lost or added around the start and the stop";

    const auto deckSound = device.firstSoundFrom (playBlock);
    const auto recordedSound = recordertest::firstSoundAt (file.audio);
    ASSERT_GE (deckSound, 0) << "deck A never sounded";
    ASSERT_GE (recordedSound, 0) << "the recording is silent";

    const auto gap = resumedAt + recordedSound - deckSound;
    std::printf ("Auto-start: the recording's first sound lies %lld samples from the deck's first sound "
                 "(the deck sounded %lld samples after the play)\n",
                 (long long) gap, (long long) (deckSound - resumedAt));
    EXPECT_LE (std::llabs (gap), blockSize);
}

struct StartRequestCase
{
    const char* name;
    bool recordA, recordB, mix, lineA, lineB;
    int deckPlayed;
    bool starts;
};

class AutoStartRequests : public RecorderAutoStart, public ::testing::WithParamInterface<StartRequestCase>
{
};

TEST_P (AutoStartRequests, ADeckThatPlaysStartsTheRecordingOnlyWhenItsChannelRecordsItsDeck)
{
    const auto request = GetParam();
    load (*deck, "a.wav");
    load (*deckB, "b.wav");
    select (request.recordA, request.recordB, request.mix, request.lineA, request.lineB);

    blocks.start();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted() && deckB->isLoadedSourceAdopted(); }, 5000));

    ASSERT_TRUE (orva::AudioIO::getInstance()->startRecording());
    ASSERT_TRUE (pumpUntil ([&] { return log.last() == recordertest::text ({ false, request.recordA, request.recordB, request.mix, true }); }, 5000))
        << log.distinct().joinIntoString (" ");

    auto& played = request.deckPlayed == 0 ? *deck : *deckB;
    play (played, true);
    if (request.starts)
    {
        EXPECT_TRUE (pumpUntil ([&] { return recorder->isRecording(); }, 10000)) << "the deck's start reaches the recorder";
    }
    else
    {
        // Nothing is to start: only meaningful once the deck is playing.
        EXPECT_TRUE (pumpUntil ([&] { return played.isPlaying(); }, 10000)) << "the deck plays";
        pump (200);
    }

    EXPECT_EQ (recorder->isRecording(), request.starts);
    EXPECT_EQ (recorder->isWaiting(), ! request.starts);
    EXPECT_EQ (thread->isPaused(), ! request.starts);

    play (played, false);
    blocks.stop();
}

INSTANTIATE_TEST_SUITE_P (Table, AutoStartRequests,
                          ::testing::Values (StartRequestCase { "deckAOnLine", true, false, false, true, false, 0, false },
                                             StartRequestCase { "deckBWhileAOnLine", true, true, false, true, false, 1, true },
                                             StartRequestCase { "deckBForTheMix", false, false, true, true, false, 1, true },
                                             StartRequestCase { "deckAForTheMix", false, false, true, false, false, 0, true },
                                             StartRequestCase { "deckBOnLine", false, true, true, false, true, 1, false },
                                             StartRequestCase { "deckBNotRecorded", true, false, false, false, false, 1, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RecorderAutoStart, SwitchingChannelABackToItsPlayingDeckStartsAWaitingRecording)
{
    load (*deck, "a.wav");
    select (true, false, false, true, false);
    blocks.start();
    ASSERT_TRUE (pumpUntil ([&] { return deck->isLoadedSourceAdopted(); }, 5000));

    ASSERT_TRUE (orva::AudioIO::getInstance()->startRecording());
    ASSERT_TRUE (pumpUntil ([&] { return log.last() == "01001"; }, 5000));
    play (*deck, true);
    pump (100);
    EXPECT_FALSE (recorder->isRecording()) << "deck A is not what channel A records";

    log.clear();
    recorder->setIsLine (false, "A");
    EXPECT_TRUE (log.states.empty()) << "the switch itself tells nobody";
    ASSERT_TRUE (pumpUntil ([&] { return recorder->isRecording(); }, 10000));
    // Started this way the recorder still reads as waiting, as the state table has it.
    EXPECT_EQ (log.last(), "11001");

    play (*deck, false);
    blocks.stop();
}

TEST_F (RecorderAutoStart, ARecordingArmedOnLineABeginsWithTheLineSignal)
{
    select (true, false, false, true, false);

    LockStepDevice device;
    device.start();
    device.run (10);

    ASSERT_TRUE (orva::AudioIO::getInstance()->startRecording());
    device.run (400, [&] { return log.last() == "01001"; });
    ASSERT_EQ (log.last(), "01001");

    // Silence keeps it waiting, however long.
    device.run (100);
    EXPECT_FALSE (recorder->isRecording());

    const auto onset = thread->getCapturePosition();
    device.setLineA (0.3f);
    device.run (200, [&] { return recorder->isRecording(); });
    ASSERT_TRUE (recorder->isRecording()) << "the line signal never started the recording";
    device.run (50);

    const auto stoppedAt = thread->getCapturePosition();
    orva::AudioIO::getInstance()->stopRecording();
    device.stop();

    // The recorder thread takes its audio in blocks counted from the start: the recording
    // holds the whole block the line signal began in, and everything after it.
    const auto blockStart = onset - onset % rec::RecorderThread::blockSize;
    const auto file = recordertest::readBack (recording (" Player A"));
    ASSERT_TRUE (file.opened);
    EXPECT_EQ (file.length, stoppedAt - blockStart);
    EXPECT_EQ (recordertest::firstSoundAt (file.audio, 1.0e-4f), (int) ((onset - blockStart) + 1)) << "the line's first sample is 0";
}
} // namespace
