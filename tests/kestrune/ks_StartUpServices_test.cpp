#include "kestrune/ks_StartUpServices.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

/** Sets environment variables for one test and puts them back afterwards. */
class Environment
{
public:
    ~Environment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second.has_value())
                ::setenv (it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv (it->first.c_str());
        }
    }

    void set (const char* name, const char* value)
    {
        const char* old = std::getenv (name);
        saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);

        if (value == nullptr)
            ::unsetenv (name);
        else
            ::setenv (name, value, 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

void speak (Environment& environment, const char* language)
{
    for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        environment.set (name, nullptr);

    environment.set ("LANGUAGE", language);
}

TEST (PreferredLanguage, TheUsersLanguageElseEnglish)
{
    struct Row
    {
        const char* language;
        int expected;
    };

    for (const auto& row : { Row { "fr", 1 }, Row { "de_DE.UTF-8", 2 }, Row { "ja", 4 }, Row { "pt", 0 }, Row { nullptr, 0 } })
    {
        SCOPED_TRACE (row.language != nullptr ? row.language : "(none)");
        Environment environment;
        speak (environment, row.language);
        EXPECT_EQ (kestrune::getPreferredLanguage ("Kestrune", "Tarsk"), row.expected);
    }
}

// The global services start once per process: one test runs the whole first start.
TEST (StartUpServices, AFirstRunChoosesTheLanguageAndTheSettingsAreWrittenAtShutdown)
{
    fixtures::TemporaryFolder home { "startup" };
    Environment environment;
    environment.set ("XDG_CONFIG_HOME", home.getFolder().getFullPathName().toRawUTF8());
    speak (environment, "es");

    const auto file = home.getChildFile ("Kestrune/Tarsk/Tarsk.settings");

    {
        kestrune::StartUpServices services ("Tarsk", "Kestrune");
        auto& settings = services.getSettingsFile();
        EXPECT_FALSE (services.loadedSettingsFile());
        EXPECT_EQ (settings.getFile(), file);
        EXPECT_EQ (orva::getSettingsManager(), &settings);
        EXPECT_TRUE (settings.hasAudioSettings());
        EXPECT_TRUE (settings.hasKeyboardSettings());
        ASSERT_NE (settings.getRecentSessionsSettings(), nullptr);
        EXPECT_NE (orva::AudioIO::getInstance(), nullptr);
        EXPECT_EQ (rec::RecorderThread::getDefaultOutputPath(),
                   juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Tarsk"));

        EXPECT_EQ (settings.getValueOf (Id::language).asInt(), 3);
        EXPECT_EQ (settings.getValueOf (Id::beatSyncMode).asInt(), 2);
        EXPECT_EQ (settings.getValueOf (Id::routingMode).asInt(), 0);
        EXPECT_TRUE (settings.hasPendingCopy());
        EXPECT_FALSE (file.existsAsFile());
    }

    // Quit before the copy delay: written all the same.
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("name=\"Language\" val=\"3\"")) << text;
    EXPECT_TRUE (text.contains ("recentSessions"));
    EXPECT_EQ (orva::getCommandManager(), nullptr);
}
} // namespace
