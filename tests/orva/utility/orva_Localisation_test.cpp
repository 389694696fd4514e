/*
 * Tests the embedded translation tables and the class that makes one of them current. The
 * parameterised half reads each table's raw bytes, checks encoding, line ends and layout, then
 * parses it with juce::LocalisedStrings and compares its sources with the French ones. The other
 * half changes the language through a settings manager or directly and watches two results: how
 * often listeners are called and what translate returns. JUCE keeps the current mappings
 * process-wide, so the fixture clears them after each of its tests.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "OrvaResources.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_Localisation.h"
#include "orva/utility/orva_StringTools.h"

namespace
{
using namespace orva;

struct Table
{
    const char* name;
    const char* data;
    int size;
    const char* language;
    const char* countries;
};

// The first entry is the reference for HoldsTheSameSourcesAsTheFrenchTable, so French has to stay
// at index 0.
const Table tables[] = {
    { "french", OrvaResources::french_lang, OrvaResources::french_langSize, "French", "fr be mc ch lu" },
    { "german", OrvaResources::german_lang, OrvaResources::german_langSize, "German", "fr be mc ch lu" },
    { "spanish", OrvaResources::spanish_lang, OrvaResources::spanish_langSize, "Spanish", "sp" },
    { "japanese", OrvaResources::japanese_lang, OrvaResources::japanese_langSize, "Japanese", "jp" },
};

// The lookup uses whichever mappings are current at the moment of the call, and a text without a
// mapping comes back unchanged. The source is decoded as UTF-8 explicitly because juce::String
// expects plain ASCII from a bare char pointer.
juce::String translate (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (juce::String (juce::CharPointer_UTF8 (text)));
}

/** The lines of a table, each ended by CR LF (the last one too). */
juce::StringArray crlfLinesOf (const Table& table)
{
    // Skips the three bytes of the UTF-8 mark, so the table must hold at least that many. The end
    // pointer bounds the text, and no terminating null is needed.
    const juce::String text (juce::CharPointer_UTF8 (table.data + 3), juce::CharPointer_UTF8 (table.data + table.size));
    juce::StringArray lines;
    // Stops once start reaches the end of the text, so the final CR LF adds no empty line:
    // "a\r\nb\r\n" gives "a" and "b". Blank lines in the middle are kept as empty strings.
    for (int start = 0; start < text.length();)
    {
        const int end = text.indexOf (start, "\r\n");
        if (end < 0)
        {
            lines.add (text.substring (start));
            break;
        }
        lines.add (text.substring (start, end));
        start = end + 2;
    }
    return lines;
}

// Collects the left-hand texts in file order. For "File" = "Fichier", cutting at the first
// quote-equals-quote separator leaves "File with its opening quote, which substring (1) then
// drops.
juce::StringArray sourcesOf (const Table& table)
{
    juce::StringArray sources;
    for (const auto& line : crlfLinesOf (table))
        if (line.startsWithChar ('"'))
            sources.add (line.upToFirstOccurrenceOf ("\" = \"", false, false).substring (1));
    return sources;
}

// ---------------------------------------------------------------------------------------
class LanguageFile : public testing::TestWithParam<Table>
{
};

TEST_P (LanguageFile, IsUTF8WithMarkAndCRLFLines)
{
    const auto& table = GetParam();
    // Fatal, because the checks below read the first three bytes and the last two without testing
    // the size again.
    ASSERT_GT (table.size, 3);
    EXPECT_EQ (std::string (table.data, 3), "\xef\xbb\xbf");
    EXPECT_EQ (std::string (table.data + table.size - 2, 2), "\r\n");

    // Each CR must be followed by LF and each LF preceded by CR. The index tests come first in
    // both conditions, so a neighbour outside the table is not read.
    for (int i = 0; i < table.size; ++i)
    {
        if (table.data[i] == '\n')
            ASSERT_TRUE (i > 0 && table.data[i - 1] == '\r') << "bare line feed at byte " << i;
        if (table.data[i] == '\r')
            ASSERT_TRUE (i + 1 < table.size && table.data[i + 1] == '\n') << "bare carriage return at byte " << i;
    }
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (table.data, table.size));
}

