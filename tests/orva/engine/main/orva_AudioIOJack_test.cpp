// End to end: a real JACK server on its dummy driver drives AudioIO through the
// framework's JACK device type.

#include "orva/engine/main/orva_AudioIO.h"
#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{
class AudioIOEnvironment : public testing::Environment
{
public:
    void TearDown() override { orva::AudioIO::deleteInstance(); }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new AudioIOEnvironment);

constexpr double serverRate = 44100.0;
constexpr int serverBlock = 512;

class CountingCallback : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);

        lastNumSamples = numSamples;
        lastNumOutputs = numOutputs;
        ++blocks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        startRate = device->getCurrentSampleRate();
        startBlock = device->getCurrentBufferSizeSamples();
        ++starts;
    }

    void audioDeviceStopped() override { ++stops; }

    std::atomic<int> blocks { 0 };
    std::atomic<int> lastNumSamples { 0 };
    std::atomic<int> lastNumOutputs { 0 };
    double startRate = 0.0;
    int startBlock = 0;
    int starts = 0;
    int stops = 0;
};

/** The owner's clock in blocks of the server, read with the callback's count at the same block. */
struct Reading
{
    double clockBlocks;
    int callbackBlocks;
};

Reading readAtOneBlock (const orva::AudioIO& io, const CountingCallback& callback)
{
    const orva::AudioIO::Lock lock; // no block runs in between
    return { io.getMillisecondCounter() * serverRate / (1000.0 * serverBlock), callback.blocks.load() };
}
/** Runs one of JACK's tools on the test's server: false when it failed. */
bool runJackTool (const juce::StringArray& arguments, juce::String& output)
{
    juce::ChildProcess tool;
    if (! tool.start (arguments))
        return false;
    output = tool.readAllProcessOutput();
    return tool.waitForProcessToFinish (10000) && tool.getExitCode() == 0;
}

/** A server of the test's own; the owner, made once it runs, opens it first. */
class AudioIOWithJack : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();
        ASSERT_NE (io, nullptr);
    }

    orvatest::JackDummyServer server { serverRate, serverBlock };
    orva::AudioIO* const io = orva::AudioIO::getInstance();
};
} // namespace

TEST_F (AudioIOWithJack, RealCallbacksArriveAtTheDeviceRateAndReachTheAttachedCallback)
{
    ASSERT_TRUE (io->getDeviceOpenError().isEmpty()) << io->getDeviceOpenError();

    auto& manager = io->getAudioDeviceManager();
    const auto openError = orvatest::openJackDevice (manager, serverRate, serverBlock);
    ASSERT_TRUE (openError.isEmpty()) << openError;

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (io->getCurrentDevice(), device);
    EXPECT_EQ (device->getCurrentSampleRate(), serverRate);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), serverBlock);

    // A second of the server's blocks each time; the deadlines only a hang misses.
    const int blocksPerSecond = static_cast<int> (serverRate / serverBlock);
    CountingCallback callback;
    const juce::ScopeGuard detach { [&] { io->setOtherAudioIODeviceCallback (nullptr); manager.closeAudioDevice(); } };

    // Unattached, the owner itself runs every block: its clock moves by whole blocks.
    const auto unattachedFrom = readAtOneBlock (*io, callback);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return readAtOneBlock (*io, callback).clockBlocks >= unattachedFrom.clockBlocks + blocksPerSecond; }))
        << "the device ran no second of blocks within 10 s";
    const auto unattachedTo = readAtOneBlock (*io, callback);
    EXPECT_NEAR (unattachedTo.clockBlocks, std::round (unattachedTo.clockBlocks), 1e-6);

    io->setOtherAudioIODeviceCallback (&callback);
    EXPECT_EQ (callback.starts, 1);
    EXPECT_EQ (callback.startRate, serverRate);
    EXPECT_EQ (callback.startBlock, serverBlock);

    // Attached, every block reaches the callback once, and the owner's clock counts it.
    const auto attachedFrom = readAtOneBlock (*io, callback);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.blocks.load() >= attachedFrom.callbackBlocks + blocksPerSecond; }))
        << callback.blocks.load() << " blocks within 10 s";
    const auto attachedTo = readAtOneBlock (*io, callback);
    EXPECT_GE (attachedTo.callbackBlocks - attachedFrom.callbackBlocks, blocksPerSecond);
    EXPECT_NEAR (attachedTo.clockBlocks - attachedFrom.clockBlocks, attachedTo.callbackBlocks - attachedFrom.callbackBlocks, 1e-6);
    EXPECT_EQ (callback.lastNumSamples.load(), serverBlock);

    // Detached, no block reaches it while the device goes on.
    io->setOtherAudioIODeviceCallback (nullptr);
    EXPECT_EQ (callback.stops, 1);
    const auto detachedFrom = readAtOneBlock (*io, callback);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return readAtOneBlock (*io, callback).clockBlocks >= detachedFrom.clockBlocks + 10; }))
        << "the device ran no 10 blocks within 10 s";
    EXPECT_EQ (callback.blocks.load(), detachedFrom.callbackBlocks);

    // The client leaves before its server does.
    manager.closeAudioDevice();
    EXPECT_EQ (io->getCurrentDevice(), nullptr);
}

// An output disconnected outside the program changes the device's active channels: the
// framework stops the owner and starts it again on the channels left, and blocks go on.
TEST_F (AudioIOWithJack, AnOutputDisconnectedOutsideRestartsTheOwnerOnTheChannelsLeft)
{
    auto& manager = io->getAudioDeviceManager();
    const auto openError = orvatest::openJackDevice (manager, serverRate, serverBlock);
    ASSERT_TRUE (openError.isEmpty()) << openError;
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (orvatest::waitForActiveChannels (*device, 2))
        << device->getActiveOutputChannels().countNumberOfSetBits() << " active outputs, not 2, within 10 s";

    CountingCallback callback;
    io->setOtherAudioIODeviceCallback (&callback);
    const juce::ScopeGuard detach { [&] { io->setOtherAudioIODeviceCallback (nullptr); manager.closeAudioDevice(); } };
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.lastNumOutputs.load() == 2; })) << "no block within 10 s";

    // "system:playback_2" and, indented below it, the port of ours that feeds it.
    juce::String listing, ignored;
    ASSERT_TRUE (runJackTool ({ "jack_lsp", "-c", "system:playback_2" }, listing)) << listing;
    juce::String ours;
    for (const auto& line : juce::StringArray::fromLines (listing))
        if (line.startsWithChar (' ') && line.trim().isNotEmpty())
            ours = line.trim();
    ASSERT_TRUE (ours.isNotEmpty()) << listing;
    ASSERT_TRUE (runJackTool ({ "jack_disconnect", ours, "system:playback_2" }, ignored)) << ignored;

    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.starts == 2; })) << "the owner was not started again within 10 s";
    EXPECT_EQ (callback.stops, 1);
    EXPECT_EQ (io->getCurrentDevice(), device);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 1);

    const int restartedAt = callback.blocks.load();
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.blocks.load() >= restartedAt + 10; })) << "no 10 blocks within 10 s";
    EXPECT_EQ (callback.lastNumOutputs.load(), 1);
}
