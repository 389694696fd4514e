#pragma once
// A device type of our own for the audio page's tests: named devices with the rates and
// buffer sizes a test chooses, 4 inputs (when opened with an input name, as JACK's) and
// 8 outputs, optionally a control panel whose answer the test sets, or an open that
// fails. Its devices never call back: only what the device manager asks is recorded.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <utility>
#include <vector>

namespace orvatest
{
struct FakeDeviceSpec
{
    juce::String name;
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> sizes { 256, 512, 1024 };
    /** What the device runs when asked for a size it does not offer (or 0). */
    int defaultSize = 512;
    bool hasControlPanel = false;
    bool failsToOpen = false;
};

/** One open as the device saw it. */
struct FakeOpen
{
    juce::String name;
    double rate;
    int size;
    juce::BigInteger inputs, outputs;
};

/** What the type's devices share with the test. */
struct FakeDeviceLog
{
    std::vector<FakeOpen> opens;
    int controlPanelShows = 0;
    /** Called while the control panel shows; its answer asks for a reopen. */
    std::function<bool()> controlPanel = [] { return false; };
};

class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    static constexpr int numInputs = 4;
    static constexpr int numOutputs = 8;

    FakeAudioDevice (const FakeDeviceSpec& deviceSpec, const juce::String& typeName, bool withInputs, FakeDeviceLog& deviceLog)
        : juce::AudioIODevice (deviceSpec.name, typeName), spec (deviceSpec), inputs (withInputs), log (deviceLog),
          rate (deviceSpec.rates.isEmpty() ? 44100.0 : deviceSpec.rates[0]), size (deviceSpec.defaultSize)
    {
    }

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return names ("Output", numOutputs); }
    juce::StringArray getInputChannelNames() override { return inputs ? names ("Input", numInputs) : juce::StringArray(); }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.sizes; }
    int getDefaultBufferSize() override { return spec.defaultSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSize) override
    {
        close();
        if (spec.failsToOpen)
        {
            lastError = "the fake device refuses to open";
            return lastError;
        }
        rate = sampleRate;
        size = bufferSize;
        activeInputs = inputChannels;
        activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
        if (! inputs)
            activeInputs.clear();
        activeOutputs = outputChannels;
        activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);
        log.opens.push_back ({ spec.name, rate, size, activeInputs, activeOutputs });
        isOpened = true;
        return {};
    }

    void close() override
    {
        stop();
        isOpened = false;
    }

    bool isOpen() override { return isOpened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (isOpened && newCallback != nullptr && callback == nullptr)
        {
            newCallback->audioDeviceAboutToStart (this);
            callback = newCallback;
        }
    }

    void stop() override
    {
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return size; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    bool hasControlPanel() const override { return spec.hasControlPanel; }
    bool showControlPanel() override
    {
        ++log.controlPanelShows;
        return log.controlPanel();
    }

private:
    static juce::StringArray names (const juce::String& prefix, int count)
    {
        juce::StringArray list;
        for (int i = 1; i <= count; ++i)
            list.add (prefix + " " + juce::String (i));
        return list;
    }

    const FakeDeviceSpec spec;
    const bool inputs;
    FakeDeviceLog& log;
    double rate;
    int size;
    juce::BigInteger activeInputs, activeOutputs;
    bool isOpened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::String lastError;
};

/** Lists its devices as outputs and as inputs (so the page opens them with both names). */
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& typeName, std::vector<FakeDeviceSpec> deviceSpecs)
        : juce::AudioIODeviceType (typeName), specs (std::move (deviceSpecs))
    {
    }

    void scanForDevices() override { ++scans; }

    juce::StringArray getDeviceNames (bool) const override
    {
        juce::StringArray list;
        for (const auto& spec : specs)
            list.add (spec.name);
        return list;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? getDeviceNames (false).indexOf (device->getName()) : -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto& name = outputName.isNotEmpty() ? outputName : inputName;
        for (const auto& spec : specs)
            if (spec.name == name)
                return new FakeAudioDevice (spec, getTypeName(), inputName.isNotEmpty(), log);
        return nullptr;
    }

    FakeDeviceLog log;
    int scans = 0;

private:
    std::vector<FakeDeviceSpec> specs;
};
} // namespace orvatest
