/*
 * Exercises the track previewer: loading and unloading files, start positions, play and stop, gain
 * and looping. Test files hold one constant level each, so the level heard tells which file is
 * playing. Positions are fractions of the track, while the transport counts frames at the device
 * rate. File data arrives from a background reader, so the tests run blocks until sound appears
 * instead of expecting it in the first one. The last test moves block processing to a thread of
 * its own, to check seeking and playing against blocks that run at the same time.
 */
#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"

#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/session_PreviewFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Deletes the shared format manager once, after the last test of the program, since the tests in
// between all use it.
class PreviewerEnvironment : public testing::Environment
{
public:
    void TearDown() override { orva::MediaFormatManager::deleteInstance(); }
};

// Registered by a static initialiser, so it is in place before the tests run. GoogleTest takes
// ownership of the object, which is why it is never deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment (new PreviewerEnvironment);

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

juce::File writeWav (const juce::File& file, int numSamples, float level)
{
    return sessiontest::writeConstantWav (file, numSamples, level, sampleRate);
}

class PreviewerTest : public testing::Test
{
protected:
    PreviewerTest()
    {
        folder.createDirectory();
        // The two files differ in level and in length, so both the sound and getTotalLength() tell
        // them apart. With 100000 frames a fraction is easy to check: 0.5 is frame 50000.
        tone = writeWav (folder.getChildFile ("tone.wav"), 100000, 0.25f);
        other = writeWav (folder.getChildFile ("other.wav"), 50000, 0.125f);
        previewer.prepareToPlay (sampleRate, blockSize);
    }

    ~PreviewerTest() override
    {
        // The previewer is a member and still exists while this body runs, so it gives up its
        // resources before the files it reads are deleted.
        previewer.releaseResources();
        folder.deleteRecursively();
    }

    // The buffer is filled with the existing level first. That shows whether the previewer adds to
    // what is there or overwrites it.
    juce::AudioSampleBuffer runBlock (float existing = 0.0f)
    {
        juce::AudioSampleBuffer buffer (2, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), existing, blockSize);
        juce::MidiBuffer midi;
        previewer.processBlock (buffer, midi);
        return buffer;
    }

    /** Runs blocks until the read-ahead delivers sound, under a deadline only a hang
        misses; the last such block. */
    juce::AudioSampleBuffer runUntilSounding (float existing = 0.0f)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            auto block = runBlock (existing);
            // Both the first and the last sample must have moved away from the existing level, so
            // a block in which the sound sets in halfway is not returned.
            if (std::abs (block.getSample (0, blockSize - 1) - existing) > 1e-4f
                && std::abs (block.getSample (0, 0) - existing) > 1e-4f)
                return block;
            juce::Thread::sleep (5);
        }
        ADD_FAILURE() << "the preview never sounded";
        // Callers index into the result, so a full block is returned even after the failure has
        // been recorded.
        return runBlock (existing);
    }

    // Unique per test process: the test cases run as parallel processes.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("previewer-" + juce::Uuid().toString());
    juce::File tone;
    juce::File other;
    orva::TrackPreviewerAudioProcessor previewer { juce::String() };
};

TEST_F (PreviewerTest, IsATwoOutputProcessorThatStartsEmptyAndSilent)
{
    EXPECT_EQ (previewer.getName(), "trackPreviewer");
    EXPECT_EQ (previewer.getTotalNumInputChannels(), 0);
    EXPECT_EQ (previewer.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (previewer.getTotalLength(), 0);

    const auto block = runBlock (0.5f);
    // With no file loaded the block must pass through unchanged, not be cleared.
    EXPECT_EQ (block.getSample (0, 10), 0.5f);
    EXPECT_EQ (previewer.getPosition(), 0.0);
}

TEST_F (PreviewerTest, LoadsAFileAndKeepsThePathAlreadyLoaded)
{
    EXPECT_FALSE (previewer.setFile (""));
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    EXPECT_EQ (previewer.getTotalLength(), 100000);
    EXPECT_EQ (previewer.getCurrentFile(), tone.getFullPathName());

    previewer.setStartPosition (0.5);
    // 0.5 * 100000 = 50000. This moved position is the marker for the next step: a reload would
    // put the transport back to 0, so finding 50000 again proves that the second setFile() kept
    // the loaded file.
    EXPECT_EQ (previewer.getTransport().getNextReadPosition(), 50000);

    EXPECT_TRUE (previewer.setFile (tone.getFullPathName()));
    EXPECT_EQ (previewer.getTransport().getNextReadPosition(), 50000);
}

TEST_F (PreviewerTest, AMissingFileKeepsWhatWasLoaded)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    // A path with no file behind it is refused before anything is replaced, unlike a file that
    // exists but cannot be decoded.
    EXPECT_FALSE (previewer.setFile (folder.getChildFile ("missing.wav").getFullPathName()));
    EXPECT_EQ (previewer.getTotalLength(), 100000);
    EXPECT_EQ (previewer.getCurrentFile(), tone.getFullPathName());
}

