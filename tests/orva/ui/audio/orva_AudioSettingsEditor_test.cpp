// The audio page as the preferences show it: the "Audio" page of the settings panel at the
// window's 450 x 500 is the audio settings' page, with the selector above the routing page.

#include "orva/ui/audio/orva_AudioSettingsEditor.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/ui/audio/orva_AudioRoutingComponent.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"
#include "orva/ui/settings/orva_SettingsPanel.h"
#include "support/audiopage_TestSupport.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

namespace
{
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

TEST (AudioSettingsEditor, IsTheAudioPageOfThePreferences)
{
    orva::SessionAudioProcessor session (4, 8, orva::getSettingsManager());
    orva::SettingsPanel panel (orva::getSettingsManager());
    panel.setSize (450, 500);
    panel.setCurrentPage ("Audio");

    auto* editor = dynamic_cast<orva::AudioSettingsEditor*> (panel.getCurrentPage());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 75, 450, 425));
    EXPECT_EQ (editor->getDeviceManager(), &orva::AudioIO::getInstance()->getAudioDeviceManager());

    const auto [selector, routing] = audiopagetest::partsOf (*editor);
    ASSERT_NE (selector, nullptr);
    ASSERT_NE (routing, nullptr);
    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (0, 21, 450, 234));
    EXPECT_EQ (routing->getBounds(), juce::Rectangle<int> (50, 255, 350, 149));
    EXPECT_EQ (routing->getDisplay().getBounds(), juce::Rectangle<int> (10, 32, 330, 115));

    // A smaller page keeps the proportions: 0.55 and 0.35 of the height, centred.
    editor->setSize (300, 200);
    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (0, 10, 300, 110));
    EXPECT_EQ (routing->getBounds(), juce::Rectangle<int> (50, 120, 200, 70));

    // Drawn with its widgets: the device box, the diagram's orange frame.
    editor->setSize (450, 425);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (60, 31).getAlpha(), 255);
    const auto frame = image.getPixelAt (50 + 10 + 2, 255 + 32 + 40);
    EXPECT_GT (frame.getRed(), 100);
    EXPECT_GT (frame.getRed(), frame.getBlue() + 50);
}
} // namespace
