/*
 * Checks the choice of language from the environment and a complete first start of the global
 * services, from no settings file to one written at shutdown. Both tests use speak to set the
 * user's language. The start-up test points the configuration folder at a temporary one before it
 * makes the services, reads the settings while they live, and looks at the file only after their
 * scope has ended.
 */
#include "kestrune/ks_StartUpServices.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/utility/orva_RefreshManager.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/settings_ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

using settingstest::ScopedEnvironment;

// The three locale variables are set to null first, so that the machine's own locale can't decide
// the result and LANGUAGE alone does. A null language leaves the user with no preference.
void speak (ScopedEnvironment& environment, const char* language)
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

    // The number is the language's index in the program. An unsupported language and no language
    // at all both end at 0, English.
    for (const auto& row : { Row { "fr", 1 }, Row { "de_DE.UTF-8", 2 }, Row { "ja", 4 }, Row { "pt", 0 }, Row { nullptr, 0 } })
    {
        SCOPED_TRACE (row.language != nullptr ? row.language : "(none)");
        ScopedEnvironment environment;
        speak (environment, row.language);
        EXPECT_EQ (kestrune::getPreferredLanguage ("Kestrune", "Tarsk"), row.expected);
    }
}

// The global services start once per process: one test runs the whole first start.
TEST (StartUpServices, AFirstRunChoosesTheLanguageAndTheSettingsAreWrittenAtShutdown)
{
    fixtures::TemporaryFolder home { "startup" };
    ScopedEnvironment environment;
    environment.set ("XDG_CONFIG_HOME", home.getFolder().getFullPathName().toRawUTF8());
    speak (environment, "es");

    const auto file = home.getChildFile ("Kestrune/Tarsk/Tarsk.settings");

    {
        // Made only after the environment is ready, since the language and the file's place are
        // taken from it at start-up. The end of this scope is the shutdown that writes the file.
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

        // The index for "es": with no file to load, the language comes from the environment.
        EXPECT_EQ (settings.getValueOf (Id::language).asInt(), 3);
        EXPECT_EQ (settings.getValueOf (Id::beatSyncMode).asInt(), 2);
        EXPECT_EQ (settings.getValueOf (Id::routingMode).asInt(), 0);
        // The chosen values are waiting to be copied to the file, which doesn't exist yet. That
        // makes its presence after the scope the work of the shutdown.
        EXPECT_TRUE (settings.hasPendingCopy());
        EXPECT_FALSE (file.existsAsFile());

        settings.setValueOf (Id::refreshRate, 60.0, true);
        EXPECT_EQ (orva::RefreshManager::getInstance()->getTargetFPS(), 60.0f) << "the frame scheduler follows the setting";
    }

    // Quit before the copy delay: written all the same.
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The same 3 that was read from memory above, now in the file.
    EXPECT_TRUE (text.contains ("name=\"Language\" val=\"3\"")) << text;
    EXPECT_TRUE (text.contains ("recentSessions"));
    EXPECT_EQ (orva::getCommandManager(), nullptr);
}
} // namespace
