#include "orva/engine/player/orva_PreviewPlayer.h"

#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/session_PreviewFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>

using namespace orva;

namespace
{
class PreviewPlayerEnvironment : public testing::Environment
{
public:
    void TearDown() override { MediaFormatManager::deleteInstance(); }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new PreviewPlayerEnvironment);

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// After a seek, juce::ResamplingAudioSource (inside the transport) reads this many samples
// past its first block, so the play position the transport reports runs that far ahead.
constexpr int resamplerReadAhead = 3;
constexpr float levelA = 0.25f;
constexpr float levelB = 0.125f;

void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Runs the message loop until the condition holds or the time is up (by default a time
    only a hang takes); whether it holds. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 5)
        runFor (5);
    return condition();
}

/** Runs the previewer's blocks at the pace of a 44.1 kHz device on a thread of its own,
    as the session's device callback does: the framework's transport waits for a block
    to see a stop, so blocks must keep coming while the message thread works. Records the
    level of the last block, counts the blocks, and notes for the first block that
    sounded after arm() the blocks run until then and the previewer's position after it. */
class BlockRunner
{
public:
    explicit BlockRunner (TrackPreviewerAudioProcessor& p) : previewer (p)
    {
        previewer.prepareToPlay (sampleRate, blockSize);
        audio = std::thread ([this] { run(); });
    }

    ~BlockRunner()
    {
        running = false;
        audio.join();
        previewer.releaseResources();
    }

    float getLevel() const noexcept { return level.load(); }

    void arm() { armed = true; }
    bool isArmed() const noexcept { return armed.load(); }
    int getBlocks() const noexcept { return blocks.load(); }
    int getBlocksAtFirstSound() const noexcept { return blocksAtFirstSound.load(); }
    double getPositionAtFirstSound() const noexcept { return positionAtFirstSound.load(); }

private:
    void run()
    {
        juce::AudioSampleBuffer buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double period = 1000.0 * blockSize / sampleRate;
        double next = juce::Time::getMillisecondCounterHiRes();

        while (running)
        {
            buffer.clear();
            previewer.processBlock (buffer, midi);
            const float peak = buffer.getMagnitude (0, 0, blockSize);
            level = peak;
            ++blocks;

            if (armed && peak > 0.01f)
            {
                blocksAtFirstSound = blocks.load();
                positionAtFirstSound = previewer.getPosition();
                armed = false;
            }

            next += period;
            const double wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep (static_cast<int> (wait));
        }
    }

    TrackPreviewerAudioProcessor& previewer;
    std::thread audio;
    std::atomic<bool> running { true };
    std::atomic<bool> armed { false };
    std::atomic<float> level { 0.0f };
    std::atomic<int> blocks { 0 };
    std::atomic<int> blocksAtFirstSound { 0 };
    std::atomic<double> positionAtFirstSound { 0.0 };
};

struct RecordingPreviewListener : public PreviewPlayerListener
{
    void updateRelativePosition (double relativePosition, bool on, bool playing) override
    {
        positions.push_back (relativePosition);
        lastOn = on;
        lastPlaying = playing;
    }

    std::vector<double> positions;
    bool lastOn = false;
    bool lastPlaying = false;
};

/** Counts the focused-media broadcaster's deliveries. */
struct DeliveryCounter : public FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<MediaReference*>) override { delivered(); }
    void focusingNothing() override { delivered(); }

    void delivered()
    {
        if (onDelivery)
            onDelivery();
        ++count;
    }

    std::function<void()> onDelivery;
    int count = 0;
};

