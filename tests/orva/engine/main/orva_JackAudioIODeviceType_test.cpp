// Our JACK device type on JACK servers of the tests' dummy driver: what it lists, what a
// device reports and runs, and how a device follows connections changed outside and its
// server going away.

#include "orva/engine/main/orva_AudioDeviceManager.h"
#include "orva/engine/main/orva_JackAudioIODeviceType.h"
#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
// Collects what the device hands its callback, for tests that poll from another thread: blocks
// arrive on the audio side while the test waits on the message thread, hence the atomic fields.
// Each counter is raised after the values that belong to it, so a test that has seen a count can
// read them.
class CountingCallback : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const*, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // A JUCE callback has to fill the outputs it is given, as they may hold anything on entry;
        // silence will do here.
        for (int i = 0; i < numOutputs; ++i)
            juce::FloatVectorOperations::clear (outputs[i], numSamples);

        lastNumInputs = numInputs;
        lastNumOutputs = numOutputs;
        lastNumSamples = numSamples;
        // Raised last: whoever sees the new count also sees the channel counts and length of that
        // block, or of a later one.
        ++blocks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override { ++starts; }

    void audioDeviceStopped() override
    {
        // Noted before the stop is counted, so a test waiting for the count never reads the flag's
        // initial false.
        stoppedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++stops;
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> lastNumInputs { 0 };
    std::atomic<int> lastNumOutputs { 0 };
    std::atomic<int> lastNumSamples { 0 };
    std::atomic<int> starts { 0 };
    std::atomic<int> stops { 0 };
    std::atomic<bool> stoppedOnMessageThread { false };
};

class CountingListener : public juce::AudioIODeviceType::Listener
{
public:
    void audioDeviceListChanged() override { ++changes; }
    int changes = 0;
};

// True only if the tool started, ended within 10 s and returned 0; the order matters, as the exit
// code means something only once the process has ended. The wait blocks the calling thread, so
// what the device does about the change on the message thread shows only when the test pumps
// afterwards.
bool runJackTool (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    return tool.start (arguments) && tool.waitForProcessToFinish (10000) && tool.getExitCode() == 0;
}

// Sets bits 0 to count - 1: a count of 3 gives binary 111, and 0 gives the empty set.
juce::BigInteger firstChannels (int count)
{
    juce::BigInteger channels;
    channels.setRange (0, count, true);
    return channels;
}

std::unique_ptr<juce::AudioIODevice> createSystemDevice (juce::AudioIODeviceType& type)
{
    // JUCE wants a scan before any device is created; the raw pointer that createDevice returns
    // belongs to the caller.
    type.scanForDevices();
    return std::unique_ptr<juce::AudioIODevice> (type.createDevice ("system", "system"));
}

TEST (JackAudioIODeviceType, ListsTheServersClientsButNotOurOwn)
{
    orvatest::JackDummyServer server (44100.0, 512, 6, 4);
    ASSERT_TRUE (server.isRunning()) << server.getError();

    orva::JackAudioIODeviceType type;
    EXPECT_EQ (type.getTypeName(), "JACK");
    EXPECT_TRUE (type.hasSeparateInputsAndOutputs());

    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames (false), juce::StringArray ("system"));
    EXPECT_EQ (type.getDeviceNames (true), juce::StringArray ("system"));
    EXPECT_EQ (type.getDefaultDeviceIndex (false), 0);
    EXPECT_EQ (type.createDevice ("no such client", "no such client"), nullptr);

    // Our own client, running, has ports of both kinds, and is still no device.
    auto device = createSystemDevice (type);
    ASSERT_NE (device, nullptr);
    // An empty string means success. No inputs are asked for, only the first two outputs.
    ASSERT_EQ (device->open ({}, firstChannels (2), 44100.0, 512), "");
    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames (false), juce::StringArray ("system"));
    EXPECT_EQ (type.getIndexOfDevice (device.get(), false), 0);
    EXPECT_EQ (type.getIndexOfDevice (device.get(), true), 0);
    device->close();
}

TEST (JackAudioIODeviceType, ADeviceReportsTheServersSettingsAndRunsTheChannelsOpened)
{
    // Six outputs and four inputs: with different counts, mixed-up directions would show in the
    // port names below.
    orvatest::JackDummyServer server (44100.0, 512, 6, 4);
    ASSERT_TRUE (server.isRunning()) << server.getError();

    orva::JackAudioIODeviceType type;
    auto device = createSystemDevice (type);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "system");
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getOutputChannelNames(), juce::StringArray ({ "playback_1", "playback_2", "playback_3", "playback_4", "playback_5", "playback_6" }));
    EXPECT_EQ (device->getInputChannelNames(), juce::StringArray ({ "capture_1", "capture_2", "capture_3", "capture_4" }));
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> (44100.0));
    EXPECT_EQ (device->getAvailableBufferSizes(), juce::Array<int> (512));
    EXPECT_EQ (device->getDefaultBufferSize(), 512);
    EXPECT_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (device->getCurrentBitDepth(), 32);
    EXPECT_FALSE (device->isOpen());

    // Rate and block size asked for are the server's business.
    ASSERT_EQ (device->open (firstChannels (1), firstChannels (3), 96000.0, 64), "");
    EXPECT_TRUE (device->isOpen());
    EXPECT_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device->getXRunCount(), 0);
    // Outputs come first here, then inputs, the reverse of the order open takes them in.
    ASSERT_TRUE (orvatest::waitForActiveChannels (*device, 3, 1));
    EXPECT_EQ (device->getActiveOutputChannels().toString (2), "111");
    EXPECT_EQ (device->getActiveInputChannels().toString (2), "1");
    // Connected to the dummy driver's ports, whose latency is one period.
    EXPECT_EQ (device->getOutputLatencyInSamples(), 1024);
    // One period of 512 on the way in, against two (2 x 512 = 1024) on the way out.
    EXPECT_EQ (device->getInputLatencyInSamples(), 512);

    CountingCallback callback;
    device->start (&callback);
    EXPECT_TRUE (device->isPlaying());
    // Checked without pumping: start has to tell the callback before it returns.
    EXPECT_EQ (callback.starts.load(), 1);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.blocks.load() >= 10; }));
    EXPECT_EQ (callback.lastNumOutputs.load(), 3);
    EXPECT_EQ (callback.lastNumInputs.load(), 1);
    EXPECT_EQ (callback.lastNumSamples.load(), 512);

    device->close();
    // Also without pumping: close itself has to deliver the stop, exactly once.
    EXPECT_EQ (callback.stops.load(), 1);
    EXPECT_FALSE (device->isPlaying());
    EXPECT_FALSE (device->isOpen());
    const int blocksAtClose = callback.blocks.load();
    // A period lasts 512 / 44100 s, about 11.6 ms, so 50 ms has room for four more blocks if the
    // callback were still being run.
    juce::Thread::sleep (50);
    EXPECT_EQ (callback.blocks.load(), blocksAtClose);
}

