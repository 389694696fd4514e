/*
 * Fills the component with the framework's audio device selector, which shows channels as stereo
 * pairs and hides its MIDI input and output choices.
 */
#include "orva/ui/settings/orva_AudioSettingsEditor.h"

namespace orva
{
AudioSettingsEditor::AudioSettingsEditor (juce::AudioDeviceManager& deviceManager, int maxInputChannels, int maxOutputChannels)
    : deviceSelector (deviceManager, 0, maxInputChannels, 2, maxOutputChannels, false, false, true, false)
{
    addAndMakeVisible (deviceSelector);
    setSize (500, 360);
}

void AudioSettingsEditor::resized()
{
    deviceSelector.setBounds (getLocalBounds());
}
} // namespace orva
