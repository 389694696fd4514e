#pragma once

#include <gtest/gtest.h>

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <cstdlib>
#include <memory>

namespace analysis
{
/** The program's setting table behind getSettingsManager(), with the application-data
    folder in a temporary folder. The global services start once per process: register
    this once, as a global test environment. */
class SettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = juce::File::createTempFile ("analysis-home");
        home.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

        manager = std::make_unique<orva::SettingsManager>();
        provider = std::make_unique<orva::KestruneSettingsProvider> (juce::Rectangle<int> (0, 0, 1440, 900));
        manager->registerSettings (*provider);
        orva::initialiseOrva (manager.get(), "Tarsk", "Kestrune", nullptr);
    }

    void TearDown() override
    {
        orva::shutdownOrva();
        manager.reset(); // nothing asks for the settings after the last test
        provider.reset();
        home.deleteRecursively();
    }

    static void setBpmRange (int minBpm, int maxBpm)
    {
        orva::getSettingsManager()->setValueOf (orva::KestruneSettingsProvider::bpmDetectionRange,
                                                orva::PropertyValue (orva::IntPairPropertyValue (minBpm, maxBpm)), true);
    }

    juce::File home;

private:
    std::unique_ptr<orva::SettingsManager> manager;
    std::unique_ptr<orva::KestruneSettingsProvider> provider;
};
} // namespace analysis