TEST_F (PreviewerTest, UnloadingLeavesItSilentAndTheSamePathLoadsAgain)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    previewer.unloadFile();
    EXPECT_EQ (previewer.getTotalLength(), 0);
    EXPECT_TRUE (previewer.getCurrentFile().isEmpty());
    EXPECT_EQ (previewer.getTransport().getTotalLength(), 0);

    previewer.play();
    // Playing with nothing loaded has to be harmless, block after block.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (runBlock().getMagnitude (0, blockSize), 0.0f);

    // Unloading must also forget the path. Otherwise this call would take the file for already
    // loaded, return true and stay silent.
    EXPECT_TRUE (previewer.setFile (tone.getFullPathName()));
    EXPECT_EQ (previewer.getTotalLength(), 100000);
    // Nothing calls play() again after the reload; the call made while no file was loaded still
    // holds.
    EXPECT_NEAR (runUntilSounding().getSample (0, blockSize - 1), 0.25f, 1e-3f);
}

TEST_F (PreviewerTest, AFileThatCannotBeDecodedLeavesItSilentAndARetryFailsAgain)
{
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("not audio at all");

    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    EXPECT_FALSE (previewer.setFile (broken.getFullPathName()));
    // The file exists, so the previous track is given up before decoding fails, and the previewer
    // ends up empty rather than on the old track.
    EXPECT_EQ (previewer.getTotalLength(), 0);
    EXPECT_TRUE (previewer.getCurrentFile().isEmpty());

    // Only a successful load is remembered, so the retry really tries and fails.
    EXPECT_FALSE (previewer.setFile (broken.getFullPathName()));

    previewer.play();
    EXPECT_EQ (runBlock().getMagnitude (0, blockSize), 0.0f);
    EXPECT_TRUE (previewer.setFile (tone.getFullPathName()));
}

TEST_F (PreviewerTest, TheLengthFollowsTheDeviceRateItIsPreparedWith)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    // At 88200 Hz the 100000 frames of a 44100 Hz file become 200000 device frames, so the start
    // position 0.25 below is again frame 50000.
    previewer.prepareToPlay (2.0 * sampleRate, blockSize);
    EXPECT_EQ (previewer.getTotalLength(), 200000);

    previewer.setStartPosition (0.25);
    previewer.play();
    EXPECT_EQ (previewer.getTransport().getNextReadPosition(), 50000);
}

TEST_F (PreviewerTest, LoadingAnotherFileWhilePlayingKeepsPlayingWithoutABlock)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    previewer.play();
    // No block runs between play() and this load, so loading must not wait for the audio side. The
    // level 0.125 then proves that the second file is the one heard.
    ASSERT_TRUE (previewer.setFile (other.getFullPathName()));
    EXPECT_TRUE (previewer.isPlaying());
    EXPECT_NEAR (runUntilSounding().getSample (0, blockSize - 1), 0.125f, 1e-3f);
}

TEST_F (PreviewerTest, PlayStartsAtTheStartPositionAndAddsToTheBuffer)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    previewer.setStartPosition (0.5);
    previewer.play();
    EXPECT_TRUE (previewer.isPlaying());

    // The previewed 0.25 is added to the 0.125 already in the buffer, giving 0.375 on both
    // channels.
    const auto block = runUntilSounding (0.125f);
    EXPECT_NEAR (block.getSample (0, blockSize - 1), 0.125f + 0.25f, 1e-3f);
    EXPECT_NEAR (block.getSample (1, blockSize - 1), 0.125f + 0.25f, 1e-3f);
    EXPECT_GT (previewer.getPosition(), 0.5);
    // While blocks run, the start position follows the play position, and this is what lets a
    // later play() resume where playback stopped.
    EXPECT_EQ (previewer.getStartPosition(), previewer.getPosition());
}

TEST_F (PreviewerTest, TheKnobAtOneDoublesTheGain)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    previewer.play();
    EXPECT_NEAR (runUntilSounding().getSample (0, blockSize - 1), 0.25f, 1e-3f);

    const float knob = 1.0f;
    previewer.getGainStageAudioProcessor().internalSetGain (2.0f * knob);
    // The gain changes in a ramp, so this block is thrown away. The next one must be at 0.25 * 2 =
    // 0.5 from its first sample to its last.
    runBlock();
    const auto block = runBlock();
    EXPECT_NEAR (block.getSample (0, 0), 0.5f, 2e-3f);
    EXPECT_NEAR (block.getSample (0, blockSize - 1), 0.5f, 2e-3f);
}

