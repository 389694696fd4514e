#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class AudioSettingsEditor;
class SettingsManager;

/** Keeps the audio device set-up of a device manager in the settings, under the key
    "audioDeviceManager", as one line of XML; a change of the set-up schedules
    saving. Message thread. */
class AudioSettings : public juce::ChangeListener
{
public:
    static const juce::String key;

    AudioSettings (juce::AudioDeviceManager* deviceManager, SettingsManager* manager, int maxInputChannels,
                   int maxOutputChannels);
    ~AudioSettings() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Re-opens the device from the stored set-up (0 inputs and 2 outputs asked for, the
        default device when that fails); a missing or unreadable text changes nothing. */
    void readFrom (const juce::PropertySet& set);

    /** Stores the set-up when the device manager has one; else leaves the key as it is. */
    void writeTo (juce::PropertySet& set) const;
    void resetTo (juce::PropertySet& set) const;

    /** A new audio page: the device selector (0 to the maximum of inputs, 2 to the
        maximum of outputs) above the routing page; the caller owns it. Null without a
        device manager. */
    AudioSettingsEditor* createEditor() const;

    int getMaxInputChannels() const noexcept { return maxInputs; }
    int getMaxOutputChannels() const noexcept { return maxOutputs; }

private:
    bool reading = false;
    int maxInputs;
    int maxOutputs;
    juce::AudioDeviceManager* deviceManager;
    SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (AudioSettings)
};

/** The text form in which the settings keep an XML document: one line, as the
    properties file gives it back. */
juce::String toOneLineXmlDocument (const juce::XmlElement& xml);
} // namespace orva
