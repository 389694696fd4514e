#pragma once
// The program's settings as the application makes them, for the preferences' tests: a
// settings file (in a temporary configuration folder) holding the setting table, the
// audio device set-up of the device owner, the key mappings of the command manager and
// the controller slots applied to the MIDI mapping set.

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/utility/orva_Localisation.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace prefstest
{
class PreferencesEnvironment : public ::testing::Environment
{
public:
    /** The product's routing presets, kept by the program while it runs; none: the built-in ones. */
    explicit PreferencesEnvironment (const orva::RoutingPresets* presets = nullptr) : routingPresets (presets) {}

    void SetUp() override
    {
        home = juce::File::createTempFile ("prefs-home");
        home.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

        settings = std::make_unique<orva::SettingsFile> ("Tarsk", "Kestrune", "settings");
        orva::initialiseOrva (settings.get(), "Tarsk", "Kestrune", routingPresets);
        provider = std::make_unique<orva::KestruneSettingsProvider> (juce::Rectangle<int> (0, 0, 1440, 900));
        settings->registerSettings (*provider);
        settings->addAudioSettingsFor (&orva::AudioIO::getInstance()->getAudioDeviceManager(), 8, 8);
        settings->addKeyboardSettingsFor (orva::getCommandManager()->getKeyMappings());
        settings->addMidiSettingsFor (orva::getMidiMappingSet());
    }

    void TearDown() override
    {
        setLanguage (orva::Localisation::english);
        // The recorder leaves the settings, and the settings the device owner's device
        // manager, before those go.
        orva::Recorder::deleteInstance();
        settings.reset();
        provider.reset();
        orva::shutdownOrva();
        home.deleteRecursively();
    }

    /** Through the setting, as the language list does. */
    static void setLanguage (int language)
    {
        if (auto* manager = orva::getSettingsManager())
            manager->setValueOf (orva::Localisation::languageSettingId, language, true);
    }

    juce::File home;

private:
    const orva::RoutingPresets* routingPresets;
    std::unique_ptr<orva::SettingsFile> settings;
    std::unique_ptr<orva::KestruneSettingsProvider> provider;
};

/** The child label of that name; null when there is none. */
inline juce::Label* findLabel (juce::Component& page, const juce::String& name)
{
    for (auto* child : page.getChildren())
        if (child->getName() == name)
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
    return nullptr;
}

/** One row of a settings page: its label (by name), the label's text and bounds, the
    control and its bounds. */
struct LabelledRow
{
    const char* labelName;
    const char* text;
    juce::Rectangle<int> labelBounds;
    juce::Component* control;
    juce::Rectangle<int> controlBounds;
};

inline void expectRows (juce::Component& page, std::initializer_list<LabelledRow> rows)
{
    for (const auto& row : rows)
    {
        auto* label = findLabel (page, row.labelName);
        ASSERT_NE (label, nullptr) << row.labelName;
        EXPECT_EQ (label->getText(), row.text);
        EXPECT_EQ (label->getBounds(), row.labelBounds) << row.labelName;
        EXPECT_TRUE (label->getFont().isBold()) << row.labelName;
        ASSERT_NE (row.control, nullptr) << row.labelName;
        EXPECT_EQ (row.control->getBounds(), row.controlBounds) << row.labelName;
        EXPECT_EQ (row.control->getParentComponent(), &page) << row.labelName;
    }
}
} // namespace prefstest