TEST_P (LanguageFile, HasTheLayoutOfATranslationTable)
{
    const auto& table = GetParam();
    const auto lines = crlfLinesOf (table);
    ASSERT_GT (lines.size(), 6);
    EXPECT_EQ (lines[0], "@code");
    EXPECT_EQ (lines[lines.size() - 1], "@endcode");
    EXPECT_EQ (lines[1], "#### Don't modify this ! ####");
    EXPECT_EQ (lines[2], "    language: " + juce::String (table.language));
    EXPECT_EQ (lines[3], "    countries: " + juce::String (table.countries));
    EXPECT_EQ (lines[4], "#############################");

    int groups = 0, entries = 0;
    // Runs from the first line after the header to the one before @endcode. Blank lines and group
    // headings are passed over, and anything else must be a well-formed entry.
    for (int i = 5; i < lines.size() - 1; ++i)
    {
        const auto& line = lines[i];
        if (line.isEmpty())
            continue;
        if (line.startsWith ("# group: "))
        {
            ++groups;
            continue;
        }
        ++entries;
        // "source" = "translation", both non-empty, nothing after the closing quote.
        ASSERT_TRUE (line.startsWithChar ('"') && line.endsWithChar ('"')) << line;
        ASSERT_TRUE (line.contains ("\" = \"")) << line;
        const auto source = line.upToFirstOccurrenceOf ("\" = \"", false, false).substring (1);
        const auto translation = line.fromFirstOccurrenceOf ("\" = \"", false, false).dropLastCharacters (1);
        EXPECT_TRUE (source.isNotEmpty() && translation.isNotEmpty()) << line;
        // The line was split at its first separator, so a second separator or a stray quote would
        // end up in the translation and be caught here.
        EXPECT_FALSE (translation.containsChar ('"')) << line;
    }
    EXPECT_GE (groups, 5);
    EXPECT_GT (entries, 150);

    // Every entry reaches the framework's table.
    juce::LocalisedStrings strings (readUTF8String (table.data, table.size), false);
    EXPECT_EQ (strings.getLanguageName(), table.language);
    EXPECT_EQ (strings.getCountryCodes().joinIntoString (" "), table.countries);
    // The framework keeps one mapping per source, so equal counts also show that no source text
    // occurs twice in the table.
    EXPECT_EQ (strings.getMappings().size(), entries);
}

// The string arrays are compared element by element, so the order of the entries counts as well as
// their texts. The French table is compared with itself.
TEST_P (LanguageFile, HoldsTheSameSourcesAsTheFrenchTable)
{
    EXPECT_EQ (sourcesOf (GetParam()), sourcesOf (tables[0]));
}

