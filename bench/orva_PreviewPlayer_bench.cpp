// The preview player: with the preview on, a newly focused five-minute MP3 or FLAC track
// from its focus delivery to the previewer's first audible 512-frame block, the track
// starting where the previous one stood (goal: under 100 ms).

#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_PreviewPlayer.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

/** A tone of the length given, encoded as MP3 or FLAC; a missing file when a tool failed. */
juce::File encodedTone (const juce::File& folder, const juce::String& name, float frequency, double seconds, const juce::String& extension)
{
    const auto wav = folder.getChildFile (name + ".wav");
    const auto encoded = folder.getChildFile (name + extension);
    juce::AudioSampleBuffer tone (2, static_cast<int> (seconds * sampleRate));
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            tone.setSample (c, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * frequency * (float) i / (float) sampleRate));

    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), sampleRate, 2, 16, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
            return {};
    }

    const auto command = extension == ".mp3" ? juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(), encoded.getFullPathName() }
                                             : juce::StringArray { "flac", "--silent", "-f", "-o", encoded.getFullPathName(), wav.getFullPathName() };
    juce::ChildProcess encoder;
    const bool made = encoder.start (command, 0) && encoder.waitForProcessToFinish (600000) && encoder.getExitCode() == 0;
    wav.deleteFile();
    return made ? encoded : juce::File();
}

/** The previewer's blocks at the pace of a 512-frame device on a thread of their own,
    noting when a block first sounds after arm(). */
class PreviewBlocks
{
public:
    explicit PreviewBlocks (orva::TrackPreviewerAudioProcessor& p) : previewer (p)
    {
        previewer.prepareToPlay (sampleRate, blockSize);
        audio = std::thread ([this] { runBlocks(); });
    }

    ~PreviewBlocks()
    {
        running = false;
        audio.join();
        previewer.releaseResources();
    }

    void arm()
    {
        audibleAt = 0.0;
        armed = true;
    }

    std::atomic<bool> armed { false };
    std::atomic<double> audibleAt { 0.0 };
    std::atomic<float> level { 0.0f };

private:
    void runBlocks()
    {
        juce::AudioSampleBuffer buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::microseconds (static_cast<int> (blockSize * 1.0e6 / sampleRate));
        auto next = std::chrono::steady_clock::now();

        while (running.load())
        {
            buffer.clear();
            previewer.processBlock (buffer, midi);
            const float peak = buffer.getMagnitude (0, 0, blockSize);
            level = peak;

            if (armed.load() && peak > 0.01f)
            {
                audibleAt = juce::Time::getMillisecondCounterHiRes();
                armed = false;
            }

            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    orva::TrackPreviewerAudioProcessor& previewer;
    std::thread audio;
    std::atomic<bool> running { true };
};

/** Notes when the focus broadcaster's last delivery came; added after the player, so
    it is called before it. */
struct DeliveryClock : orva::FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<orva::MediaReference*>) override { delivered(); }
    void focusingNothing() override { delivered(); }
    void delivered()
    {
        ++count;
        lastAt = juce::Time::getMillisecondCounterHiRes();
    }

    int count = 0;
    double lastAt = 0.0;
};

bool runUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

void BM_PreviewFocusToFirstAudibleBlock (benchmark::State& state)
{
    // The format registry is never made again once deleted: it goes at the very end, also
    // when this is the only benchmark run.
    static const bool cleanUpRegistered = []
    {
        orvabench::atFrameworkShutdown ([] { orva::MediaFormatManager::deleteInstance(); });
        return true;
    }();
    juce::ignoreUnused (cleanUpRegistered);

    const juce::String extension (state.range (0) == 0 ? ".mp3" : ".flac");
    const auto folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-preview-bench", {}, false);
    folder.createDirectory();

    // The smoke run's tracks are long enough to start half way in and sound for a while.
    const double seconds = orvabench::sized (300.0, 8.0);
    const juce::File tracks[] = { encodedTone (folder, "first", 440.0f, seconds, extension),
                                  encodedTone (folder, "second", 660.0f, seconds, extension) };
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    orva::MediaReference media[2];
    for (int i = 0; i < 2; ++i)
        if (tracks[i].existsAsFile())
            media[i] = orva::MediaReference (collection->importMediaFile (tracks[i].getFullPathName()));

    if (! media[0].exists() || ! media[1].exists())
    {
        state.SkipWithError ("the tracks could not be made or imported");
        folder.deleteRecursively();
        return;
    }

    {
        orva::TrackPreviewerAudioProcessor previewer { juce::String() };
        PreviewBlocks blocks (previewer);
        orva::PreviewPlayer player (previewer);
        DeliveryClock deliveries;
        auto* focus = orva::FocusedMedia::getInstance();
        focus->addListener (&deliveries);

        const auto deliver = [&] (orva::MediaReference* medium)
        {
            const int before = deliveries.count;
            if (medium != nullptr)
                focus->sendListenerFocusedMediaChanged ({ medium });
            else
                focus->sendListenerNoMediaFocused();
            return runUntil ([&] { return deliveries.count > before; }, 5000.0);
        };

        bool started = deliver (&media[0]);
        player.play();
        started = started && runUntil ([&] { return blocks.level.load() > 0.01f; }, 5000.0);
        previewer.setStartPosition (0.5);
        int next = 1;

        for (auto _ : state)
        {
            // Focusing nothing stops the preview and leaves it on: the next sound is the new track's.
            if (! started || ! deliver (nullptr) || ! runUntil ([&] { return blocks.level.load() == 0.0f; }, 5000.0))
            {
                state.SkipWithError ("the preview did not start or stop");
                break;
            }

            blocks.arm();
            if (! deliver (&media[next]) || ! runUntil ([&] { return ! blocks.armed.load(); }, 5000.0))
            {
                blocks.armed = false;
                state.SkipWithError ("the focused track never sounded");
                break;
            }
            if (previewer.getCurrentFile() != tracks[next].getFullPathName() || previewer.getPosition() < 0.5)
            {
                state.SkipWithError ("the focused track did not start where the previous one stood");
                break;
            }

            state.SetIterationTime ((blocks.audibleAt.load() - deliveries.lastAt) / 1000.0);
            next = 1 - next;
        }

        focus->removeListener (&deliveries);
        player.switchOff();
        // The framework's transport sees the stop in a block.
        runUntil ([&] { return blocks.level.load() == 0.0f; }, 5000.0);
    }

    state.counters["goal_ms"] = 100.0;
    collection->sendListenerSessionClosed();
    collection->clear();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_PreviewFocusToFirstAudibleBlock)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
