/*
 * Checks where the application keeps its data and how the process-wide services start and stop.
 * The folder test changes environment variables and compares the resulting paths. The life-cycle
 * test looks at the services before the start, starts them with its own settings and presets,
 * checks what exists and which folders were made, then shuts down and checks what is gone. Its
 * steps depend on each other and on running in this order, because some services cannot be made
 * again in the same process.
 */
#include <gtest/gtest.h>

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "support/settings_ScopedEnvironment.h"

namespace
{
using namespace orva;

using settingstest::ScopedEnvironment;

TEST (GlobalServices, ApplicationDataFolderHonoursAnAbsoluteConfigHome)
{
    // createTempFile only picks an unused path and creates nothing, so HOME points at a folder
    // that does not exist yet.
    const juce::File home = juce::File::createTempFile ("home");
    ScopedEnvironment homeVariable ("HOME", home.getFullPathName().toRawUTF8());

    {
        ScopedEnvironment config ("XDG_CONFIG_HOME", nullptr);
        // Without XDG_CONFIG_HOME the folder falls back to .config under HOME.
        EXPECT_EQ (getUserApplicationDataDirectory(), home.getChildFile (".config"));
    }
    {
        ScopedEnvironment config ("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ (getUserApplicationDataDirectory(), juce::File ("/somewhere/config"));
    }
    {
        ScopedEnvironment config ("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ (getUserApplicationDataDirectory(), home.getChildFile (".config")) << "a relative value is ignored";
    }
}

// The services start once per process: one test walks the whole life.
TEST (GlobalServices, StartAndShutDownInOrder)
{
    const juce::File home = juce::File::createTempFile ("home");
    ScopedEnvironment homeVariable ("HOME", home.getFullPathName().toRawUTF8());
    ScopedEnvironment config ("XDG_CONFIG_HOME", nullptr);

    // Before the start.
    EXPECT_EQ (getSettingsManager(), nullptr);
    EXPECT_EQ (getCommandManager(), nullptr);
    EXPECT_EQ (getMidiMappingSet(), nullptr);
    // Before a start the presets are defaults that can already be read: empty names, all enabled.
    for (int i = 0; i < RoutingPresets::numPresets; ++i)
    {
        EXPECT_EQ (getRoutingPresets().names[i], "") << i;
        EXPECT_TRUE (getRoutingPresets().enabled[i]) << i;
    }

    // A crash folder left by an earlier run stays as it is.
    const juce::File applicationFolder = home.getChildFile (".config").getChildFile ("Kestrune").getChildFile ("Tarsk");
    // Creating this report also creates the crash folder, so the start has to cope with one that
    // is already there and leave its content alone.
    const juce::File earlierReport = applicationFolder.getChildFile ("Crashes").getChildFile ("earlier.crash");
    ASSERT_TRUE (earlierReport.create().wasOk());
    ASSERT_TRUE (earlierReport.replaceWithText ("kept"));

    SettingsManager settings;
    RoutingPresets presets;
    // Values that differ from the defaults. The presets are used in place, as the address
    // comparison below shows, so they must live until after the shutdown.
    presets.names[1] = "Booth";
    presets.enabled[5] = false;

    // The application name comes before the vendor name here, while the path has them the other
    // way round: .config/Kestrune/Tarsk.
    initialiseOrva (&settings, "Tarsk", "Kestrune", &presets);

    EXPECT_EQ (getSettingsManager(), &settings);
    EXPECT_EQ (getOrvaApplicationName(), "Tarsk");
    EXPECT_EQ (getOrvaVendorName(), "Kestrune");
    EXPECT_EQ (&getRoutingPresets(), &presets);

    // Sessions go straight into the application folder; peaks, crashes and logs have subfolders of
    // it.
    EXPECT_EQ (getDefaultSessionDirectory(), applicationFolder);
    EXPECT_EQ (getDefaultSessionPath(), applicationFolder.getFullPathName());
    EXPECT_EQ (getDefaultPeakDirectory(), applicationFolder.getChildFile ("Peak"));
    EXPECT_EQ (getDefaultPeakPath(), applicationFolder.getChildFile ("Peak").getFullPathName());
    EXPECT_EQ (getDefaultCrashDumpDirectory(), applicationFolder.getChildFile ("Crashes").getFullPathName());
    EXPECT_EQ (getDefaultLogDirectory(), applicationFolder.getChildFile ("Logs").getFullPathName());

    EXPECT_TRUE (applicationFolder.getChildFile ("Crashes").isDirectory());
    EXPECT_EQ (earlierReport.loadFileAsString(), "kept");
    EXPECT_FALSE (applicationFolder.getChildFile ("Peak").exists()) << "only the crash folder is made";
    EXPECT_FALSE (applicationFolder.getChildFile ("Logs").exists());

    // These two stop the test on null, because the mapping set is dereferenced next.
    ASSERT_NE (getCommandManager(), nullptr);
    ASSERT_NE (getMidiMappingSet(), nullptr);
    // The mapping set has to refer to the same command manager that the getter returns, or
    // mappings would act on another set of commands.
    EXPECT_EQ (getMidiMappingSet()->getCommandManager(), getCommandManager());
    EXPECT_NE (dynamic_cast<OrvaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (MediaFormatManager::getInstance(), nullptr);

    // The application opens the audio device after the start; shutdown deletes it.
    ASSERT_NE (AudioIO::getInstance(), nullptr);

    shutdownOrva();

    EXPECT_EQ (getCommandManager(), nullptr);
    EXPECT_EQ (getMidiMappingSet(), nullptr);
    // getDefaultLookAndFeel() returns a reference even after the shutdown, so the test asks for
    // its type: the default must no longer be the application's own object.
    EXPECT_EQ (dynamic_cast<OrvaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (MediaFormatManager::getInstance(), nullptr) << "the registry is made once per process";
    EXPECT_EQ (AudioIO::getInstance(), nullptr);

    // The application's settings are forgotten, not deleted; its names are kept.
    EXPECT_EQ (getSettingsManager(), nullptr);
    EXPECT_EQ (getOrvaApplicationName(), "Tarsk");
    EXPECT_EQ (getOrvaVendorName(), "Kestrune");

    home.deleteRecursively();
}
} // namespace
