// The first run's device choice with no device anywhere: no sound card, and JACK asked
// for a server under a name nothing runs as. It answers what happened: nothing opened.
// (The choice on a running JACK server is in orva_AudioDeviceChooser_test.)

#include "orva/engine/main/orva_AudioDeviceChooser.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace
{
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Before the owner is made, so its first look finds no server either.
        setenv ("JACK_DEFAULT_SERVER", ("tarsk-no-server-" + juce::String (getpid())).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new Environment);

TEST (AudioDeviceChooser, WithNoDeviceAnywhereItAnswersFalseAndOpensNothing)
{
    if (juce::File ("/proc/asound/cards").loadFileAsString().contains ("]"))
        GTEST_SKIP() << "this machine has a sound card";

    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    ASSERT_EQ (io->getAudioDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (io->getDeviceOpenError().isEmpty()) << "the framework reports nothing when it finds no device";

    orva::AudioDeviceChoice jack ("JACK", "system", 44100.0, 512);
    orva::AudioDeviceChooser preferring;
    preferring.addPreferredDevice (jack);
    EXPECT_FALSE (preferring.chooseBestDevice (io->getAudioDeviceManager())) << "a preferred device that is not there, then none";
    EXPECT_FALSE (orva::AudioDeviceChooser().chooseBestDevice (io->getAudioDeviceManager())) << "no default device either";
    EXPECT_FALSE (io->selectDefaultDevice());
    EXPECT_EQ (io->getAudioDeviceManager().getCurrentAudioDevice(), nullptr);
}
} // namespace
