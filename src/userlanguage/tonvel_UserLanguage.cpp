/*
 * Turns the locale environment into an ordered list of language codes and takes the first one the
 * table knows as the interface language. Text flows one way, from variables to locale names to
 * codes to a table number, and -1 stands for "none" until combinePreferredLanguages turns it into
 * 0. Nothing is cached, so a later call reads the environment again.
 */
#include "userlanguage/tonvel_UserLanguage.h"

#include <cstdlib>
#include <cstring>

namespace tonvel
{
namespace
{
struct LanguageRow
{
    const char* code;
    int language;
};

// Searched in this order; the empty code stands for "none".
constexpr LanguageRow languageTable[] = {
    { "en", 0 }, { "en-AU", 0 }, { "en-CA", 0 }, { "en-GB", 0 }, { "en-US", 0 },
    { "fr", 1 }, { "fr-CH", 1 }, { "fr-CA", 1 },
    { "de", 2 }, { "de-AT", 2 }, { "de-CH", 2 },
    { "es", 3 },
    { "ja", 4 },
    { "", -1 },
};

// The match is exact, so "de-LU" finds no row; it is the bare "de" that languageCodesForLocale
// adds after it that gives 2.
int findLangFor (const char* code)
{
    for (const auto& row : languageTable)
        if (std::strcmp (row.code, code) == 0)
            return row.language;
    return -1;
}

juce::String environmentValue (const char* name)
{
    // getenv gives null for an unset variable, which becomes an empty string and later adds no
    // code.
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String (juce::CharPointer_UTF8 (value)) : juce::String();
}
} // namespace

int findLanguageForPreferredLanguages (const juce::StringArray& codes)
{
    for (const auto& code : codes)
    {
        const int language = findLangFor (code.toRawUTF8());
        if (language != -1)
            return language;
    }
    return -1;
}

juce::StringArray languageCodesForLocale (const juce::String& locale)
{
    // A cut whose mark is absent leaves the text whole, so "pt_BR@x" passes the first cut and
    // loses "@x" in the second.
    const auto name = locale.upToFirstOccurrenceOf (".", false, false)
                          .upToFirstOccurrenceOf ("@", false, false)
                          .trim()
                          .replaceCharacter ('_', '-');
    juce::StringArray codes;
    if (name.isEmpty())
        return codes;

    codes.add (name);
    if (name.containsChar ('-'))
        codes.add (name.upToFirstOccurrenceOf ("-", false, false));
    return codes;
}

juce::StringArray getPreferredLanguagesFromEnvironment()
{
    juce::StringArray locales;
    // LANGUAGE may hold several locales: "pt_BR:fr_CA" becomes two entries here and the codes
    // pt-BR, pt, fr-CA, fr below, of which fr-CA is the first in the table and gives 1.
    locales.addTokens (environmentValue ("LANGUAGE"), ":", {});
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        locales.add (environmentValue (variable));

    juce::StringArray codes;
    for (const auto& locale : locales)
        codes.addArray (languageCodesForLocale (locale));
    return codes;
}

int getCurrentUserLanguage()
{
    return findLanguageForPreferredLanguages (getPreferredLanguagesFromEnvironment());
}

int getLanguageUsedDuringInstallationOf (const juce::String&, const juce::String&, const juce::String&)
{
    return -1;
}

int combinePreferredLanguages (int userLanguage, int installerLanguage)
{
    // The range check comes after the choice: a user language of 7 with an installer language of 2
    // gives 0, not 2.
    const int language = userLanguage != -1 ? userLanguage : (installerLanguage != -1 ? installerLanguage : 0);
    return language >= 0 && language <= 4 ? language : 0;
}

int getPreferredLanguage (const juce::String& vendor, const juce::String& product, const juce::String& version)
{
    return combinePreferredLanguages (getCurrentUserLanguage(), getLanguageUsedDuringInstallationOf (vendor, product, version));
}
} // namespace tonvel
