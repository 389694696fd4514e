#pragma once

#include <juce_events/juce_events.h>

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_VectorSet.h"

namespace orva
{
class LocalisationListener
{
public:
    virtual ~LocalisationListener() = default;

    /** The user-interface language changed: set the visible texts again. */
    virtual void localisationChanged() = 0;
};

/** The user-interface language. It follows the setting "Language" (id 30): a change installs
    that language's built-in table as the framework's translations and tells every listener.
    Message thread only. */
class Localisation : public SettingsListener, public juce::DeletedAtShutdown
{
public:
    enum Language
    {
        english = 0,
        french = 1,
        german = 2,
        spanish = 3,
        japanese = 4,
        noLanguage = 5 // nothing installed yet
    };

    /** Follows the given manager, or the process's one when none is given. Registering runs
        settingChanged for every setting, so the stored language is installed at once. */
    explicit Localisation (SettingsManager* manager = nullptr);

    /** Leaves the manager's listeners when the manager still exists. The installed
        translations stay installed. */
    ~Localisation() override;

    JUCE_DECLARE_SINGLETON (Localisation, false)

    Language getCurrentLocalisation() const noexcept { return currentLanguage; }

    /** The five language names, each in its own language, in Language order. */
    static const juce::StringArray& getAvailableLocalisations();
    /** The name of a language; empty out of range. */
    static juce::String getLanguageName (int language);

    void addListener (LocalisationListener* listener);
    void removeListener (LocalisationListener* listener);
    void notifyListeners();

    /** Installs the language (English: no translations; noLanguage: the previous ones stay)
        and tells the listeners; the language in use already changes nothing. */
    void loadLocalisation (int language);

    void settingChanged (const SettingsManager* manager, int settingId) override;

    static constexpr int languageSettingId = 30;

private:
    // The settings manager is the application's and may be deleted first at shutdown.
    juce::WeakReference<SettingsManager> settingsManager;
    VectorSet<LocalisationListener*> listeners;
    Language currentLanguage = noLanguage;

    JUCE_DECLARE_NON_COPYABLE (Localisation)
};

/** Mix-in of the objects that show texts: registered with the localisation while alive. */
class Localised : public LocalisationListener
{
public:
    Localised();
    ~Localised() override;
};
} // namespace orva
