/*
 * Tries preferred audio devices in the order they were added and falls back to the default device.
 * Choices only hold settings; testing and opening go through AudioIO, and count as failed when it
 * has no instance.
 */
#include "orva/engine/main/orva_AudioDeviceChooser.h"

#include "orva/engine/main/orva_AudioIO.h"

namespace orva
{
AudioDeviceChoice::AudioDeviceChoice (const juce::String& type, const juce::String& name, double sampleRate, int blockSize)
    : deviceType (type), deviceName (name), preferredBlockSize (blockSize), preferredSampleRate (sampleRate)
{
    // Bits 0 and 1; enableOutput only adds to them, so enabling channel 2 gives three outputs.
    outputChannels.setRange (0, 2, true);
}

AudioDeviceChoice& AudioDeviceChoice::enableInput (int channel)
{
    inputChannels.setBit (channel);
    return *this;
}

AudioDeviceChoice& AudioDeviceChoice::enableOutput (int channel)
{
    outputChannels.setBit (channel);
    return *this;
}

bool AudioDeviceChoice::isDeviceAvailable() const
{
    auto* audio = AudioIO::getInstance();
    return audio != nullptr && audio->isDeviceAvailable (*this);
}

bool AudioDeviceChoice::selectDevice() const
{
    auto* audio = AudioIO::getInstance();
    return audio != nullptr && audio->selectDevice (*this);
}

AudioDeviceChooser& AudioDeviceChooser::addPreferredDevice (const AudioDeviceChoice& choice)
{
    preferredDevices.push_back (choice);
    return *this;
}

bool AudioDeviceChooser::chooseBestDevice (juce::AudioDeviceManager&)
{
    // The test open comes first because selecting changes the shared manager's setup; a choice
    // failing either step passes to the next.
    for (const auto& choice : preferredDevices)
        if (choice.isDeviceAvailable() && choice.selectDevice())
            return true;

    auto* audio = AudioIO::getInstance();
    return audio != nullptr && audio->selectDefaultDevice();
}
} // namespace orva
