/*
 * Turns a change of the language setting into installed translations: settingChanged checks the
 * value, loadLocalisation picks a built-in table, hands it to JUCE and then calls the listeners.
 * Localised objects enter that listener list in their constructor and leave it in their
 * destructor. The list holds plain pointers, so any other listener has to be removed before it is
 * deleted.
 */
#include "orva/utility/orva_Localisation.h"

#include "OrvaResources.h"
#include "orva/utility/orva_StringTools.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
JUCE_IMPLEMENT_SINGLETON (Localisation)

namespace
{
struct LanguageTable
{
    const char* data;
    int size;
};

LanguageTable getLanguageTable (int language)
{
    switch (language)
    {
        case Localisation::french:   return { OrvaResources::french_lang, OrvaResources::french_langSize };
        case Localisation::german:   return { OrvaResources::german_lang, OrvaResources::german_langSize };
        case Localisation::spanish:  return { OrvaResources::spanish_lang, OrvaResources::spanish_langSize };
        case Localisation::japanese: return { OrvaResources::japanese_lang, OrvaResources::japanese_langSize };
        // The null data makes loadLocalisation leave the installed translations in place, as for
        // noLanguage.
        default:                     return { nullptr, 0 };
    }
}
} // namespace

Localisation::Localisation (SettingsManager* manager)
    : settingsManager (manager != nullptr ? manager : getSettingsManager())
{
    if (auto* settings = settingsManager.get())
        settings->addListener (this);
}

Localisation::~Localisation()
{
    if (auto* settings = settingsManager.get())
        settings->removeListener (this);
    // From here on getInstanceWithoutCreating returns null, which ~Localised relies on when it
    // outlives this object.
    clearSingletonInstance();
}

const juce::StringArray& Localisation::getAvailableLocalisations()
{
    static const juce::StringArray names = [] {
        juce::StringArray lines;
        readUTF8StringArray (OrvaResources::langs_txt, OrvaResources::langs_txtSize, lines);
        return lines;
    }();
    return names;
}

juce::String Localisation::getLanguageName (int language)
{
    return getAvailableLocalisations()[language];
}

void Localisation::addListener (LocalisationListener* listener)
{
    listeners.insertIfNotContained (listener);
}

void Localisation::removeListener (LocalisationListener* listener)
{
    listeners.removeIfContained (listener);
}

void Localisation::notifyListeners()
{
    // The size is read again on each pass, so the index stays in range when a callback removes a
    // listener.
    for (int i = 0; i < listeners.size(); ++i)
        listeners[i]->localisationChanged();
}

void Localisation::loadLocalisation (int language)
{
    if (language == currentLanguage)
        return;

    // Set before the listeners run, so they read the new language; a value such as 7 is stored as
    // noLanguage.
    currentLanguage = (language >= english && language <= japanese) ? static_cast<Language> (language) : noLanguage;

    if (language == english)
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
    else if (const auto table = getLanguageTable (language); table.data != nullptr)
    {
        // Case-sensitive: a text is translated only when it matches an entry exactly.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (readUTF8String (table.data, table.size), false));
    }

    notifyListeners();
}

void Localisation::settingChanged (const SettingsManager* manager, int settingId)
{
    if (settingId != languageSettingId || manager == nullptr)
        return;

    const auto& value = manager->getValueOf (settingId);
    if (! value.isInt())
        return;

    const int language = value.asInt();
    // Both ends pass: 0 to 5 go on, while -1 and 6 are dropped and no listener is called.
    if (language >= english && language <= noLanguage)
        loadLocalisation (language);
}

Localised::Localised()
{
    Localisation::getInstance()->addListener (this);
}

Localised::~Localised()
{
    // Creating the singleton here could bring it back during shutdown, so an absent one is left
    // absent.
    if (auto* localisation = Localisation::getInstanceWithoutCreating())
        localisation->removeListener (this);
}
} // namespace orva
