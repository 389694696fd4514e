// Cost of the audio spine per device block: AudioIO's callback and VirtualAudioIO
// around an empty root, 512 frames. A 512-frame block at 44.1 kHz lasts 11.6 ms, so
// 1% of it is 116 us; items per second are samples, to compare with 44100.

#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"
#include "orva/engine/main/orva_AudioIO.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;

class EmptyRoot : public orva::OrvaAudioProcessor
{
public:
    EmptyRoot() : orva::OrvaAudioProcessor ("Empty root", 8, 8) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** Reports a rate and block size to the callbacks; blocks are run by the benchmark. */
class BenchDevice : public juce::AudioIODevice
{
public:
    BenchDevice() : juce::AudioIODevice ("Bench device", "Bench") {}

    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
};

/** The device owner, driven by a device of the benchmark's own; made once per process
    (the owner cannot be made again once deleted) and ended with the framework. */
struct Spine
{
    Spine()
    {
        io = orva::AudioIO::getInstance();
        // Only the benchmark drives blocks, whatever sound card the machine has.
        io->getAudioDeviceManager().closeAudioDevice();
        io->audioDeviceAboutToStart (&device);
    }

    ~Spine()
    {
        io->setOtherAudioIODeviceCallback (nullptr);
        io->audioDeviceStopped();
        orva::AudioIO::deleteInstance();
    }

    orva::AudioIO* io = nullptr;
    BenchDevice device;
};

void runSpineBlocks (benchmark::State& state, int numInputs, int numOutputs, bool withVirtualIO)
{
    static Spine* const made = []
    {
        auto* spine = new Spine();
        orvabench::atFrameworkShutdown ([spine] { delete spine; });
        return spine;
    }();
    auto& spine = *made;
    orva::VirtualAudioIO virtualIO (orva::VirtualAudioIO::defaultNumInputChannels,
                                    orva::VirtualAudioIO::defaultNumOutputChannels);
    EmptyRoot root;
    virtualIO.setMainAudioProcessor (&root);
    spine.io->setOtherAudioIODeviceCallback (withVirtualIO ? &virtualIO : nullptr);

    std::vector<std::vector<float>> storage (static_cast<size_t> (numInputs + numOutputs),
                                             std::vector<float> (blockSize, 0.1f));
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    for (int i = 0; i < numInputs; ++i)
        inputs.push_back (storage[static_cast<size_t> (i)].data());
    for (int i = 0; i < numOutputs; ++i)
        outputs.push_back (storage[static_cast<size_t> (numInputs + i)].data());

    for (auto _ : state)
    {
        spine.io->audioDeviceIOCallbackWithContext (inputs.data(), numInputs, outputs.data(), numOutputs,
                                                    blockSize, {});
        benchmark::DoNotOptimize (outputs[0][blockSize - 1]);
        benchmark::ClobberMemory();
    }

    spine.io->setOtherAudioIODeviceCallback (nullptr);

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_AudioSpineBlock_0in2out (benchmark::State& state) { runSpineBlocks (state, 0, 2, true); }
void BM_AudioSpineBlock_4in6out (benchmark::State& state) { runSpineBlocks (state, 4, 6, true); }
void BM_AudioIOSilenceBlock_0in2out (benchmark::State& state) { runSpineBlocks (state, 0, 2, false); }
} // namespace

BENCHMARK (BM_AudioSpineBlock_0in2out);
BENCHMARK (BM_AudioSpineBlock_4in6out);
BENCHMARK (BM_AudioIOSilenceBlock_0in2out);
