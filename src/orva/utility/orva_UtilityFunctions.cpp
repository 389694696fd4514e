/*
 * Holds the program-wide names, presets and service objects, and fixes the order in which they
 * start and end. initialiseOrva stores the names first, because each default folder is worked out
 * from them when asked for, the crash folder among them. shutdownOrva drops the settings manager
 * before it ends the services. The shared state is plain variables without a lock, so starting and
 * ending must not overlap with calls to the getters.
 */
#include "orva/utility/orva_UtilityFunctions.h"

#include <cstdlib>
#include <memory>

#include "crashdump/crash_Dumper.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "signal/oip_Library.h"

namespace orva
{
namespace
{
juce::String applicationName;
juce::String vendorName;
// Not owned: getRoutingPresets hands out a reference to this object, so it must outlive every use
// of that reference.
const RoutingPresets* applicationRoutingPresets = nullptr;
SettingsManager* settingsManager = nullptr;
std::unique_ptr<juce::ApplicationCommandManager> commandManager;
std::unique_ptr<OrvaLookAndFeel> currentLookAndFeel;
std::unique_ptr<MidiMappingSet> midiMappingSet;

const RoutingPresets& getBuiltinRoutingPresets()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const RoutingPresets builtin;
    return builtin;
}

juce::File getApplicationFolder()
{
    // Worked out afresh on each call: vendor "V" and application "A" below /home/u/.config give
    // /home/u/.config/V/A. Before initialiseOrva both names are empty.
    return getUserApplicationDataDirectory().getChildFile (vendorName).getChildFile (applicationName);
}
} // namespace

void initialiseOrva (SettingsManager* manager, const juce::String& newApplicationName,
                     const juce::String& newVendorName, const RoutingPresets* routingPresets)
{
    applicationName = newApplicationName;
    vendorName = newVendorName;
    applicationRoutingPresets = routingPresets;

    // Needs the names stored above. The getter only builds a path, so the folder is created here,
    // before the dumper is told of it.
    const juce::File crashFolder (getDefaultCrashDumpDirectory());
    if (! crashFolder.isDirectory())
        crashFolder.createDirectory();
    crash::initialiseDumper (crashFolder.getFullPathName().toRawUTF8());
    oip::initialise();

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    settingsManager = manager;
    currentLookAndFeel = std::make_unique<OrvaLookAndFeel>();
    // Takes a raw pointer to the command manager, which must therefore exist first and be
    // destroyed last.
    midiMappingSet = std::make_unique<MidiMappingSet> (commandManager.get());
    // JUCE does not take ownership of the default look and feel; currentLookAndFeel keeps it
    // alive.
    juce::LookAndFeel::setDefaultLookAndFeel (currentLookAndFeel.get());
    MediaFormatManager::getInstance();
}

void shutdownOrva()
{
    // The settings manager is the application's, deleted around this call: forgotten here,
    // so that nothing ending later reaches a deleted one.
    settingsManager = nullptr;

    // The last loads' play counters and tempos reach their files before the collection goes.
    TagWriter::deleteInstance();
    MediaFormatManager::deleteInstance();

    // JUCE must stop using the object as its default before it is deleted.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    currentLookAndFeel.reset();

    // Reverse of the order of creation, because the mapping set was given the command manager's
    // pointer.
    midiMappingSet.reset();
    commandManager.reset();

    // The recorder closes its files and goes before the device owner it reads.
    Recorder::deleteInstance();
    AudioIO::deleteInstance();
    oip::shutdown();
}

// Null before initialiseOrva and from the first step of shutdownOrva. The caller must not delete
// it.
SettingsManager* getSettingsManager() { return settingsManager; }
juce::ApplicationCommandManager* getCommandManager() { return commandManager.get(); }
MidiMappingSet* getMidiMappingSet() { return midiMappingSet.get(); }

juce::String getOrvaApplicationName() { return applicationName; }
juce::String getOrvaVendorName() { return vendorName; }

const RoutingPresets& getRoutingPresets()
{
    return applicationRoutingPresets != nullptr ? *applicationRoutingPresets : getBuiltinRoutingPresets();
}

juce::File getUserApplicationDataDirectory()
{
    // JUCE 7 on Linux does not read XDG_CONFIG_HOME from the environment; the XDG rule
    // is that a relative value is ignored.
    if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        // The explicit UTF-8 wrapper keeps non-ASCII folder names whole.
        const auto path = juce::String (juce::CharPointer_UTF8 (configHome));
        // "/home/u/cfg" is used as it stands; "cfg" and an empty value both fall through to JUCE's
        // location.
        if (path.startsWithChar ('/'))
            return juce::File (path);
    }
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

// The parent of the Peak, Crashes and Logs folders.
juce::File getDefaultSessionDirectory() { return getApplicationFolder(); }
juce::String getDefaultSessionPath() { return getDefaultSessionDirectory().getFullPathName(); }
juce::File getDefaultPeakDirectory() { return getApplicationFolder().getChildFile ("Peak"); }
juce::String getDefaultPeakPath() { return getDefaultPeakDirectory().getFullPathName(); }
juce::String getDefaultCrashDumpDirectory() { return getApplicationFolder().getChildFile ("Crashes").getFullPathName(); }
juce::String getDefaultLogDirectory() { return getApplicationFolder().getChildFile ("Logs").getFullPathName(); }
} // namespace orva
