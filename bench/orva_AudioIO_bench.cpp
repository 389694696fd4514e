// Cost of the audio spine per device block: AudioIO's callback and VirtualAudioIO
// around an empty root, then around the whole session as the panels drive it (both
// decks stretching over buffered file readers, the previewer, a three-stream
// recording), on a bench device and through JACK's dummy driver. A 512-frame block at
// 44.1 kHz lasts 11.6 ms, so 1% of it is 116 us; items per second are samples, to
// compare with 44100.

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "recording/rec_RecorderThread.h"

#include "../tests/support/orvatest_JackDummyServer.h"
#include "../tests/support/orvatest_TwoToneWav.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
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
        // Another benchmark may have deleted the device owner since (the deck benchmarks
        // end theirs): only one that still exists is stopped.
        if (auto* owner = orva::AudioIO::getInstanceIfMade())
        {
            owner->setOtherAudioIODeviceCallback (nullptr);
            owner->audioDeviceStopped();
        }
        // Once deleted, the recorder is never made again: it goes with the spine.
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }

    orva::AudioIO* io = nullptr;
    BenchDevice device;
};

Spine& getSpine()
{
    static Spine* const made = []
    {
        auto* spine = new Spine();
        orvabench::atFrameworkShutdown ([spine] { delete spine; });
        return spine;
    }();
    return *made;
}

void runSpineBlocks (benchmark::State& state, int numInputs, int numOutputs, bool withVirtualIO)
{
    auto& spine = getSpine();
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

    // A sample no block writes: the outputs get the inputs or silence.
    constexpr float unwritten = 7.0f;
    for (auto* output : outputs)
        output[blockSize - 1] = unwritten;

    for (auto _ : state)
    {
        spine.io->audioDeviceIOCallbackWithContext (inputs.data(), numInputs, outputs.data(), numOutputs,
                                                    blockSize, {});
        benchmark::DoNotOptimize (outputs[0][blockSize - 1]);
        benchmark::ClobberMemory();
    }

    spine.io->setOtherAudioIODeviceCallback (nullptr);

    for (auto* output : outputs)
        if (output[blockSize - 1] == unwritten)
            state.SkipWithError ("the callback did not write its outputs");

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_AudioSpineBlock_0in2out (benchmark::State& state) { runSpineBlocks (state, 0, 2, true); }
void BM_AudioSpineBlock_4in6out (benchmark::State& state) { runSpineBlocks (state, 4, 6, true); }
void BM_AudioIOSilenceBlock_0in2out (benchmark::State& state) { runSpineBlocks (state, 0, 2, false); }
} // namespace

namespace
{
double blockSeconds() { return blockSize / sampleRate; }

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

juce::File writeMusic (const juce::File& file, double frequency, int seconds)
{
    return orvatest::writeTwoToneWav (file, frequency, seconds, sampleRate);
}

/** The session behind VirtualAudioIO and AudioIO: both decks time-stretching (0.95 and
    1.05) over buffered WAV readers, the previewer playing and a recording of deck A,
    deck B and the mix. The blocks are run by whoever drives AudioIO's callback. */
class LiveSession
{
public:
    LiveSession()
    {
        folder.deleteRecursively();
        folder.createDirectory();
        settings.registerSettings (provider);
        settings.setValueOf (4, orva::PropertyValue (1), true); // Dual Stereo

        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, &settings);
        virtualIO.setMainAudioProcessor (session.get());
        orva::AudioIO::getInstance()->setOtherAudioIODeviceCallback (&virtualIO);

