#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace orva
{
/** The "JACK" device type, in place of the framework's, whose devices can abort the
    program as they close (see JackAudioIODevice). Each JACK client with ports is a
    device: those with output ports are the inputs, those with input ports the outputs.
    Lists nothing when libjack or its server is missing. */
class JackAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    JackAudioIODeviceType();

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    /** Null unless one of the names is listed. The device tells this type's listeners
        when its active channels change. */
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    juce::StringArray inputNames, outputNames;
    bool hasScanned = false;

    JUCE_DECLARE_NON_COPYABLE (JackAudioIODeviceType)
};
} // namespace orva
