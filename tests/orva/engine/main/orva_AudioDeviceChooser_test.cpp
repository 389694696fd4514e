// The first run's device choice on a dummy JACK server of 6 playback and 4 capture ports,
// and a device chosen after failed opens (the owner's own first one among them) still
// driving the owner.

#include "orva/engine/main/orva_AudioDeviceChooser.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/settings_ScopedEnvironment.h"

#include <gtest/gtest.h>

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

/** Made while ALSA lists one device only, of a card that is not there: the owner's first
    open of the default device fails, wherever the test runs. ALSA reads its
    configuration again once the variable is gone. */
orva::AudioIO* makeOwnerWhoseFirstOpenFails()
{
    const juce::TemporaryFile config (".conf");
    config.getFile().replaceWithText ("pcm.tarsk_missing {\n"
                                      "    type hw\n"
                                      "    card 97\n"
                                      "    hint { show on description \"A card that is not there\" }\n"
                                      "}\n");
    const settingstest::ScopedEnvironment alsa ("ALSA_CONFIG_PATH", config.getFile().getFullPathName().toRawUTF8());
    return orva::AudioIO::getInstance();
}

TEST (AudioDeviceChooser, OpensTheFirstPreferredDeviceThatIsThereWithFourInputsAndSixOutputs)
{
    auto* io = makeOwnerWhoseFirstOpenFails();
    ASSERT_NE (io, nullptr);
    ASSERT_TRUE (io->getDeviceOpenError().isNotEmpty()) << "the owner opened a device at its start";
    EXPECT_EQ (io->getAudioDeviceManager().getCurrentAudioDevice(), nullptr);

    orvatest::JackDummyServer server (44100.0, 512, 6, 4);
    ASSERT_TRUE (server.isRunning()) << "JACK's dummy server is needed for this test: " << server.getError();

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
        EXPECT_EQ (fullLayout (row.type, row.name).isDeviceAvailable(), row.available);
    }

    // A failed open of a chosen device too: the owner must still hear the one chosen next.
    EXPECT_FALSE (fullLayout ("JACK", "no such device").selectDevice());

    orva::AudioDeviceChooser chooser;
    chooser.addPreferredDevice (fullLayout ("CoreAudio", "Q80DJ")).addPreferredDevice (fullLayout ("JACK", "system"));
    ASSERT_TRUE (chooser.chooseBestDevice (io->getAudioDeviceManager()));

    auto* device = io->getAudioDeviceManager().getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_TRUE (orvatest::waitForActiveChannels (*device, 6, 4))
        << device->getActiveOutputChannels().countNumberOfSetBits() << " outputs and "
        << device->getActiveInputChannels().countNumberOfSetBits() << " inputs active, not 6 and 4, within 10 s";

    // Ten blocks of the device reach the owner; the deadline only a hang misses.
    const auto target = io->getMillisecondCounter() + 10 * 512 * 1000.0 / 44100.0 - 1e-6;
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return io->getMillisecondCounter() >= target; }))
        << "the device's blocks reach the owner";

    // An empty chooser takes the default device.
    orva::AudioDeviceChooser empty;
    EXPECT_TRUE (empty.chooseBestDevice (io->getAudioDeviceManager()));
    EXPECT_NE (io->getAudioDeviceManager().getCurrentAudioDevice(), nullptr);

    io->getAudioDeviceManager().closeAudioDevice();
}
} // namespace
