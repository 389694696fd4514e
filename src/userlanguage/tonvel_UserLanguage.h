#pragma once

#include <juce_core/juce_core.h>

namespace tonvel
{
/** The interface language (0 English, 1 French, 2 German, 3 Spanish, 4 Japanese) of the
    user's first preferred language that the program speaks, or -1 when none is.

    On Linux the preferred languages come from the locale environment: the entries of
    LANGUAGE, then LC_ALL, LC_MESSAGES and LANG.
*/
int getCurrentUserLanguage();

/** The language chosen in the product's installer; -1 here, where there is no installer. */
int getLanguageUsedDuringInstallationOf (const juce::String& vendor, const juce::String& product,
                                         const juce::String& version);

/** The interface language for a first start: the user's language when there is one, else
    the installer's, else English; anything outside 0 to 4 becomes English. */
int combinePreferredLanguages (int userLanguage, int installerLanguage);

/** combinePreferredLanguages of getCurrentUserLanguage and the product's installer language. */
int getPreferredLanguage (const juce::String& vendor, const juce::String& product, const juce::String& version);

/** The language of the first code of the list that is in the language table (exact,
    case-sensitive match of the whole code), or -1. */
int findLanguageForPreferredLanguages (const juce::StringArray& codes);

/** The preferred-language codes of the locale environment, in order, each locale turned
    into the table's form: "de_DE.UTF-8" gives "de-DE" then "de". */
juce::StringArray getPreferredLanguagesFromEnvironment();

/** One locale name in the table's form: codeset and modifier dropped, "_" made "-", and
    the bare language after a language with a region ("pt_BR@x" gives "pt-BR", "pt"). */
juce::StringArray languageCodesForLocale (const juce::String& locale);
} // namespace tonvel
