#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/settings/orva_AudioSettingsEditor.h"

#include <gtest/gtest.h>

namespace
{
using orva::AudioSettings;

class CountingManager : public orva::SettingsManager
{
public:
    void settingsChanged() override { ++saves; }
    int saves = 0;
};

TEST (AudioSettings, WithoutADeviceSetUpTheStoredTextStays)
{
    juce::AudioDeviceManager devices;
    CountingManager manager;
    AudioSettings settings (&devices, &manager, 4, 6);

    juce::PropertySet set;
    set.setValue (AudioSettings::key, "<DEVICESETUP deviceType=\"JACK\"/>");
    settings.writeTo (set);
    EXPECT_EQ (set.getValue (AudioSettings::key), "<DEVICESETUP deviceType=\"JACK\"/>");

    settings.resetTo (set);
    EXPECT_FALSE (set.containsKey (AudioSettings::key));
}

TEST (AudioSettings, AChangeOfTheDeviceManagerSchedulesASave)
{
    juce::AudioDeviceManager devices;
    CountingManager manager;
    AudioSettings settings (&devices, &manager, 4, 6);

    devices.sendSynchronousChangeMessage();
    EXPECT_EQ (manager.saves, 1);
}

TEST (AudioSettings, ReadingAStoredSetUpReopensTheDeviceOrLeavesItAlone)
{
    juce::AudioDeviceManager devices;
    CountingManager manager;
    AudioSettings settings (&devices, &manager, 4, 6);

    // No device of that name here: the device manager falls back to its default; the
    // holder neither fails nor asks for a save while it reads.
    juce::PropertySet set;
    set.setValue (AudioSettings::key, "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"nowhere\"/>");
    settings.readFrom (set);

    juce::PropertySet unreadable;
    unreadable.setValue (AudioSettings::key, "not xml <");
    settings.readFrom (unreadable);
    EXPECT_EQ (manager.saves, 0);
}

TEST (AudioSettings, TheOneLineXmlFormIsWhatThePropertiesFileGivesBack)
{
    juce::XmlElement xml ("DEVICESETUP");
    xml.setAttribute ("deviceType", "ALSA");
    xml.createNewChildElement ("CHILD");
    const auto text = orva::toOneLineXmlDocument (xml);
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_EQ (text, xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    EXPECT_NE (juce::parseXML (text), nullptr);
}

TEST (AudioSettings, TheEditorIsADeviceSelectorWithTheLimits)
{
    juce::AudioDeviceManager devices;
    CountingManager manager;
    AudioSettings settings (&devices, &manager, 4, 6);
    EXPECT_EQ (settings.getMaxInputChannels(), 4);
    EXPECT_EQ (settings.getMaxOutputChannels(), 6);

    std::unique_ptr<juce::Component> editor (settings.createEditor());
    auto* audioEditor = dynamic_cast<orva::AudioSettingsEditor*> (editor.get());
    ASSERT_NE (audioEditor, nullptr);
    EXPECT_EQ (audioEditor->getDeviceSelector().getParentComponent(), audioEditor);
    EXPECT_TRUE (audioEditor->getDeviceSelector().isVisible());
}
} // namespace
