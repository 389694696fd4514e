// End to end: a real JACK server on its dummy driver drives AudioIO through the
// framework's JACK device type.

#include "orva/engine/main/orva_AudioIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

/** A JACK server of its own, named after this process so parallel runs never meet,
    made the default server of this process before any client looks for one. */
class JackDummyServer
{
public:
    JackDummyServer()
        : name ("tarsk-test-" + juce::String (static_cast<int> (::getpid()))),
          logFile (juce::File::createTempFile (".jackd.log"))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        // The dummy driver needs no sound card; keep the server off the session bus.
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        const juce::String rate (static_cast<int> (serverRate));
        const juce::String block (serverBlock);
        if (! spawn ({ "jackd", "-n", name, "-d", "dummy", "-r", rate, "-p", block }, serverPid))
        {
            error = "jackd could not be started (is the jackd2 package installed?)";
            return;
        }

        pid_t waiter = -1;
        int status = 0;
        if (! spawn ({ "jack_wait", "-w", "-t", "10" }, waiter) || waitpid (waiter, &status, 0) != waiter
            || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            error = "the JACK server \"" + name + "\" did not come up within 10 s";
        else if (waitpid (serverPid, &status, WNOHANG) == serverPid)
        {
            serverPid = -1;
            error = "jackd ended right after starting";
        }

        if (error.isNotEmpty())
            error << "; its output:\n" << logFile.loadFileAsString();
    }

    ~JackDummyServer()
    {
        if (serverPid > 0)
        {
            ::kill (serverPid, SIGTERM);

            int status = 0;
            for (int i = 0; i < 100 && waitpid (serverPid, &status, WNOHANG) == 0; ++i)
                juce::Thread::sleep (100);

            if (waitpid (serverPid, &status, WNOHANG) == 0)
            {
                ::kill (serverPid, SIGKILL);
                waitpid (serverPid, &status, 0);
            }
        }

        logFile.deleteFile();
    }

    bool isRunning() const { return error.isEmpty(); }
    const juce::String& getError() const { return error; }

private:
    bool spawn (const juce::StringArray& arguments, pid_t& pid)
    {
        std::vector<std::string> storage;
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());
        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

        const int result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        return result == 0;
    }

    juce::String name;
    juce::File logFile;
    pid_t serverPid = -1;
    juce::String error;
};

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
    JackDummyServer server;
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    ASSERT_TRUE (io->getDeviceOpenError().isEmpty()) << io->getDeviceOpenError();

    auto& manager = io->getAudioDeviceManager();
    manager.setCurrentAudioDeviceType ("JACK", true);
    ASSERT_EQ (manager.getCurrentAudioDeviceType(), "JACK") << "the framework offers no JACK device type";

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "system";
    setup.inputDeviceName = {};
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.useDefaultOutputChannels = true;
    setup.sampleRate = serverRate;
    setup.bufferSize = serverBlock;
    const auto openError = manager.setAudioDeviceSetup (setup, true);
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
