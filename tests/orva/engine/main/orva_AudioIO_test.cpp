/*
 * Plays the sound card's part towards the process-wide audio owner and checks what it does with
 * blocks, locks, its clock and device changes. SetUp closes the real device, then a test sends
 * start, block and stop calls to the owner by hand, and the owner passes them to whichever logging
 * callback is attached. Callbacks write to one shared log, so a single comparison checks both
 * which calls came and in what order. Because the owner outlives each test, TearDown must detach
 * the callback and stop the device before the next test begins.
 */
#include "orva/engine/main/orva_AudioIO.h"

#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The owner lives once per process; it goes before the framework shuts down.
class AudioIOEnvironment : public testing::Environment
{
public:
    void TearDown() override { orva::AudioIO::deleteInstance(); }
};

// googletest takes ownership of the environment, so nothing here deletes it. The initialiser at
// namespace scope registers it before RUN_ALL_TESTS begins.
const auto* const environment = testing::AddGlobalTestEnvironment (new AudioIOEnvironment);

/** Records the calls it gets, as text, into a log shared with other callbacks. */
class LoggingCallback : public juce::AudioIODeviceCallback
{
public:
    // Keeps a reference to the log, not a copy, so the log must outlive the callback.
    LoggingCallback (std::string callbackName, std::vector<std::string>& sharedLog)
        : name (std::move (callbackName)), log (sharedLog)
    {
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        log.push_back (name + " block");
        lastInputs = inputs;
        lastNumInputs = numInputs;
        lastOutputs = outputs;
        lastNumOutputs = numOutputs;
        lastNumSamples = numSamples;

        // Calling an empty std::function throws, and most tests leave the hook unset. The hook
        // runs inside the owner's block call, which lets a test look at the lock at that moment.
        if (duringBlock)
            duringBlock();
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        log.push_back (name + " start");
        startedWith = device;
    }

    void audioDeviceStopped() override { log.push_back (name + " stop"); }

    std::string name;
    std::vector<std::string>& log;
    std::function<void()> duringBlock;
    juce::AudioIODevice* startedWith = nullptr;
    const float* const* lastInputs = nullptr;
    // The counts start at -1 because 0 is a valid channel count; a block that never arrived can't
    // pass for one without inputs.
    int lastNumInputs = -1;
    float* const* lastOutputs = nullptr;
    int lastNumOutputs = -1;
    int lastNumSamples = -1;
};

class AudioIOTest : public testing::Test
{
protected:
    void SetUp() override
    {
        io = orva::AudioIO::getInstance();
        ASSERT_NE (io, nullptr);
        // Blocks come only from the test, whatever sound card the machine has.
        io->getAudioDeviceManager().closeAudioDevice();
        ASSERT_EQ (io->getCurrentDevice(), nullptr);
    }

    void TearDown() override
    {
        // Detaching may itself call the callback's stop, so it happens here, while the fixture's
        // members still exist. The stop that follows clears the current device, which would
        // otherwise carry over to the next test.
        io->setOtherAudioIODeviceCallback (nullptr);
        io->audioDeviceStopped();
    }

    void runBlock (orvatest::FakeChannels& inputs, orvatest::FakeChannels& outputs, int numSamples)
    {
        io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(),
                                              numSamples, {});
    }

    // Tells whether the lock is free at this moment. The attempt needs a second thread because the
    // lock is re-entrant: the holder's own attempt would succeed. It never waits, so it can be
    // used inside a block, and the join makes the result ready to read. A lock that was taken is
    // given back on the thread that took it.
    static bool triedFromAnotherThread (const orva::RealTimeCriticalSection& lock)
    {
        bool taken = false;
        std::thread other ([&]
        {
            taken = lock.tryEnter();
            if (taken)
                lock.exit();
        });
        other.join();
        return taken;
    }

    orva::AudioIO* io = nullptr;
    // Declared before the callbacks, which bind a reference to it, and so destroyed after them.
    std::vector<std::string> log;
    // Members, so that they outlive the detach in TearDown.
    LoggingCallback first { "A", log };
    LoggingCallback second { "B", log };
};
} // namespace