// The name becomes the suffix of each test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P (Tables, LanguageFile, testing::ValuesIn (tables),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Localisation, LanguageNames)
{
    EXPECT_EQ (OrvaResources::langs_txtSize, 45);
    const auto& names = Localisation::getAvailableLocalisations();
    ASSERT_EQ (names.size(), 5);
    EXPECT_EQ (names[0], "English");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "a" of "ais" would be read as part of \xa7.
    EXPECT_EQ (names[1], juce::String (juce::CharPointer_UTF8 ("Fran\xc3\xa7" "ais")));
    EXPECT_EQ (Localisation::getLanguageName (2), "Deutsch");
    EXPECT_EQ (names[3], juce::String (juce::CharPointer_UTF8 ("Espa\xc3\xb1ol")));
    EXPECT_EQ (names[4], juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")));
    // The five names have indices 0 to 4, and an index on either side of them gives an empty
    // string instead of failing.
    EXPECT_EQ (Localisation::getLanguageName (5), "");
    EXPECT_EQ (Localisation::getLanguageName (-1), "");
}

// ---------------------------------------------------------------------------------------
struct CountingListener : LocalisationListener
{
    void localisationChanged() override { ++calls; }
    int calls = 0;
};

class LocalisationTest : public testing::Test
{
protected:
    // The settings are registered before the Localisation is made, so the language setting exists
    // when the constructor runs. The listener joins afterwards and so counts only later changes.
    void SetUp() override
    {
        settings.registerSettings (table);
        localisation = std::make_unique<Localisation> (&settings);
        localisation->addListener (&listener);
    }

    // The listener leaves while the Localisation still exists. Clearing the mappings last keeps
    // one test's language from reaching the next, since they outlive the object that installed
    // them.
    void TearDown() override
    {
        localisation->removeListener (&listener);
        localisation.reset();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    void setLanguage (int language) { settings.setValueOf (Localisation::languageSettingId, language, true); }

    SettingsManager settings;
    KestruneSettingsProvider table { juce::Rectangle<int> (0, 0, 1440, 900) };
    std::unique_ptr<Localisation> localisation;
    CountingListener listener;
};

// With no language chosen yet the result is English, whose texts are the sources themselves. The
// one listener on the manager is the Localisation, which registers itself.
TEST_F (LocalisationTest, InstallsTheStoredLanguageWhenMade)
{
    EXPECT_EQ (localisation->getCurrentLocalisation(), Localisation::english);
    EXPECT_EQ (translate ("File"), "File");
    EXPECT_EQ (settings.getNumListeners(), 1);
}

// Each case differs from the language before it, starting from English, so every step is a real
// change and must notify exactly once. English comes last to show that the translated texts go
// away again.
TEST_F (LocalisationTest, FollowsTheLanguageSetting)
{
    const struct
    {
        int language;
        const char* file;
        const char* cancel;
    } cases[] = {
        { Localisation::french, "Fichier", "Annuler" },
        { Localisation::german, "Datei", "Abbrechen" },
        { Localisation::spanish, "Archivo", "Cancelar" },
        { Localisation::japanese, "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab" },
        { Localisation::english, "File", "Cancel" },
    };

    for (const auto& c : cases)
    {
        const int before = listener.calls;
        setLanguage (c.language);
        EXPECT_EQ (listener.calls, before + 1) << c.language;
        EXPECT_EQ (localisation->getCurrentLocalisation(), c.language);
        EXPECT_EQ (translate ("File"), juce::String (juce::CharPointer_UTF8 (c.file))) << c.language;
        EXPECT_EQ (translate ("Cancel"), juce::String (juce::CharPointer_UTF8 (c.cancel))) << c.language;
        // A text missing from the table falls back to its source in every language.
        EXPECT_EQ (translate ("Not a text of the program"), "Not a text of the program");
    }
}

TEST_F (LocalisationTest, LookupIsExactAndCaseSensitive)
{
    setLanguage (Localisation::german);
    EXPECT_EQ (translate ("Save"), "Speichern");
    EXPECT_EQ (translate ("save"), "save");
    EXPECT_EQ (translate ("Save "), "Save ");
    EXPECT_EQ (translate ("Quit TARSK ?"), "TARSK beenden?");
}

// Calls loadLocalisation directly, so it is the Localisation itself that must notice that the
// language is already in use, whatever the settings manager does with equal values.
TEST_F (LocalisationTest, TheLanguageInUseChangesNothing)
{
    setLanguage (Localisation::french);
    const int before = listener.calls;
    localisation->loadLocalisation (Localisation::french);
    EXPECT_EQ (listener.calls, before);
}

// Choosing no language changes the current value and notifies, but leaves the Spanish mappings
// installed, so the current language and the texts shown can differ.
TEST_F (LocalisationTest, NoLanguageTellsEveryoneAndKeepsTheTranslations)
{
    setLanguage (Localisation::spanish);
    const int before = listener.calls;
    setLanguage (Localisation::noLanguage);
    EXPECT_EQ (listener.calls, before + 1);
    EXPECT_EQ (localisation->getCurrentLocalisation(), Localisation::noLanguage);
    EXPECT_EQ (translate ("File"), "Archivo");
}

// Both numbers outside the range and a value of another type, the string "2", must leave the
// language and the listener count as they were.
TEST_F (LocalisationTest, ValuesOutOfRangeAreIgnored)
{
    setLanguage (Localisation::german);
    const int before = listener.calls;
    for (int value : { 6, -1, 100 })
        setLanguage (value);
    settings.setValueOf (Localisation::languageSettingId, juce::String ("2"), true);
    EXPECT_EQ (listener.calls, before);
    EXPECT_EQ (localisation->getCurrentLocalisation(), Localisation::german);
}

// Adding a listener twice registers it once, so one removal is enough to silence it.
TEST_F (LocalisationTest, ListenersAreCalledOnceEachWhateverTheirRegistrations)
{
    CountingListener other;
    localisation->addListener (&other);
    localisation->addListener (&other);
    localisation->notifyListeners();
    EXPECT_EQ (other.calls, 1);
    localisation->removeListener (&other);
    localisation->notifyListeners();
    EXPECT_EQ (other.calls, 1);
}

// Deletes the two objects in the reverse of the usual order. Nothing is asserted after the manager
// is gone: an access to it would show as a crash or a sanitizer report.
TEST (Localisation, OutlivingItsSettingsManagerIsSafe)
{
    auto settings = std::make_unique<SettingsManager>();
    KestruneSettingsProvider table (juce::Rectangle<int> (0, 0, 800, 600));
    settings->registerSettings (table);

    auto localisation = std::make_unique<Localisation> (settings.get());
    settings->setValueOf (Localisation::languageSettingId, Localisation::french, true);
    EXPECT_EQ (localisation->getCurrentLocalisation(), Localisation::french);

    // At shutdown the application deletes its settings file before the framework deletes
    // the localisation; the localisation must not touch the deleted manager.
    settings.reset();
    localisation.reset();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// The counterpart with the manager still alive: here the destructor has to take its registration
// back, or the manager would keep a dangling listener.
TEST (Localisation, LeavesALiveManagersListeners)
{
    SettingsManager settings;
    auto localisation = std::make_unique<Localisation> (&settings);
    EXPECT_EQ (settings.getNumListeners(), 1);
    localisation.reset();
    EXPECT_EQ (settings.getNumListeners(), 0);
}

// ---------------------------------------------------------------------------------------
/** A label that shows a translated text, as the program's panels do. */
struct TranslatedLabel : juce::Label, Localised
{
    // The Localised base is constructed before this body runs, so the label is already registered
    // when it builds its text. The text is set directly and not through localisationChanged, which
    // leaves changes at 0.
    explicit TranslatedLabel (const char* source) : source (source) { setText (TRANS (source), juce::dontSendNotification); }
    void localisationChanged() override
    {
        ++changes;
        setText (TRANS (source), juce::dontSendNotification);
    }

    // Holds the pointer without copying the text, so the source must outlive the label. The tests
    // pass string literals.
    const char* source;
    int changes = 0;
};

// Follows one label through its life: its text is French when it is made, becomes German through
// one callback, and the label leaves the singleton when its scope ends.
TEST (Localised, RegistersWithTheSingletonWhileAlive)
{
    auto* localisation = Localisation::getInstance();
    ASSERT_NE (localisation, nullptr);
    EXPECT_EQ (Localisation::getInstance(), localisation);

    localisation->loadLocalisation (Localisation::french);
    {
        TranslatedLabel late ("Preferences");
        EXPECT_EQ (late.getText(), juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa9" "f\xc3\xa9rences")))
            << "made after the change, it translates when it builds its text";
        EXPECT_EQ (late.changes, 0);

        localisation->loadLocalisation (Localisation::german);
        EXPECT_EQ (late.changes, 1);
        EXPECT_EQ (late.getText(), "Einstellungen");
    }

    localisation->loadLocalisation (Localisation::english); // the label is gone and is not called
    // After deletion the pointer held in localisation is dangling, so the rest of the test asks
    // the class for its instance.
    Localisation::deleteInstance();
    EXPECT_EQ (Localisation::getInstanceWithoutCreating(), nullptr);

    TranslatedLabel afterwards ("File");
    EXPECT_NE (Localisation::getInstanceWithoutCreating(), nullptr) << "the first Localised object makes the singleton";
    EXPECT_EQ (afterwards.getText(), "File");
}
} // namespace