        auto& mixer = session->getMixer();
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);
    }

    ~LiveSession()
    {
        auto* io = orva::AudioIO::getInstance();
        io->stopRecording();
        io->setOtherAudioIODeviceCallback (nullptr);
        session->getTrackPreviewer().stop();
        session.reset();
        folder.deleteRecursively();
    }

    /** Loads and starts everything, running blocks through runBlocks (a count) while it
        waits; an error text when something did not start. */
    juce::String start (const std::function<void (int)>& runBlocks)
    {
        loadDeck (session->getDeckA(), writeMusic (folder.getChildFile ("a.wav"), 220.0, 30), speedA);
        loadDeck (session->getDeckB(), writeMusic (folder.getChildFile ("b.wav"), 330.0, 30), speedB);

        for (int i = 0; i < 200 && (session->getDeckA().getMediaSource() == nullptr
                                    || session->getDeckB().getMediaSource() == nullptr); ++i)
            runBlocks (1);

        // Play acts only on an adopted track.
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            deck->setParameter (deck->playbackStateIndex, 0.0f);
        if (! session->getDeckA().isPlaying() || ! session->getDeckB().isPlaying())
            return "the decks did not play";

        auto& previewer = session->getTrackPreviewer();
        if (! previewer.setFile (writeMusic (folder.getChildFile ("preview.wav"), 440.0, 5).getFullPathName()))
            return "the previewer could not load its file";
        previewer.play();

        auto* recorder = orva::Recorder::getInstance();
        if (recorder == nullptr)
            return "there is no recorder";
        recorder->getRecorderThread()->setOutputPath (folder);
        recorder->getRecorderThread()->setPattern ("bench");
        recorder->setRecordA (true);
        recorder->setRecordB (true);
        recorder->setRecordMix (true);
        if (! orva::AudioIO::getInstance()->startRecording() || ! recorder->isRecording())
            return "the recording did not start";

        // Past the stretchers' start-up, the first read-ahead and the first deliveries.
        runBlocks (100);
        pump (20);
        return {};
    }

    /** What the panels do meanwhile on the message thread: deck A's pitch fader and the
        crossfader move, deck B seeks now and then. */
    void moveControls (int step)
    {
        auto& deckA = session->getDeckA();
        deckA.setParameter (deckA.pitchValueIndex, basePitchA + 0.02f * std::sin ((float) step * 0.3f));
        const float fade = 0.5f + 0.5f * std::sin ((float) step * 0.2f);
        session->getMixer().setCrossfaderGains (1.0f - fade, fade);
        if (step % 20 == 10)
            session->getDeckB().seekTo (1000.0 * (step % 7));
    }

    /** An error text when the decks did not stretch at their speeds or the recording
        did not write its three files. Stops the recording. */
    juce::String checkWork()
    {
        const double a = session->getDeckA().getActualSpeedValue();
        const double b = session->getDeckB().getActualSpeedValue();
        if (std::abs (a - speedA) > 0.03 || std::abs (b - speedB) > 0.01)
            return "wrong tempo: deck A at " + juce::String (a) + ", deck B at " + juce::String (b);

        orva::AudioIO::getInstance()->stopRecording();
        int written = 0;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            if (file.getFileName().startsWith ("bench") && file.getSize() > 4096)
                ++written;
        if (written < 3)
            return "the recording wrote " + juce::String (written) + " of its three streams";
        return {};
    }

    static constexpr float speedA = 0.95f, speedB = 1.05f;

private:
    void loadDeck (orva::PlayerAudioProcessor& deck, const juce::File& file, float speed)
    {
        deck.setParameter (deck.pitchModeIndex, 0.5f); // stretch
        deck.setParameter (deck.pitchRangeIndex, 0.4f); // +-8 %
        const float pitch = orva::PlayerAudioProcessor::getPitchValueForSpeed (speed, deck.getActivePitchRange());
        deck.setParameter (deck.pitchValueIndex, pitch);
        if (&deck == &session->getDeckA())
            basePitchA = pitch;
        auto error = orva::MediaFormatManager::noError;
        if (auto* chain = orva::MediaFormatManager::getInstance()->createChainFor (file, error, false))
            deck.setMediaSource (new orva::MediaSource (orva::MediaReference(), chain));
    }

    juce::File folder = orvabench::scratchFolder().getChildFile ("tarsk-session-bench");
    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
    orva::VirtualAudioIO virtualIO { orva::VirtualAudioIO::defaultNumInputChannels,
                                     orva::VirtualAudioIO::defaultNumOutputChannels };
    std::unique_ptr<orva::SessionAudioProcessor> session;
    float basePitchA = 0.5f;
};

/** The master output's loudest sample. */
float peakOf (const float* const* outputs, int numOutputs, int numSamples)
{
    float peak = 0.0f;
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            for (int i = 0; i < numSamples; ++i)
                peak = std::max (peak, std::abs (outputs[c][i]));
    return peak;
}