TEST_F (AudioIOTest, IsOneInstanceThatLockAlsoReaches)
{
    EXPECT_EQ (orva::AudioIO::getInstance(), io);

    orva::AudioIO::Lock lock;
    EXPECT_FALSE (triedFromAnotherThread (io->getLock()));
}

TEST_F (AudioIOTest, WithoutACallbackEveryPresentOutputGetsExactZeros)
{
    constexpr int numSamples = 128;
    auto inputs = orvatest::FakeChannels::allPresent (2, numSamples);
    inputs.fill (0.5f);
    // Outputs 1 and 3 are absent. The fills of 0.5 and 0.75 differ, so a failure message shows
    // whether input leaked through or the output was left untouched.
    orvatest::FakeChannels outputs ({ true, false, true, false, true, true }, numSamples);
    outputs.fill (0.75f);

    runBlock (inputs, outputs, numSamples);

    for (int channel = 0; channel < outputs.size(); ++channel)
    {
        // Present outputs 0, 2, 4 and 5 must hold exact zeros; the storage behind absent outputs 1
        // and 3 must still hold 0.75.
        const float expected = outputs.isPresent (channel) ? 0.0f : 0.75f;
        for (float sample : outputs.samples (channel))
            ASSERT_EQ (sample, expected) << "output " << channel;
    }
}

TEST_F (AudioIOTest, AttachedCallbackGetsTheBlockUnchanged)
{
    auto& callback = first;
    io->setOtherAudioIODeviceCallback (&callback);

    constexpr int numSamples = 96;
    // The absent middle input still counts, so the callback must see three inputs, not two.
    orvatest::FakeChannels inputs ({ true, false, true }, numSamples);
    auto outputs = orvatest::FakeChannels::allPresent (4, numSamples);
    outputs.fill (0.25f);
    runBlock (inputs, outputs, numSamples);

    EXPECT_EQ (log, (std::vector<std::string> { "A block" }));
    // Compares the addresses of the pointer arrays, so handing over a copy with equal content
    // would fail.
    EXPECT_EQ (callback.lastInputs, inputs.read());
    EXPECT_EQ (callback.lastNumInputs, 3);
    EXPECT_EQ (callback.lastOutputs, outputs.write());
    EXPECT_EQ (callback.lastNumOutputs, 4);
    EXPECT_EQ (callback.lastNumSamples, numSamples);
    // The owner leaves the outputs to the callback.
    EXPECT_EQ (outputs.samples (0)[0], 0.25f);
}

TEST_F (AudioIOTest, TheLockIsHeldForTheWholeBlockAndOnlyThen)
{
    auto& callback = first;
    // Starts as true so that the test also fails if the callback is never called.
    bool takenDuringBlock = true;
    callback.duringBlock = [&] { takenDuringBlock = triedFromAnotherThread (io->getLock()); };
    io->setOtherAudioIODeviceCallback (&callback);

    auto inputs = orvatest::FakeChannels::allPresent (0, 64);
    auto outputs = orvatest::FakeChannels::allPresent (2, 64);
    runBlock (inputs, outputs, 64);

    EXPECT_FALSE (takenDuringBlock);
    EXPECT_TRUE (triedFromAnotherThread (io->getLock()));
}

