#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace orva
{
/** The framework's device manager with our JACK device type in place of the
    framework's, whose devices can abort the program as they close. */
class AudioDeviceManager : public juce::AudioDeviceManager
{
public:
    /** The framework's types, in its order, "JACK" being ours. */
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};
} // namespace orva
