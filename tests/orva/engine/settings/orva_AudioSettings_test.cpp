/*
 * Checks AudioSettings against a real juce::AudioDeviceManager and a settings manager that merely
 * counts save requests. Stored state travels through a juce::PropertySet under AudioSettings::key,
 * which the tests fill by hand, pass to the settings and then inspect. The device manager and the
 * counter are declared before the settings that point to them, so they are destroyed after them.
 */
#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/audio/orva_AudioRoutingComponent.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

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
    // Serves as a marker: no device has been set up, so writeTo has no state of its own to store
    // and must not overwrite or remove this text.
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

    // Delivered before the call returns, so the count can be checked without running a message
    // loop.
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
    // Checked after both reads, so neither the unknown device nor the unparsable text may have
    // asked for a save.
    EXPECT_EQ (manager.saves, 0);
}

TEST (AudioSettings, TheOneLineXmlFormIsWhatThePropertiesFileGivesBack)
{
    juce::XmlElement xml ("DEVICESETUP");
    xml.setAttribute ("deviceType", "ALSA");
    // With a child element, JUCE's default layout would spread over several lines, so the newline
    // check below means something.
    xml.createNewChildElement ("CHILD");
    const auto text = orva::toOneLineXmlDocument (xml);
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_EQ (text, xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    EXPECT_NE (juce::parseXML (text), nullptr);
}

TEST (AudioSettings, TheEditorIsTheAudioPageOverTheManager)
{
    juce::AudioDeviceManager devices;
    CountingManager manager;
    AudioSettings settings (&devices, &manager, 4, 6);
    EXPECT_EQ (settings.getMaxInputChannels(), 4);
    EXPECT_EQ (settings.getMaxOutputChannels(), 6);

    // The caller owns the returned editor; declared last, it is destroyed before the settings and
    // devices it shows.
    std::unique_ptr<orva::AudioSettingsEditor> editor (settings.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getDeviceManager(), &devices);
    // Stops the test here on a wrong count, since getChildComponent gives null for a missing index
    // and isVisible would dereference it.
    ASSERT_EQ (editor->getNumChildComponents(), 2);
    // The selector first, then the routing page, both shown.
    EXPECT_NE (dynamic_cast<orva::OrvaAudioDeviceSelectorComponent*> (editor->getChildComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<orva::AudioRoutingComponent*> (editor->getChildComponent (1)), nullptr);
    EXPECT_TRUE (editor->getChildComponent (0)->isVisible());
    EXPECT_TRUE (editor->getChildComponent (1)->isVisible());

    AudioSettings withoutDevices (nullptr, &manager, 4, 6);
    EXPECT_EQ (withoutDevices.createEditor(), nullptr);
}
} // namespace