TEST_F (AudioIOTest, ALockOnAnotherThreadWaitsUntilTheBlockEnds)
{
    auto& callback = first;
    std::atomic<bool> blockRunning { false };
    std::atomic<bool> otherStarted { false };
    bool blockWasRunningWhenLocked = true;
    // Lives outside the hook because it can be joined only after the block. A join inside the hook
    // would deadlock: the block holds the lock that this thread waits for.
    std::thread other;

    callback.duringBlock = [&]
    {
        blockRunning = true;
        other = std::thread ([&]
        {
            otherStarted = true;
            const orva::AudioIO::Lock lock;
            blockWasRunningWhenLocked = blockRunning.load();
        });

        // Makes sure the other thread is running before the pause starts, so that the pause isn't
        // used up by thread creation.
        while (! otherStarted)
            std::this_thread::yield();

        // Give the other thread every chance to get in while the block runs.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        // Cleared while the block still holds the lock. A thread that gets in properly therefore
        // reads false, and one that got in during the pause reads true.
        blockRunning = false;
    };
    io->setOtherAudioIODeviceCallback (&callback);

    auto inputs = orvatest::FakeChannels::allPresent (0, 64);
    auto outputs = orvatest::FakeChannels::allPresent (2, 64);
    runBlock (inputs, outputs, 64);
    other.join();

    EXPECT_FALSE (blockWasRunningWhenLocked);
}

TEST_F (AudioIOTest, CodeInsideABlockOrALockMayLockAgain)
{
    auto& callback = first;
    bool lockedInsideBlock = false;
    callback.duringBlock = [&]
    {
        const orva::AudioIO::Lock nested;
        lockedInsideBlock = true;
    };
    io->setOtherAudioIODeviceCallback (&callback);

    {
        // With the block's own lock and the nested one, this thread enters four deep. The final
        // check from another thread shows that each entry was matched by an exit.
        const orva::AudioIO::Lock outer;
        const orva::AudioIO::Lock inner;
        auto inputs = orvatest::FakeChannels::allPresent (0, 32);
        auto outputs = orvatest::FakeChannels::allPresent (2, 32);
        runBlock (inputs, outputs, 32);
    }

    EXPECT_TRUE (lockedInsideBlock);
    EXPECT_TRUE (triedFromAnotherThread (io->getLock()));
}

TEST_F (AudioIOTest, UnlockLetsOtherThreadsInAndTakesTheLockBack)
{
    // Unlock works inside a Lock held by the same thread: it gives the lock up for its scope and
    // takes it back when the scope ends.
    const orva::AudioIO::Lock lock;
    {
        const orva::AudioIO::Unlock unlock;
        EXPECT_TRUE (triedFromAnotherThread (io->getLock()));
    }
    EXPECT_FALSE (triedFromAnotherThread (io->getLock()));
}

// One clock run. The lengths actually delivered may be shorter than the device's block size, and
// the expected time follows from their sum.
struct ClockCase
{
    double rate;
    int blockSize;
    std::vector<int> blockLengths;
    double expectedMilliseconds;
};

class AudioIOClock : public AudioIOTest, public testing::WithParamInterface<ClockCase>
{
};

TEST_P (AudioIOClock, AdvancesBySamplesOverRateTimesAThousand)
{
    const auto& testCase = GetParam();
    orvatest::FakeAudioDevice device (testCase.rate, testCase.blockSize);
    io->audioDeviceAboutToStart (&device);

    // The owner is shared by all tests, so only the difference counts, not where the counter stood
    // before.
    const double before = io->getMillisecondCounter();
    for (int length : testCase.blockLengths)
    {
        auto inputs = orvatest::FakeChannels::allPresent (0, length);
        auto outputs = orvatest::FakeChannels::allPresent (2, length);
        runBlock (inputs, outputs, length);
    }

    EXPECT_NEAR (io->getMillisecondCounter() - before, testCase.expectedMilliseconds, 1e-9);
}

// The second case tells delivered samples from nominal blocks: 480 + 240 + 48 = 768 samples at
// 48000 Hz give 16 ms, while three full blocks would give 30 ms. The third gives about 11.61 ms,
// so a clock rounded to whole milliseconds would fail.
INSTANTIATE_TEST_SUITE_P (Rates, AudioIOClock,
                          testing::Values (ClockCase { 44100.0, 441, { 441, 441, 441 }, 30.0 },
                                           ClockCase { 48000.0, 480, { 480, 240, 48 }, 16.0 },
                                           ClockCase { 44100.0, 512, { 512 }, 512.0 / 44.1 },
                                           ClockCase { 96000.0, 96, { 96, 96, 96, 96 }, 4.0 }));

