// End to end: a real JACK server on its dummy driver drives AudioIO through the
// framework's JACK device type.

#include "orva/engine/main/orva_AudioIO.h"
#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>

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
    double startRate = 0.0;
    int startBlock = 0;
    int starts = 0;
    int stops = 0;
};

struct Measurement
{
    int blocks;
    double milliseconds;
    double audioMilliseconds;
};

template <typename BlockCount>
Measurement measureOneSecond (BlockCount countBlocks, orva::AudioIO& io)
{
    const int blocksBefore = countBlocks();
    const double audioBefore = io.getMillisecondCounter();
    const double before = juce::Time::getMillisecondCounterHiRes();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    return { countBlocks() - blocksBefore, juce::Time::getMillisecondCounterHiRes() - before,
             io.getMillisecondCounter() - audioBefore };
}
} // namespace

TEST (AudioIOWithJack, RealCallbacksArriveAtTheDeviceRateAndReachTheAttachedCallback)
{
    orvatest::JackDummyServer server (serverRate, serverBlock);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    // JACK's table of servers is shared by the tests' servers: while others start or stop
    // side by side it can refuse a client once; the explicit open below tries again.
    if (! io->getDeviceOpenError().isEmpty())
        std::cout << "the first open was refused: " << io->getDeviceOpenError() << std::endl;

    auto& manager = io->getAudioDeviceManager();
    const auto openError = orvatest::openJackDevice (manager, serverRate, serverBlock);
    ASSERT_TRUE (openError.isEmpty()) << openError;

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (io->getCurrentDevice(), device);
    EXPECT_EQ (device->getCurrentSampleRate(), serverRate);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), serverBlock);

    const double expectedBlocksPerSecond = serverRate / serverBlock;

    // Unattached, the owner itself runs every block: its clock follows the device.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    const auto unattached = measureOneSecond ([] { return 0; }, *io);
    EXPECT_NEAR (unattached.audioMilliseconds, unattached.milliseconds, unattached.milliseconds * 0.15);

    CountingCallback callback;
    io->setOtherAudioIODeviceCallback (&callback);
    EXPECT_EQ (callback.starts, 1);
    EXPECT_EQ (callback.startRate, serverRate);
    EXPECT_EQ (callback.startBlock, serverBlock);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    const auto attached = measureOneSecond ([&callback] { return callback.blocks.load(); }, *io);

    const double blocksPerSecond = attached.blocks * 1000.0 / attached.milliseconds;
    EXPECT_NEAR (blocksPerSecond, expectedBlocksPerSecond, expectedBlocksPerSecond * 0.15)
        << attached.blocks << " blocks in " << attached.milliseconds << " ms";
    EXPECT_EQ (callback.lastNumSamples.load(), serverBlock);
    EXPECT_NEAR (attached.audioMilliseconds, attached.blocks * serverBlock * 1000.0 / serverRate,
                 2 * serverBlock * 1000.0 / serverRate);

    io->setOtherAudioIODeviceCallback (nullptr);
    EXPECT_EQ (callback.stops, 1);
    const int blocksAfterDetach = callback.blocks.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (callback.blocks.load(), blocksAfterDetach);

    // The client leaves before its server does.
    manager.closeAudioDevice();
    EXPECT_EQ (io->getCurrentDevice(), nullptr);
}
