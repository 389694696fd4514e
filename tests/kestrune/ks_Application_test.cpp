#include "kestrune/ks_Application.h"

#include "orva/engine/main/orva_AudioDeviceChooser.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "support/settings_ScopedEnvironment.h"
#include "userlanguage/tonvel_UserLanguage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

class ApplicationEnvironment : public testing::Environment
{
public:
    // An application object belongs to a program the framework runs; the tests make theirs directly.
    void SetUp() override
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }

    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new ApplicationEnvironment);

TEST (Options, OnlyTheWholeOptionFollowedByANumberSetsTheAllocationBreak)
{
    struct Row
    {
        juce::StringArray arguments;
        int expected;
    };

    const Row rows[] = {
        { { "--alloc-break=", "1234" }, 1234 },
        { { "--alloc-break=", "77" }, 77 },
        { { "--alloc-break=", "abc" }, 0 },
        { { "--alloc-break=1234" }, 0 },
        { { "x", "--alloc-break=" }, 0 },
        { { "--alloc-break=", "5", "--alloc-break=", "9" }, 5 },
        { {}, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.arguments.joinIntoString (" "));
        kestrune::Options options;
        options.parse (row.arguments);
        EXPECT_EQ (options.allocBreak, row.expected);
    }
}

TEST (Application, UnhandledExceptionsAndBuildNames)
{
    EXPECT_EQ (kestrune::describeUnhandledException (nullptr, "x", 42), "x:42:unknown exception");
    const std::runtime_error error ("disk full");
    EXPECT_EQ (kestrune::describeUnhandledException (&error, "a.cpp", 7), "a.cpp:7:disk full");

    EXPECT_EQ (kestrune::getBuildName(), "Release");
    EXPECT_FALSE (kestrune::buildHasDebugInfo());
    const char* names[] = { "Debug", "Release", "MinSizeRel", "RelWithDebInfo" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (kestrune::getBuildTypeOf (names[i]), i);
    EXPECT_EQ (kestrune::getBuildTypeOf ("release"), -1);
}

TEST (Application, TheProductPrefersTheMakersInterfacesWithFourInputsAndSixOutputs)
{
    orva::AudioDeviceChooser chooser;
    kestrune::TarskApplication ("Tarsk", "Kestrune").configureAudioDeviceChooser (chooser);

    const auto& devices = chooser.getPreferredDevices();
    ASSERT_EQ (devices.size(), 3u);
    EXPECT_EQ (devices[0].getDeviceType(), "ASIO");
    EXPECT_EQ (devices[0].getDeviceName(), "KESTRUNE Q80MK2 ASIO");
    EXPECT_EQ (devices[2].getDeviceType(), "DirectSound");
    EXPECT_EQ (devices[2].getPreferredBlockSize(), 2048);
    for (const auto& device : devices)
    {
        EXPECT_EQ (device.getPreferredSampleRate(), 44100.0);
        EXPECT_EQ (device.getOutputChannels().toInteger(), 0x3F);
        EXPECT_EQ (device.getInputChannels().toInteger(), 0xF);
    }

    // None of these types exists here: the chooser falls back on the default device.
    for (const auto& device : devices)
        EXPECT_FALSE (device.isDeviceAvailable());
}

TEST (Application, ThePreferredLanguageIsTheUsersElseEnglish)
{
    for (const auto& [language, expected] : { std::pair { "fr", 1 }, { "de_DE.UTF-8", 2 }, { "ja", 4 }, { "pt", 0 } })
    {
        SCOPED_TRACE (language);
        settingstest::ScopedEnvironment environment;
        for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
            environment.set (name, nullptr);
        environment.set ("LANGUAGE", language);
        kestrune::TarskApplication application ("Tarsk", "Kestrune");
        EXPECT_EQ (application.getPreferredLanguage(), expected);
    }
}
} // namespace
