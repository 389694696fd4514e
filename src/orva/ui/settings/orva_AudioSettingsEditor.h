#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace orva
{
/** The editor of the audio device set-up that the audio-device settings create: the
    framework's device selector, offering 0 to the maximum of input channels and 2 to
    the maximum of output channels. Message thread. */
class AudioSettingsEditor : public juce::Component
{
public:
    AudioSettingsEditor (juce::AudioDeviceManager& deviceManager, int maxInputChannels, int maxOutputChannels);

    void resized() override;

    juce::AudioDeviceSelectorComponent& getDeviceSelector() { return deviceSelector; }

private:
    juce::AudioDeviceSelectorComponent deviceSelector;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsEditor)
};
} // namespace orva