/** Counts the previewer's transport starts and stops. */
struct ChangeCounter : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class PreviewPlayerTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        folder.createDirectory();
        fileA = sessiontest::writeConstantWav (folder.getChildFile ("a.wav"), 10 * (int) sampleRate, levelA, sampleRate);
        fileB = sessiontest::writeConstantWav (folder.getChildFile ("b.wav"), 20 * (int) sampleRate, levelB, sampleRate);
        mediumA = MediaReference (insert (fileA.getFullPathName(), 1));
        mediumB = MediaReference (insert (fileB.getFullPathName(), 2));
        ASSERT_TRUE (mediumA.exists() && mediumB.exists());

        player = std::make_unique<PreviewPlayer> (previewer);
        player->addListener (&positions);
        // Added after the player, so the broadcaster (last to first) calls it first.
        FocusedMedia::getInstance()->addListener (&deliveries);
    }

    void TearDown() override
    {
        FocusedMedia::getInstance()->removeListener (&deliveries);
        if (player != nullptr)
            player->removeListener (&positions);
        player.reset();
        runFor (300); // nothing pending spills into the next test
        blocks.reset();
        folder.deleteRecursively();
        MediaLibraryTest::TearDown();
    }

    /** Focuses the medium through the real broadcaster and waits for its delivery. */
    void focus (MediaReference& medium)
    {
        const int before = deliveries.count;
        FocusedMedia::getInstance()->sendListenerFocusedMediaChanged ({ &medium });
        ASSERT_TRUE (runUntil ([&] { return deliveries.count > before; }));
    }

    bool waitForLevel (float expected, int timeoutMs = 3000)
    {
        return runUntil ([&] { return std::abs (blocks->getLevel() - expected) < 1e-3f; }, timeoutMs);
    }

    /** The blocks fall silent (a stop fades out over one block) and stay silent for the
        time given. */
    bool staysSilent (int ms)
    {
        if (! runUntil ([&] { return blocks->getLevel() == 0.0f; }))
            return false;

        for (int waited = 0; waited < ms; waited += 10)
        {
            runFor (10);
            if (blocks->getLevel() != 0.0f)
                return false;
        }
        return true;
    }

    void seekPreview (double relative) { previewer.setStartPosition (relative); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("preview-player-" + juce::Uuid().toString());
    juce::File fileA, fileB;
    MediaReference mediumA, mediumB;
    TrackPreviewerAudioProcessor previewer { juce::String() };
    std::unique_ptr<BlockRunner> blocks { std::make_unique<BlockRunner> (previewer) };
    std::unique_ptr<PreviewPlayer> player;
    RecordingPreviewListener positions;
    DeliveryCounter deliveries;
};
} // namespace

TEST_F (PreviewPlayerTest, StartsOffAndFocusingOnlyRecordsTheMedium)
{
    EXPECT_FALSE (player->isOn());
    EXPECT_EQ (player->getRelativePosition(), 0.0);

    focus (mediumA);
    EXPECT_EQ (player->getFocusedMedium().getID(), mediumA.getID());
    EXPECT_EQ (player->getPreviewedMedium().getID(), 0);
    EXPECT_TRUE (previewer.getCurrentFile().isEmpty());
    EXPECT_TRUE (staysSilent (200));

    player->play();
    EXPECT_TRUE (player->isOn());
    EXPECT_EQ (player->getPreviewedMedium().getID(), mediumA.getID());
    EXPECT_EQ (previewer.getCurrentFile(), fileA.getFullPathName());
    EXPECT_TRUE (waitForLevel (levelA));
}

TEST_F (PreviewPlayerTest, TheNextFocusedTrackStartsWhereThePreviousHadReached)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));

    seekPreview (0.4);
    ASSERT_TRUE (runUntil ([&] { return player->getRelativePosition() >= 0.4; }));

    // A plays on through the focus delay; B takes the position the player had seen A
    // reach when B came, which never runs ahead of A.
    double carried = -1.0, stood = -1.0;
    int blocksAtFocus = 0;
    deliveries.onDelivery = [&]
    {
        blocksAtFocus = blocks->getBlocks();
        carried = player->getRelativePosition();
        stood = previewer.getPosition();
    };
    focus (mediumB);
    const double startedAt = previewer.getStartPosition();
    const int blocksSince = blocks->getBlocks() - blocksAtFocus;
    EXPECT_EQ (previewer.getCurrentFile(), fileB.getFullPathName());
    EXPECT_GE (carried, 0.4);
    EXPECT_LE (carried, stood + std::numeric_limits<double>::epsilon());
    // The start position follows the play position: no further on than the blocks run
    // since the focus could have played of B.
    const double frame = 1.0 / previewer.getTotalLength();
    EXPECT_GE (startedAt, carried - frame);
    EXPECT_LE (startedAt, carried + (blocksSince * blockSize + resamplerReadAhead + 1) * frame) << blocksSince << " blocks";
    EXPECT_TRUE (waitForLevel (levelB));
}

TEST_F (PreviewPlayerTest, FocusingThePreviewedMediumDoesNotRestartIt)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));

    ChangeCounter transportChanges;
    previewer.addChangeListener (&transportChanges);
    const double before = previewer.getPosition();

    MediaReference sameMedium (mediumA.getID());
    focus (sameMedium);
    runFor (100);

    previewer.removeChangeListener (&transportChanges);
    EXPECT_EQ (transportChanges.count, 0);
    EXPECT_TRUE (previewer.isPlaying());
    EXPECT_TRUE (runUntil ([&] { return previewer.getPosition() > before; })) << "the preview stood still at " << before;
    EXPECT_NEAR (blocks->getLevel(), levelA, 1e-3f);
}

