// The first run's device choice on a dummy JACK server of 6 playback and 4 capture ports,
// and a device chosen after a failed open still driving the owner.

#include "orva/engine/main/orva_AudioDeviceChooser.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
class Environment : public testing::Environment
{
public:
    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new Environment);

orva::AudioDeviceChoice fullLayout (const char* type, const char* name)
{
    orva::AudioDeviceChoice choice (type, name, 44100.0, 512);
    for (int out = 0; out < 6; ++out)
        choice.enableOutput (out);
    for (int in = 0; in < 4; ++in)
        choice.enableInput (in);
    return choice;
}

TEST (AudioDeviceChooser, OpensTheFirstPreferredDeviceThatIsThereWithFourInputsAndSixOutputs)
{
    orvatest::JackDummyServer server (44100.0, 512, 6, 4);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);

    const orva::AudioDeviceChoice fresh ("JACK", "system", 44100.0, 512);
    EXPECT_EQ (fresh.getOutputChannels().toInteger(), 3) << "outputs 1-2";
    EXPECT_TRUE (fresh.getInputChannels().isZero());

    struct Row
    {
        const char* type;
        const char* name;
        bool available;
    };
    for (const auto& row : { Row { "ASIO", "system", false }, Row { "JACK", "System", false },
                             Row { "JACK", "no such device", false }, Row { "JACK", "system", true } })
    {
        SCOPED_TRACE (juce::String (row.type) + " " + row.name);
        auto available = fullLayout (row.type, row.name).isDeviceAvailable();
        // JACK now and then refuses a client of a test server while other test programs
        // start and stop theirs (its table of servers is shared): asked again, it answers.
        for (int retry = 0; retry < 2 && row.available && ! available; ++retry)
        {
            std::cout << "JACK refused the availability check; asking again\n";
            juce::Thread::sleep (200);
            available = fullLayout (row.type, row.name).isDeviceAvailable();
        }
        EXPECT_EQ (available, row.available);
    }

    // A failed open first: the owner must still hear the device chosen afterwards.
    EXPECT_FALSE (fullLayout ("JACK", "no such device").selectDevice());

    orva::AudioDeviceChooser chooser;
    chooser.addPreferredDevice (fullLayout ("CoreAudio", "Q80DJ")).addPreferredDevice (fullLayout ("JACK", "system"));
    ASSERT_TRUE (chooser.chooseBestDevice (io->getAudioDeviceManager()));

    auto* device = io->getAudioDeviceManager().getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 6);
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 4);

    const auto before = io->getMillisecondCounter();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    EXPECT_GT (io->getMillisecondCounter(), before + 100.0) << "the device's blocks reach the owner";

    // An empty chooser takes the default device.
    orva::AudioDeviceChooser empty;
    EXPECT_TRUE (empty.chooseBestDevice (io->getAudioDeviceManager()));
    EXPECT_NE (io->getAudioDeviceManager().getCurrentAudioDevice(), nullptr);

    io->getAudioDeviceManager().closeAudioDevice();
}
} // namespace
