/*
 * Carries the audio device set-up between a device manager and a property set, as one XML value. A
 * change message from the device manager is passed on to the settings manager as a request to
 * save; writeTo then supplies the current state, and readFrom gives a stored one back to the
 * device manager. Either pointer may be null: without a device manager, reading, writing and
 * createEditor do nothing to a device, and without a settings manager changes are not reported.
 */
#include "orva/engine/settings/orva_AudioSettings.h"

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/audio/orva_AudioRoutingComponent.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

namespace orva
{
const juce::String AudioSettings::key ("audioDeviceManager");

juce::String toOneLineXmlDocument (const juce::XmlElement& xml)
{
    // Without the declaration: the properties file keeps an XML value as a nested element
    // and gives it back in this form, so a copy of an unchanged value stays unchanged and
    // does not make the file be written again.
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

AudioSettings::AudioSettings (juce::AudioDeviceManager* manager, SettingsManager* settings, int maxInputChannels,
                              int maxOutputChannels)
    : maxInputs (maxInputChannels), maxOutputs (maxOutputChannels), deviceManager (manager), settingsManager (settings)
{
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
}

AudioSettings::~AudioSettings()
{
    // The device manager has to outlive this object, because it is still called here.
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
}

void AudioSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! reading && settingsManager != nullptr)
        settingsManager->settingsChanged();
}

void AudioSettings::readFrom (const juce::PropertySet& set)
{
    reading = true;

    // The XML is tested first because initialise, given no XML, would open a default device
    // instead of leaving the current one alone.
    if (auto xml = set.getXmlValue (key); xml != nullptr && deviceManager != nullptr)
        deviceManager->initialise (0, 2, xml.get(), true);

    reading = false;
}

void AudioSettings::writeTo (juce::PropertySet& set) const
{
    if (deviceManager == nullptr)
        return;

    if (auto xml = deviceManager->createStateXml())
        set.setValue (key, toOneLineXmlDocument (*xml));
}

// Removes the stored text only. The open device keeps running, and a later readFrom on this set
// finds no XML and changes nothing.
void AudioSettings::resetTo (juce::PropertySet& set) const
{
    set.removeValue (key);
}

AudioSettingsEditor* AudioSettings::createEditor() const
{
    if (deviceManager == nullptr)
        return nullptr;

    auto* editor = new AudioSettingsEditor (*deviceManager);
    editor->setDeviceSelector (std::make_unique<OrvaAudioDeviceSelectorComponent> (*deviceManager, 0, maxInputs, 2, maxOutputs));
    editor->setRoutingPage (std::make_unique<AudioRoutingComponent> (*deviceManager));
    return editor;
}
} // namespace orva