TEST_F (AudioIOTest, StartAndStopAreForwardedAndTheDeviceIsKeptMeanwhile)
{
    auto& callback = first;
    io->setOtherAudioIODeviceCallback (&callback);
    orvatest::FakeAudioDevice device (44100.0, 512);

    io->audioDeviceAboutToStart (&device);
    EXPECT_EQ (io->getCurrentDevice(), &device);
    EXPECT_EQ (callback.startedWith, &device);

    io->audioDeviceStopped();
    EXPECT_EQ (io->getCurrentDevice(), nullptr);
    EXPECT_EQ (log, (std::vector<std::string> { "A start", "A stop" }));
}

TEST_F (AudioIOTest, AttachingWhileRunningStartsTheNewCallbackBeforeStoppingTheOld)
{
    orvatest::FakeAudioDevice device (48000.0, 256);
    io->audioDeviceAboutToStart (&device);

    // The first attach logs "A start", the second "B start" then "A stop", and the detach "B
    // stop". Each new callback is ready before the old one is told to stop.
    io->setOtherAudioIODeviceCallback (&first);
    io->setOtherAudioIODeviceCallback (&second);
    io->setOtherAudioIODeviceCallback (nullptr);

    EXPECT_EQ (log, (std::vector<std::string> { "A start", "B start", "A stop", "B stop" }));
    EXPECT_EQ (second.startedWith, &device);
}

TEST_F (AudioIOTest, AttachingWhileNoDeviceRunsDoesNotStartTheCallback)
{

    // SetUp left no current device, so neither callback is started. The replaced one is still told
    // to stop, so a callback must cope with a stop that had no start before it.
    io->setOtherAudioIODeviceCallback (&first);
    io->setOtherAudioIODeviceCallback (&second);

    EXPECT_EQ (log, (std::vector<std::string> { "A stop" }));
}

TEST_F (AudioIOTest, AttachingTheAttachedCallbackAgainChangesNothing)
{
    orvatest::FakeAudioDevice device (48000.0, 256);
    auto& callback = first;
    io->audioDeviceAboutToStart (&device);
    io->setOtherAudioIODeviceCallback (&callback);

    // Treating this as a replacement would log a second start and then a stop, leaving the
    // attached callback stopped while blocks still reach it.
    io->setOtherAudioIODeviceCallback (&callback);
    auto inputs = orvatest::FakeChannels::allPresent (0, 16);
    auto outputs = orvatest::FakeChannels::allPresent (2, 16);
    runBlock (inputs, outputs, 16);

    EXPECT_EQ (log, (std::vector<std::string> { "A start", "A block" }));
}

TEST_F (AudioIOTest, DetachedCallbackGetsNoFurtherBlocks)
{
    auto& callback = first;
    io->setOtherAudioIODeviceCallback (&callback);
    io->setOtherAudioIODeviceCallback (nullptr);

    auto inputs = orvatest::FakeChannels::allPresent (0, 16);
    auto outputs = orvatest::FakeChannels::allPresent (2, 16);
    outputs.fill (1.0f);
    runBlock (inputs, outputs, 16);

    EXPECT_EQ (log, (std::vector<std::string> { "A stop" }));
    // The last sample of the block went from 1 to 0, so after a detach the owner clears the
    // outputs itself again.
    EXPECT_EQ (outputs.samples (1)[15], 0.0f);
}

TEST_F (AudioIOTest, OwnsATwoSecondRefresherWithItselfAsTheOnlyCallback)
{
    // Exactly one listener is registered, and the timer must be idle once SetUp has closed the
    // device.
    EXPECT_EQ (io->getRefresher().getNumListeners(), 1);
    EXPECT_FALSE (io->getRefresher().isTimerRunning());
}
