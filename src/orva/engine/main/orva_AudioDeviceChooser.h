#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace orva
{
/** A preferred audio device: type, name, rate, block size and the channels to enable
    (outputs 1-2 and no inputs until others are enabled). */
class AudioDeviceChoice
{
public:
    AudioDeviceChoice (const juce::String& deviceType, const juce::String& deviceName,
                       double preferredSampleRate, int preferredBlockSize);

    AudioDeviceChoice& enableInput (int channel);
    AudioDeviceChoice& enableOutput (int channel);

    const juce::String& getDeviceType() const noexcept { return deviceType; }
    const juce::String& getDeviceName() const noexcept { return deviceName; }
    int getPreferredBlockSize() const noexcept { return preferredBlockSize; }
    double getPreferredSampleRate() const noexcept { return preferredSampleRate; }
    const juce::BigInteger& getInputChannels() const noexcept { return inputChannels; }
    const juce::BigInteger& getOutputChannels() const noexcept { return outputChannels; }

    /** Listed under its type and opens with its settings in a test open. */
    bool isDeviceAvailable() const;
    /** Opens it on the audio device owner's manager. */
    bool selectDevice() const;

private:
    juce::String deviceType;
    juce::String deviceName;
    int preferredBlockSize;
    double preferredSampleRate;
    juce::BigInteger inputChannels;
    juce::BigInteger outputChannels;
};

/** Opens the first preferred device that is there and opens, else the default device. */
class AudioDeviceChooser
{
public:
    AudioDeviceChooser& addPreferredDevice (const AudioDeviceChoice& choice);
    const std::vector<AudioDeviceChoice>& getPreferredDevices() const noexcept { return preferredDevices; }

    /** The manager is not used: the owner's device manager is always the one opened.
        True only when a device is open: false when none is there to open. */
    bool chooseBestDevice (juce::AudioDeviceManager& manager);

private:
    std::vector<AudioDeviceChoice> preferredDevices;
};
} // namespace orva
