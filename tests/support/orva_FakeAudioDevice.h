#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace orvatest
{
/** A device that only reports a sample rate and a block size: what a device callback
    reads at start. Its blocks are delivered by calling the callback directly. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (double rate, int blockSize)
        : juce::AudioIODevice ("Fake device", "Fake"), sampleRate (rate), bufferSize (blockSize)
    {
    }

    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { bufferSize }; }
    int getDefaultBufferSize() override { return bufferSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double sampleRate;
    int bufferSize;
};

/** Channel pointers as a device hands them to its callback: one entry per device
    channel, null where the channel is not enabled. */
class FakeChannels
{
public:
    /** present[i] says whether device channel i has data. */
    FakeChannels (std::vector<bool> present, int numSamples)
        : storage (present.size(), std::vector<float> (static_cast<size_t> (numSamples))),
          pointers (present.size(), nullptr)
    {
        for (size_t i = 0; i < present.size(); ++i)
            if (present[i])
                pointers[i] = storage[i].data();
    }

    static FakeChannels allPresent (int numChannels, int numSamples)
    {
        return FakeChannels (std::vector<bool> (static_cast<size_t> (numChannels), true), numSamples);
    }

    /** Writes value + channel into every sample of each present channel. */
    void fillWithChannelMarks (float value)
    {
        for (size_t i = 0; i < storage.size(); ++i)
            std::fill (storage[i].begin(), storage[i].end(), value + static_cast<float> (i));
    }

    void fill (float value)
    {
        for (auto& channel : storage)
            std::fill (channel.begin(), channel.end(), value);
    }

    int size() const { return static_cast<int> (pointers.size()); }
    float* const* write() { return pointers.data(); }
    const float* const* read() const { return pointers.data(); }
    bool isPresent (int channel) const { return pointers[static_cast<size_t> (channel)] != nullptr; }
    const std::vector<float>& samples (int channel) const { return storage[static_cast<size_t> (channel)]; }

private:
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
};
} // namespace orvatest
