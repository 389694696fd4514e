/*
 * Checks how the start-up language is chosen, as an index into the language table or -1 for none.
 * Locale variables become language codes, the codes are looked up in order, and the result is
 * combined with the language used by the installer. Tests that touch the environment go through a
 * fixture that empties the locale variables first, so the machine's own locale has no say.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/settings_ScopedEnvironment.h"
#include "userlanguage/tonvel_UserLanguage.h"

namespace
{
// The first code in the list that the table knows wins: "de-DE" is unknown, so { "de-DE", "fr" }
// gives 1. Codes are compared whole and with their case, and a region is not dropped here, which
// is why "EN" and "fr-FR" find nothing.
TEST (UserLanguage, MatchesTheFirstKnownCodeExactly)
{
    const struct
    {
        juce::StringArray codes;
        int expected;
    } cases[] = {
        { { "de-DE", "fr" }, 1 },
        { { "pt", "en-GB" }, 0 },
        { {}, -1 },
        { { "EN" }, -1 },
        { { "en" }, 0 }, { { "en-AU" }, 0 }, { { "en-CA" }, 0 }, { { "en-US" }, 0 },
        { { "fr-CH" }, 1 }, { { "fr-CA" }, 1 }, { { "fr-FR" }, -1 },
        { { "de" }, 2 }, { { "de-AT" }, 2 }, { { "de-CH" }, 2 },
        { { "es" }, 3 }, { { "es-ES" }, -1 },
        { { "ja" }, 4 }, { { "ja-JP", "ja" }, 4 },
        { { "", "es" }, 3 },
        { { "it", "nl", "sv" }, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tonvel::findLanguageForPreferredLanguages (c.codes), c.expected) << c.codes.joinIntoString (",");
}

// The encoding after the dot and the modifier after the "@" are cut off, and the bare language
// follows the full code, so that a region the table lacks can still match.
TEST (UserLanguage, LocaleNamesBecomeTableCodes)
{
    EXPECT_EQ (tonvel::languageCodesForLocale ("de_DE.UTF-8"), juce::StringArray ({ "de-DE", "de" }));
    EXPECT_EQ (tonvel::languageCodesForLocale ("fr_CA"), juce::StringArray ({ "fr-CA", "fr" }));
    EXPECT_EQ (tonvel::languageCodesForLocale ("ja"), juce::StringArray ({ "ja" }));
    EXPECT_EQ (tonvel::languageCodesForLocale ("ca_ES@valencia"), juce::StringArray ({ "ca-ES", "ca" }));
    EXPECT_EQ (tonvel::languageCodesForLocale ("C.UTF-8"), juce::StringArray ({ "C" }));
    EXPECT_TRUE (tonvel::languageCodesForLocale ("").isEmpty());
}

/** Sets the locale variables for one test and puts the old values back. */
class LocaleEnvironment : public testing::Test
{
protected:
    static constexpr const char* variables[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

    void SetUp() override
    {
        // Passing the variables through this object first lets the tests change them with plain
        // setenv and unsetenv afterwards.
        for (const char* name : variables)
            environment.set (name, nullptr);
    }

    static void set (const char* name, const char* value) { ::setenv (name, value, 1); }

    settingstest::ScopedEnvironment environment;
};

TEST_F (LocaleEnvironment, ReadsTheVariablesInPriorityOrder)
{
    set ("LANGUAGE", "pt_BR:es");
    set ("LC_ALL", "de_DE.UTF-8");
    set ("LC_MESSAGES", "fr_FR.UTF-8");
    set ("LANG", "en_US.UTF-8");
    EXPECT_EQ (tonvel::getPreferredLanguagesFromEnvironment(),
               juce::StringArray ({ "pt-BR", "pt", "es", "de-DE", "de", "fr-FR", "fr", "en-US" , "en" }));
    // "pt-BR" and "pt" are unknown, so "es", third in the list, decides; the German of LC_ALL
    // comes too late.
    EXPECT_EQ (tonvel::getCurrentUserLanguage(), 3);
}

TEST_F (LocaleEnvironment, UserLanguageFromTheLocale)
{
    const struct
    {
        const char* variable;
        const char* value;
        int expected;
    } cases[] = {
        { "LANG", "de_DE.UTF-8", 2 },
        { "LANG", "ja_JP.UTF-8", 4 },
        { "LANG", "C.UTF-8", -1 },
        { "LANG", "pt_PT.UTF-8", -1 },
        { "LC_MESSAGES", "fr_BE.UTF-8", 1 },
        { "LC_ALL", "en_GB.UTF-8", 0 },
        { "LANGUAGE", "it:es_MX", 3 },
    };

    for (const auto& c : cases)
    {
        // Keeps the rows independent of their order: a left-over LC_ALL would outrank a later
        // row's LANG.
        for (const char* name : variables)
            ::unsetenv (name);
        set (c.variable, c.value);
        // "de_DE.UTF-8" arrives at 2 by its second code, "de", as "de-DE" is not in the table.
        EXPECT_EQ (tonvel::getCurrentUserLanguage(), c.expected) << c.variable << "=" << c.value;
    }
}

TEST_F (LocaleEnvironment, NoLocaleGivesNoLanguage)
{
    EXPECT_TRUE (tonvel::getPreferredLanguagesFromEnvironment().isEmpty());
    EXPECT_EQ (tonvel::getCurrentUserLanguage(), -1);
}

TEST (UserLanguage, FirstStartLanguage)
{
    const struct
    {
        // Only a user value of -1 hands over to the installer's. Other values outside the table,
        // such as 7 or -2, give 0 straight away, even when the installer's is valid.
        int user, installer, expected;
    } cases[] = {
        { 2, 1, 2 }, { -1, 1, 1 }, { -1, -1, 0 }, { 4, -1, 4 }, { 7, 1, 0 }, { -1, 9, 0 }, { -2, 3, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tonvel::combinePreferredLanguages (c.user, c.installer), c.expected) << c.user << ", " << c.installer;
}

TEST_F (LocaleEnvironment, PreferredLanguageFollowsTheLocaleElseEnglish)
{
    set ("LANG", "es_ES.UTF-8");
    EXPECT_EQ (tonvel::getPreferredLanguage ("Kestrune", "Tarsk", "0.1.0"), 3);
    set ("LANG", "pt_BR.UTF-8");
    // Neither the locale nor an installer gives a language here, so the choice falls to index 0.
    EXPECT_EQ (tonvel::getPreferredLanguage ("Kestrune", "Tarsk", "0.1.0"), 0);
}

TEST (UserLanguage, NoInstallerLanguageHere)
{
    EXPECT_EQ (tonvel::getLanguageUsedDuringInstallationOf ("Kestrune", "Tarsk", "0.1.0"), -1);
}
} // namespace