// The whole session through AudioIO's callback on the benchmark thread, at about four
// times real time so that the read-ahead and the recorder keep up; with argument 1 the
// message thread also moves the controls between blocks (deck A's stretch ratio changes
// every block, deck B seeks). The figure is the callback's own CPU time per block
// against the block's duration.
void BM_FullSessionBlock (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    auto& spine = getSpine();
    auto live = std::make_unique<LiveSession>();

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize), silence ((size_t) blockSize, 0.0f);
    const float* inputs[] { silence.data(), silence.data() };
    float* outputs[] { left.data(), right.data() };
    const auto runBlock = [&]
    { spine.io->audioDeviceIOCallbackWithContext (inputs, 2, outputs, 2, blockSize, {}); };

    if (const auto error = live->start ([&] (int n) { for (int i = 0; i < n; ++i) runBlock(); }); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    double cpuSeconds = 0.0;
    int audibleBlocks = 0, step = 0;

    for (auto _ : state)
    {
        const double before = threadCpuSeconds();
        runBlock();
        cpuSeconds += threadCpuSeconds() - before;

        audibleBlocks += peakOf (outputs, 2, blockSize) > 0.01f ? 1 : 0;
        if (moving)
            live->moveControls (step++);
        pump (3);
    }

    const auto blocks = (double) state.iterations();
    if (audibleBlocks * 2 < state.iterations())
        state.SkipWithError ("the session was mostly silent");
    else if (const auto error = live->checkWork(); error.isNotEmpty())
        state.SkipWithError (error.toRawUTF8());

    live.reset();
    state.counters["callback_fraction_of_block"] = cpuSeconds / blocks / blockSeconds();
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** Sits between the device manager and AudioIO and times every callback. */
class TimedCallback : public juce::AudioIODeviceCallback
{
public:
    TimedCallback (juce::AudioIODeviceCallback& ownerToUse, size_t capacity) : owner (ownerToUse), times (capacity) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        const auto start = std::chrono::steady_clock::now();
        owner.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        if (! timing.load (std::memory_order_acquire))
            return;

        const auto index = (size_t) numTimed.load (std::memory_order_relaxed);
        if (index < times.size())
        {
            times[index] = seconds;
            numTimed.store ((int) index + 1, std::memory_order_release);
        }
        if (peakOf (outputs, numOutputs, numSamples) > 0.01f)
            audibleBlocks.fetch_add (1, std::memory_order_relaxed);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { owner.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { owner.audioDeviceStopped(); }

    /** Blocks since the last call that went through, in seconds each, sorted. */
    std::vector<double> takeSortedTimes()
    {
        std::vector<double> sorted (times.begin(), times.begin() + numTimed.load (std::memory_order_acquire));
        std::sort (sorted.begin(), sorted.end());
        return sorted;
    }

    std::atomic<bool> timing { false };
    std::atomic<int> numTimed { 0 };
    std::atomic<int> audibleBlocks { 0 };

private:
    juce::AudioIODeviceCallback& owner;
    std::vector<double> times;
};

// The callback's block time through JACK's dummy driver, the device manager's own
// thread calling it, for a minute while the message thread moves the controls: the
// 99.9th percentile, the median and the longest block against the block's duration.
void BM_JackDummyCallbackBlockTimes (benchmark::State& state)
{
    auto& spine = getSpine();
    const double seconds = orvabench::isSmokeRun() ? 1.0 : 60.0;

    orvatest::JackDummyServer server (sampleRate, blockSize);
    if (! server.isRunning())
    {
        state.SkipWithError (server.getError().toRawUTF8());
        return;
    }

    auto& manager = spine.io->getAudioDeviceManager();
    spine.io->audioDeviceStopped();
    TimedCallback timed (*spine.io, (size_t) (2.0 * seconds / blockSeconds()) + 1024);
    manager.removeAudioCallback (spine.io);
    manager.addAudioCallback (&timed);

    const auto restore = [&]
    {
        manager.closeAudioDevice();
        manager.removeAudioCallback (&timed);
        manager.addAudioCallback (spine.io);
        spine.io->audioDeviceAboutToStart (&spine.device);
    };

    if (const auto error = orvatest::openJackDevice (manager, sampleRate, blockSize); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        restore();
        return;
    }

    std::vector<double> sorted;
    juce::String error;

    for (auto _ : state)
    {
        auto live = std::make_unique<LiveSession>();
        error = live->start ([&] (int n)
                             {
                                 const int target = timed.numTimed.load() + n;
                                 timed.timing = true;
                                 while (timed.numTimed.load() < target)
                                     pump (2);
                                 timed.timing = false;
                             });
        if (error.isNotEmpty())
            break;

        timed.numTimed = 0;
        timed.audibleBlocks = 0;
        timed.timing = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        for (int step = 0; std::chrono::steady_clock::now() < end; ++step)
        {
            live->moveControls (step);
            pump (5);
        }
        timed.timing = false;

        sorted = timed.takeSortedTimes();
        state.SetIterationTime (seconds);

        if (timed.audibleBlocks.load() * 2 < (int) sorted.size())
            error = "the session was mostly silent";
        else
            error = live->checkWork();
    }

    restore();

    const auto expected = (size_t) (0.5 * seconds / blockSeconds());
    if (error.isEmpty() && sorted.size() < expected)
        error = "the driver ran " + juce::String ((int) sorted.size()) + " blocks, fewer than half the expected";
    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto at = [&] (double fraction) { return sorted[std::min (sorted.size() - 1, (size_t) (fraction * (double) sorted.size()))]; };
    state.counters["blocks"] = (double) sorted.size();
    state.counters["median_fraction_of_block"] = at (0.5) / blockSeconds();
    state.counters["p99.9_fraction_of_block"] = at (0.999) / blockSeconds();
    state.counters["max_fraction_of_block"] = sorted.back() / blockSeconds();
}
} // namespace

BENCHMARK (BM_AudioSpineBlock_0in2out);
BENCHMARK (BM_AudioSpineBlock_4in6out);
BENCHMARK (BM_AudioIOSilenceBlock_0in2out);
BENCHMARK (BM_FullSessionBlock)->ArgName ("movingControls")->Arg (0)->Arg (1)->Iterations (orvabench::iterations (2000))->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_JackDummyCallbackBlockTimes)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