TEST_F (PreviewerTest, StoppingKeepsThePositionAndPlayResumesFromIt)
{
    ASSERT_TRUE (previewer.setFile (tone.getFullPathName()));
    previewer.play();
    runUntilSounding();
    for (int i = 0; i < 4; ++i)
        runBlock();

    sessiontest::stopWhileBlocksRun (previewer, [this] { runBlock(); });

    EXPECT_FALSE (previewer.isPlaying());
    const double stoppedAt = previewer.getPosition();
    EXPECT_GT (stoppedAt, 0.0);
    runBlock();
    // A block run after the stop must not move the position.
    EXPECT_EQ (previewer.getPosition(), stoppedAt);

    previewer.play();
    // The position is a fraction, so turning it back into frames may be off by rounding; one frame
    // is allowed.
    EXPECT_NEAR (static_cast<double> (previewer.getTransport().getNextReadPosition()), stoppedAt * 100000.0, 1.0);
}

TEST_F (PreviewerTest, TheTransportsStartsAndStopsReachTheListenersOnTheMessageThread)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;

    previewer.addChangeListener (&counter);
    ASSERT_TRUE (previewer.setFile (other.getFullPathName()));
    previewer.play();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    // Change messages are delivered by the message loop, which this thread has to run itself.
    // Several changes may be merged into one call, so the test asks for at least one and no exact
    // number.
    while (counter.calls < 1 && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_GE (counter.calls, 1);
    previewer.removeChangeListener (&counter);
}

TEST_F (PreviewerTest, PlaybackLoopsPastTheEnd)
{
    ASSERT_TRUE (previewer.setFile (other.getFullPathName()));
    // 0.99 * 50000 is frame 49500, which leaves 500 frames, fewer than one block of 512, so
    // playback wraps almost at once.
    previewer.setStartPosition (0.99);
    previewer.play();
    runUntilSounding();

    // 20 blocks are 10240 frames, about a fifth of the track. After wrapping, the position
    // therefore lies in the first half, where it could not be if playback had stopped at the end.
    for (int i = 0; i < 20; ++i)
        runBlock();

    EXPECT_LT (previewer.getPosition(), 0.5);
    EXPECT_TRUE (previewer.isPlaying());
    EXPECT_NEAR (runUntilSounding().getSample (0, 100), 0.125f, 1e-3f);
}
} // namespace

// The preview player opens a new track, sets its start position and plays while the
// device runs blocks: a block that read the play position before the seek must not store
// that older position as the start, or the play starts at the track's beginning. The
// device runs blocks unpaced, so the check reads the first block that began after play()
// started: a later one may have looped round the track while this thread waited.
TEST_F (PreviewerTest, APlayRightAfterTheStartPositionIsSetStartsThereWhileBlocksRun)
{
    // Trials are numbered from 1 so that a block still running for the last trial cannot
    // answer for this one.
    std::atomic<bool> running { true };
    // 0 means that no trial is being watched yet, so blocks that run before the first play()
    // report nothing.
    std::atomic<int> watchedTrial { 0 };
    std::atomic<int> seenTrial { 0 };
    std::atomic<double> firstPosition { -1.0 };
    std::thread device ([&]
    {
        juce::AudioSampleBuffer buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (running.load())
        {
            // The number is read before the block is processed, so a block that began before this
            // trial was announced cannot report for it.
            const int watched = watchedTrial.load();
            previewer.processBlock (buffer, midi);
            if (watched != 0 && seenTrial.load() != watched && previewer.getTransport().isPlaying())
            {
                // The position is stored before the trial number. When the waiting thread sees the
                // number, the position it reads belongs to that trial.
                firstPosition = previewer.getPosition();
                seenTrial = watched;
            }
        }
    });

    // Misplaced starts are collected instead of ending the test at the first, so the final message
    // shows how often and where they happened.
    juce::StringArray misplaced;
    constexpr int trials = 200;
    for (int trial = 0; trial < trials; ++trial)
    {
        // A new source stands at 0 until the start position moves it.
        ASSERT_TRUE (previewer.setFile ((trial % 2 == 0 ? tone : other).getFullPathName()));
        // The device thread goes on processing blocks during this call; that overlap is what the
        // test is about.
        previewer.setStartPosition (0.5);
        watchedTrial = trial + 1;
        previewer.play();

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        while (seenTrial.load() != trial + 1 && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::yield();
        // If no block reports in time, firstPosition still belongs to an earlier trial and must
        // not be judged.
        ASSERT_EQ (seenTrial.load(), trial + 1) << "no block ran after play()";

        // One block of 512 frames moves the smaller track by about 0.01.
        if (firstPosition.load() < 0.5 || firstPosition.load() > 0.53)
            misplaced.add (juce::String (trial) + ": " + juce::String (firstPosition.load()));

        previewer.stop();
    }

    // The device thread leaves its loop only when this flag is cleared, so it has to come before
    // the join.
    running = false;
    device.join();
    EXPECT_TRUE (misplaced.isEmpty()) << "plays that did not start at the middle: " << misplaced.joinIntoString (", ");
}