// Connections changed outside: the device reads them on the message thread, restarts
// its callback on the channels now connected and tells the type's listeners.
TEST (JackAudioIODeviceType, FollowsConnectionsChangedOutside)
{
    orvatest::JackDummyServer server (44100.0, 512);
    ASSERT_TRUE (server.isRunning()) << server.getError();

    orva::JackAudioIODeviceType type;
    CountingListener listener;
    type.addListener (&listener);
    auto device = createSystemDevice (type);
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->open ({}, firstChannels (2), 44100.0, 512), "");
    ASSERT_TRUE (orvatest::waitForActiveChannels (*device, 2));

    CountingCallback callback;
    device->start (&callback);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.lastNumOutputs.load() == 2; }));
    // Opening and starting may already have notified the listener, so only the growth from here on
    // counts.
    const int changesBefore = listener.changes;

    ASSERT_TRUE (runJackTool ({ "jack_disconnect", "Tarsk:out_2", "system:playback_2" }));
    // The first start came from start itself; the second can only be the restart.
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.starts.load() == 2; })) << "not restarted within 10 s";
    EXPECT_EQ (callback.stops.load(), 1);
    EXPECT_TRUE (callback.stoppedOnMessageThread.load());
    EXPECT_EQ (device->getActiveOutputChannels().toString (2), "1");
    EXPECT_GT (listener.changes, changesBefore);
    // The last output count may still be that of a block before the restart, so five further
    // blocks have to pass before it is read.
    const int restartedAt = callback.blocks.load();
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.blocks.load() >= restartedAt + 5; }));
    EXPECT_EQ (callback.lastNumOutputs.load(), 1);

    ASSERT_TRUE (runJackTool ({ "jack_connect", "Tarsk:out_2", "system:playback_2" }));
    ASSERT_TRUE (orvatest::waitForActiveChannels (*device, 2));
    // The device can report both channels before a block has run with them; this waits for the
    // block.
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.lastNumOutputs.load() == 2; }));

    device->close();
    // The listener is declared after the type and so destroyed before it; the type must not keep a
    // pointer to it.
    type.removeListener (&listener);
}

// The server going away stops the callback on the message thread and leaves a closed
// device that refuses to open and can be deleted.
TEST (JackAudioIODeviceType, ADeviceWhoseServerWentStopsItsCallbackAndClosesItself)
{
    // Held by pointer so that the server can end while type and device live on.
    auto server = std::make_unique<orvatest::JackDummyServer> (44100.0, 512);
    ASSERT_TRUE (server->isRunning()) << server->getError();

    orva::JackAudioIODeviceType type;
    auto device = createSystemDevice (type);
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->open ({}, firstChannels (2), 44100.0, 512), "");
    CountingCallback callback;
    device->start (&callback);
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.blocks.load() >= 5; }));

    server.reset();
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return callback.stops.load() == 1; })) << "the callback was not stopped within 10 s";
    EXPECT_TRUE (callback.stoppedOnMessageThread.load());
    EXPECT_FALSE (device->isOpen());
    EXPECT_FALSE (device->isPlaying());
    // With no server left there are no settings to report: the rate falls to 0 and the channel
    // names are empty.
    EXPECT_EQ (device->getCurrentSampleRate(), 0.0);
    EXPECT_TRUE (device->getOutputChannelNames().isEmpty());
    EXPECT_EQ (device->open ({}, firstChannels (2), 44100.0, 512), "No JACK client running");
    // Deleted here on purpose: deletion after the server's end is part of the test, and the
    // callback, declared later, still exists.
    device.reset();
}

// The program's device manager offers our type under the framework's name, in the
// framework's place among the types.
TEST (JackAudioIODeviceType, TheProgramsDeviceManagerOffersItAsJack)
{
    orva::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::OwnedArray<juce::AudioIODeviceType> frameworks;
    // The qualified call bypasses our override and yields the framework's own list to compare
    // with.
    manager.juce::AudioDeviceManager::createAudioDeviceTypes (frameworks);

    // Fatal on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ (types.size(), frameworks.size());
    for (int i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ (types[i]->getTypeName(), frameworks[i]->getTypeName()) << i;
        // Comparing the two truths checks both directions: the type named JACK must be ours, and
        // no type with another name may be.
        EXPECT_EQ (dynamic_cast<orva::JackAudioIODeviceType*> (types[i]) != nullptr, types[i]->getTypeName() == "JACK") << i;
    }
}
} // namespace