TEST_F (PreviewPlayerTest, OffAndOnResumesTheSameTrackWhereItStood)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));
    seekPreview (0.5);
    ASSERT_TRUE (runUntil ([&] { return previewer.getPosition() > 0.5; })) << "the preview never played past the seek";

    player->switchOff();
    EXPECT_FALSE (player->isOn());
    EXPECT_FALSE (previewer.isPlaying());
    ASSERT_TRUE (staysSilent (100));
    const double stoodAt = previewer.getPosition();
    EXPECT_GT (stoodAt, 0.5);
    EXPECT_TRUE (staysSilent (200));
    EXPECT_EQ (previewer.getPosition(), stoodAt);

    // Focusing nothing while off keeps the track open.
    FocusedMedia::getInstance()->sendListenerNoMediaFocused();
    runUntil ([&] { return deliveries.count == 2; });

    // The blocks go on while the message thread works, so the first one that sounds
    // tells where the track went on from: one block (and the resampler's read-ahead)
    // past where it stood.
    blocks->arm();
    player->play();
    EXPECT_EQ (previewer.getCurrentFile(), fileA.getFullPathName());
    ASSERT_TRUE (runUntil ([&] { return ! blocks->isArmed(); })) << "no block sounded after the restart";
    const double frame = 1.0 / previewer.getTotalLength();
    const double heardAt = blocks->getPositionAtFirstSound();
    EXPECT_GE (heardAt, stoodAt + (blockSize - 1) * frame);
    EXPECT_LE (heardAt, stoodAt + (blockSize + resamplerReadAhead + 1) * frame);
    EXPECT_TRUE (waitForLevel (levelA));
}

TEST_F (PreviewPlayerTest, ListenersHearOfMovesWhilePlayingButNotWhileTheSliderIsDragged)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (runUntil ([&] { return positions.positions.size() >= 5; }));
    EXPECT_TRUE (positions.lastOn);
    EXPECT_TRUE (positions.lastPlaying);
    for (size_t i = 1; i < positions.positions.size(); ++i)
        EXPECT_GT (positions.positions[i] - positions.positions[i - 1], std::numeric_limits<double>::epsilon());

    auto& muteGain = previewer.getMutingAudioProcessor().getVolumeStageAudioProcessor().getGainStageAudioProcessor();
    muteGain.internalSetGain (0.0f);
    positions.positions.clear();
    const double positionBefore = player->getRelativePosition();
    // The player still follows the position: only the reports are held back.
    EXPECT_TRUE (runUntil ([&] { return player->getRelativePosition() > positionBefore; }));
    EXPECT_TRUE (positions.positions.empty());

    muteGain.internalSetGain (1.0f);
    EXPECT_TRUE (runUntil ([&] { return ! positions.positions.empty(); }));
}

TEST_F (PreviewPlayerTest, AutoRefreshesOnlyWhileTheTransportPlays)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (runUntil ([&] { return ! positions.positions.empty(); }));

    // The poll goes on by itself while the transport plays: nothing else asks for these.
    positions.positions.clear();
    ASSERT_TRUE (runUntil ([&] { return positions.positions.size() >= 5; }));
    EXPECT_TRUE (std::is_sorted (positions.positions.begin(), positions.positions.end()));

    ChangeCounter transportChanges;
    previewer.addChangeListener (&transportChanges);
    player->switchOff();
    // The stop's own last report follows the transport's change message.
    runUntil ([&] { return transportChanges.count > 0 && ! positions.lastOn; });
    previewer.removeChangeListener (&transportChanges);
    positions.positions.clear();
    runFor (500);
    EXPECT_TRUE (positions.positions.empty());
}

TEST_F (PreviewPlayerTest, AMissingFilePlaysNothingAgainAndAfterOffAndOn)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));

    fileB.deleteFile();
    focus (mediumB);
    EXPECT_EQ (player->getPreviewedMedium().getID(), mediumB.getID());
    EXPECT_EQ (previewer.getTotalLength(), 0);
    EXPECT_TRUE (staysSilent (300));

    // Focused a second time: nothing happens, nothing plays.
    MediaReference bAgain (mediumB.getID());
    focus (bAgain);
    EXPECT_TRUE (staysSilent (200));

    // Off and on must not bring back the track that was left.
    player->switchOff();
    player->play();
    EXPECT_TRUE (player->isOn());
    EXPECT_TRUE (staysSilent (400));

    // The preview stays on: the next focused track plays, and the file, once it is
    // there again, is opened when it is focused anew.
    focus (mediumA);
    EXPECT_TRUE (waitForLevel (levelA));
    sessiontest::writeConstantWav (fileB, 20 * (int) sampleRate, levelB, sampleRate);
    focus (mediumB);
    EXPECT_EQ (previewer.getCurrentFile(), fileB.getFullPathName());
    EXPECT_TRUE (waitForLevel (levelB));
}

