/*
 * Brings up the program's global services in the constructor and takes them down in the
 * destructor. Settings are registered before the file is loaded, and the file is loaded before the
 * recorder reads its settings, so each step finds what it needs from the one before. The settings
 * file and the routing presets are owned here and lent to the foundation services as plain
 * pointers.
 */
#include "kestrune/ks_StartUpServices.h"

#include "kestrune/ks_Version.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/utility/orva_RefreshManager.h"
#include "userlanguage/tonvel_UserLanguage.h"

namespace kestrune
{
namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

// The base application's preferred routing preset; a product configuration may choose another.
constexpr int preferredRouting = 0;
} // namespace

// The current user's language is passed first and the installer's second;
// combinePreferredLanguages() settles which one counts.
int getPreferredLanguage (const juce::String& vendorName, const juce::String& applicationName)
{
    const auto installer = tonvel::getLanguageUsedDuringInstallationOf (vendorName, applicationName, getVersionString());
    return tonvel::combinePreferredLanguages (tonvel::getCurrentUserLanguage(), installer);
}

StartUpServices::StartUpServices (const juce::String& applicationName, const juce::String& vendorName)
    : settingsFile (std::make_unique<orva::SettingsFile> (applicationName,
                                                          vendorName + juce::File::getSeparatorString() + applicationName,
                                                          "settings")),
      routingPresets (std::make_unique<orva::RoutingPresets>())
{
    orva::initialiseOrva (settingsFile.get(), applicationName, vendorName, routingPresets.get());

    auto* audio = orva::AudioIO::getInstance();
    settingsFile->addAudioSettingsFor (&audio->getAudioDeviceManager(), 4, 6);
    settingsFile->addRecentSessionsSettings();

    if (auto* commands = orva::getCommandManager())
    {
        // The reset has to come before the load below, or it would wipe the user's own key
        // mappings.
        commands->getKeyMappings()->resetToDefaultMappings();
        settingsFile->addKeyboardSettingsFor (commands->getKeyMappings());
    }
    settingsFile->addMidiSettingsFor (orva::getMidiMappingSet());

    orva::KestruneSettingsProvider provider;
    settingsFile->registerSettings (provider);
    if (auto* frames = orva::RefreshManager::getInstance())
        settingsFile->addListener (frames);
    // Set before the load, so a value in the file can still replace it.
    settingsFile->setValueOf (Id::beatSyncMode, 2, true);

    // Only a run without a settings file writes the two first-run values, so a later start keeps
    // the user's choices.
    if (settingsFile->exists())
    {
        settingsFile->load();
        loaded = true;
    }
    else
    {
        settingsFile->setValueOf (Id::routingMode, preferredRouting, true);
        settingsFile->setValueOf (Id::language, getPreferredLanguage (vendorName, applicationName), true);
    }

    // The recorder takes the recording settings just loaded and tells its listeners.
    if (auto* recorder = orva::Recorder::getInstance())
    {
        recorder->updateSettings();
        recorder->notifyListeners();
    }
}

StartUpServices::~StartUpServices()
{
    // The recorder writes and closes any recording before the services go.
    orva::Recorder::deleteInstance();
    // The non-creating getter keeps shutdown from making a scheduler just to leave it. This must
    // precede the reset, as settingsFile is used here.
    if (auto* frames = orva::RefreshManager::getInstanceWithoutCreating())
        settingsFile->removeListener (frames);
    settingsFile.reset();
    routingPresets.reset();
    orva::shutdownOrva();
}
} // namespace kestrune