TEST_F (PreviewPlayerTest, AFocusedMediumNoLongerInTheCollectionStopsThePreviewAndIsNotKept)
{
    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));

    MediaReference gone (999);
    ASSERT_FALSE (gone.exists());
    focus (gone);
    EXPECT_FALSE (previewer.isPlaying());
    EXPECT_EQ (player->getFocusedMedium().getID(), mediumA.getID());
    EXPECT_TRUE (staysSilent (200));
}

//==============================================================================
// A newly focused long track, in each compressed format, sounds from where the previous
// one stood; how soon is the benchmark's figure.
class PreviewPlayerLongTrackTest : public PreviewPlayerTest,
                                 public testing::WithParamInterface<const char*>
{
protected:
    static juce::String runTool (const juce::StringArray& command)
    {
        juce::ChildProcess tool;
        if (! tool.start (command))
            return "could not start " + command[0];
        const auto output = tool.readAllProcessOutput();
        return tool.getExitCode() == 0 ? juce::String() : output;
    }

    /** A five-minute 440 Hz or 660 Hz tone encoded in the format under test. */
    juce::File writeLongTrack (const juce::String& name, int frequency)
    {
        const juce::String extension (GetParam());
        const auto wav = folder.getChildFile (name + ".wav");
        const auto encoded = folder.getChildFile (name + "." + extension);
        EXPECT_EQ (runTool ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth", "300",
                              "sine", juce::String (frequency), "vol", "0.5" }),
                   "");
        if (extension == "mp3")
            EXPECT_EQ (runTool ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), encoded.getFullPathName() }), "");
        else
            EXPECT_EQ (runTool ({ "flac", "--silent", "-f", "-o", encoded.getFullPathName(), wav.getFullPathName() }), "");
        wav.deleteFile();
        return encoded;
    }
};

TEST_P (PreviewPlayerLongTrackTest, ANewlyFocusedFiveMinuteTrackSoundsFromWhereThePreviousOneStood)
{
    const juce::File tracks[] = { writeLongTrack ("first", 440), writeLongTrack ("second", 660) };
    MediaReference media[] = { MediaReference (insert (tracks[0].getFullPathName(), 3)),
                               MediaReference (insert (tracks[1].getFullPathName(), 4)) };
    ASSERT_TRUE (media[0].exists() && media[1].exists());

    focus (mediumA);
    player->play();
    ASSERT_TRUE (waitForLevel (levelA));
    seekPreview (0.5);
    // The player follows the position while the preview plays.
    ASSERT_TRUE (runUntil ([&] { return player->getRelativePosition() >= 0.5; }));

    for (int trial = 0; trial < 5; ++trial)
    {
        SCOPED_TRACE (trial);
        // Focusing nothing stops the preview and leaves it on: the next sound is the new track's.
        const int before = deliveries.count;
        FocusedMedia::getInstance()->sendListenerNoMediaFocused();
        ASSERT_TRUE (runUntil ([&] { return deliveries.count > before; }));
        ASSERT_TRUE (player->isOn());
        ASSERT_TRUE (staysSilent (50));

        auto& medium = media[trial % 2];
        blocks->arm();
        int blocksAtFocus = 0;
        double carried = -1.0, stood = -1.0;
        deliveries.onDelivery = [&]
        {
            blocksAtFocus = blocks->getBlocks();
            carried = player->getRelativePosition();
            stood = previewer.getPosition();
        };
        focus (medium);
        deliveries.onDelivery = nullptr;
        // A deadline only a hang misses: the goal is 100 ms.
        ASSERT_TRUE (runUntil ([&] { return ! blocks->isArmed(); })) << "the focused track never sounded";
        EXPECT_EQ (previewer.getCurrentFile(), tracks[trial % 2].getFullPathName());

        // The player carries the position it last saw of the previous track, never ahead
        // of it; the new one is heard from there, no further on than the blocks run since
        // the focus could have played.
        EXPECT_GE (carried, 0.5);
        EXPECT_LE (carried, stood + std::numeric_limits<double>::epsilon());
        const double frame = 1.0 / previewer.getTotalLength();
        const double heardAt = blocks->getPositionAtFirstSound();
        const int blocksSince = blocks->getBlocksAtFirstSound() - blocksAtFocus;
        EXPECT_GE (heardAt, carried - frame);
        EXPECT_LE (heardAt, carried + (blocksSince * blockSize + resamplerReadAhead + 1) * frame) << blocksSince << " blocks";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, PreviewPlayerLongTrackTest, testing::Values ("mp3", "flac"));
