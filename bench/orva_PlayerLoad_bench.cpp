// Loading a track onto deck A while the session runs at 512 frames: open() to the first
// audible block for five-minute WAV, FLAC, Ogg, MP3 and M4A files (goal: under 100 ms
// each), and the longest the message thread kept a message waiting from the open until
// the deck's analysis is done, for those and a sixty-minute MP3, measured from outside by
// the stall probe while deck B plays (goal: under 10 ms). The counters give the open's
// own time beside the stall.

#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/utility/orva_Recorder.h"

#include "PacedDeviceBenchSupport.h"
#include "../tests/support/orvatest_StallProbe.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 44100.0;

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Music-like input: a 110 Hz tone struck at 120 BPM, so the analysis finds a tempo. */
bool writeBase (const juce::File& file, double seconds)
{
    const int length = static_cast<int> (seconds * sampleRate);
    juce::AudioSampleBuffer music (2, length);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double strike = std::exp (-8.0 * (t * 2.0 - std::floor (t * 2.0)));
        for (int c = 0; c < 2; ++c)
            music.setSample (c, i, (float) (0.4 * strike * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (c + 1) * t)));
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (music, 0, length);
}

/** The base looped `repeats` times into the format of the extension by ffmpeg, tagged
    as a library's tracks are. */
bool encode (const juce::File& base, int repeats, const juce::File& output)
{
    const auto extension = output.getFileExtension();
    juce::StringArray codec;

    if (extension == ".mp3")
        codec = { "-c:a", "libmp3lame", "-b:a", "192k" };
    else if (extension == ".ogg")
        codec = { "-c:a", "libvorbis", "-q:a", "5" };
    else if (extension == ".m4a")
        codec = { "-c:a", "aac", "-b:a", "192k" };
    else if (extension == ".flac")
        codec = { "-c:a", "flac" };
    else
        codec = { "-c:a", "pcm_s16le" };

    juce::StringArray arguments { "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-stream_loop", juce::String (repeats - 1),
                                  "-i", base.getFullPathName() };
    arguments.addArray (codec);
    arguments.addArray ({ "-metadata", "title=Load", output.getFullPathName() });

    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

/** Counts the collection's library changes: with the tracks imported beforehand, a
    load's only one comes with the deck's "done". */
struct DoneCounter : orva::OrvaMediaLibraryListener
{
    void mediaDeleted (int) override {}
    void mediasDeleted (orva::Vector<int>) override {}
    void mediaLibraryChanged() override { ++changes; }

    int changes = 0;
};

/** The session (the one running, or one of its own), a paced device thread, and the
    tracks, made once; deleted when the framework ends. */
class LoadBench
{
public:
    LoadBench()
    {
        folder = orvabench::scratchFolder().getChildFile ("player-load");
        folder.createDirectory();

        if (orva::getSessionComponent() == nullptr)
        {
            ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
            ownSession = std::make_unique<orva::SessionComponent>();
        }

        orva::OrvaMediaLibrary::getInstance()->addListener (&done);
    }

    ~LoadBench()
    {
        paced.stop();
        if (auto* collection = orva::OrvaMediaLibrary::getInstance())
            collection->removeListener (&done);

        if (ownSession != nullptr)
        {
            if (auto* io = orva::AudioIO::getInstanceIfMade())
                io->audioDeviceStopped();
            ownSession.reset();
            orva::Recorder::deleteInstance();
            orva::AudioIO::deleteInstance();
            orva::MediaFormatManager::deleteInstance();
        }
    }

    /** Two collection copies of a track of the format, `minutes` long (seconds in the
        smoke run), as "media://" locators; empty when it could not be made. */
    juce::StringArray tracks (const juce::String& extension, int minutes)
    {
        const double baseSeconds = orvabench::sized (300.0, 2.0);
        const int repeats = std::max (1, minutes / 5);
        const auto base = folder.getChildFile ("base.wav");
        const auto encoded = folder.getChildFile (juce::String (minutes) + "-minutes" + extension);

        if ((! base.existsAsFile() && ! writeBase (base, baseSeconds)) || (! encoded.existsAsFile() && ! encode (base, repeats, encoded)))
            return {};

        juce::StringArray locators;
        for (const auto* copy : { "-a", "-b" })
        {
            const auto file = encoded.getSiblingFile (encoded.getFileNameWithoutExtension() + copy + extension);
            if (! file.existsAsFile() && ! encoded.copyFileTo (file))
                return {};
            const int id = orva::OrvaMediaLibrary::getInstance()->importMediaFile (file.getFullPathName());
            if (id == 0)
                return {};
            locators.add (orva::mediaLocatorString + juce::String (id));
            paths.set (locators[locators.size() - 1], file.getFullPathName());
        }
        return locators;
    }

    /** Forgets the track's analysis, so that its load analyses it again. */
    void forgetPeakFile (const juce::String& locator)
    {
        orva::PeakFileLocation::fileFor (paths[locator], orva::PeakFileLocation::currentPeakFolder()).deleteFile();
    }

    /** The device runs while a benchmark holds one. */
    struct Running
    {
        explicit Running (LoadBench& b) : bench (b)
        {
            bench.paced.attach (*orva::AudioIO::getInstance());
            bench.paced.start();
        }
        ~Running() { bench.paced.stop(); }
        LoadBench& bench;
    };

    juce::File folder;
    std::unique_ptr<orva::SessionComponent> ownSession;
    juce::StringPairArray paths;
    DoneCounter done;
    orvabench::PacedDevice paced;
};

LoadBench& bench()
{
    static LoadBench* instance = []
    {
        auto* made = new LoadBench();
        orvabench::atFrameworkShutdown ([made] { delete made; });
        return made;
    }();
    return *instance;
}

const char* const extensions[] = { ".wav", ".flac", ".ogg", ".mp3", ".m4a" };

bool waitForTags()
{
    auto* writer = orva::TagWriter::getInstance();
    return writer == nullptr || writer->waitUntilIdle (120000);
}

void BM_PlayerLoadOpenToFirstAudibleBlock (benchmark::State& state)
{
    auto& b = bench();
    const LoadBench::Running device (b);
    const auto tracks = b.tracks (extensions[state.range (0)], 5);
    auto* deck = orva::getPlayer (0);

    if (tracks.size() != 2 || deck == nullptr)
    {
        state.SkipWithError ("the five-minute track could not be made");
        return;
    }

    state.SetLabel (juce::String (extensions[state.range (0)] + 1).toStdString());
    int next = 0;

    for (auto _ : state)
    {
        deck->pause();
        pump (30);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (! deck->open (tracks[next], true, true))
        {
            state.SkipWithError ("open refused the track");
            return;
        }
        // Listened to from the play request on: what sounds before it is the last track.
        b.paced.armed = true;
        deck->play();

        while (b.paced.armed.load() && juce::Time::getMillisecondCounterHiRes() - start < 5000.0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));

        if (b.paced.armed.exchange (false))
        {
            state.SkipWithError ("the loaded track never sounded");
            return;
        }

        state.SetIterationTime ((b.paced.audibleAt.load() - start) / 1000.0);
        next = 1 - next;

        if (! waitForTags())
        {
            state.SkipWithError ("the play counter was never written");
            return;
        }
    }

    deck->pause();
    state.counters["goal_ms"] = 100.0;
}

void BM_PlayerLoadMessageThreadStall (benchmark::State& state)
{
    auto& b = bench();
    const LoadBench::Running device (b);
    const int minutes = (int) state.range (1);
    const auto tracks = b.tracks (extensions[state.range (0)], minutes);
    const auto other = b.tracks (".wav", 5);
    auto* deck = orva::getPlayer (0);
    auto* otherDeck = orva::getPlayer (1);

    if (tracks.size() != 2 || other.isEmpty() || deck == nullptr || otherDeck == nullptr || ! otherDeck->open (other[0], true, true))
    {
        state.SkipWithError ("the tracks could not be made");
        return;
    }

    state.SetLabel ((juce::String (extensions[state.range (0)] + 1) + " " + juce::String (minutes) + " min").toStdString());
    // The other deck plays to the room meanwhile.
    otherDeck->play();
    orvatest::StallProbe probe;
    double longestOpen = 0.0, longestStall = 0.0;
    int next = 0;

    for (auto _ : state)
    {
        deck->pause();
        b.forgetPeakFile (tracks[next]);
        pump (50);

        probe.restart();
        const int doneBefore = b.done.changes;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (! deck->open (tracks[next], true, true))
        {
            state.SkipWithError ("open refused the track");
            break;
        }
        longestOpen = std::max (longestOpen, juce::Time::getMillisecondCounterHiRes() - start);

        const auto deadline = start + 600000.0;
        while (b.done.changes == doneBefore && juce::Time::getMillisecondCounterHiRes() < deadline)
            pump (5);

        if (b.done.changes == doneBefore)
        {
            state.SkipWithError ("the deck never reached done");
            break;
        }

        // The messages posted in the last moments are handled too.
        pump (20);
        const double stall = probe.getLongestDelayMs();
        longestStall = std::max (longestStall, stall);
        state.SetIterationTime (stall / 1000.0);
        next = 1 - next;

        if (probe.getNumHandled() == 0 || ! waitForTags())
        {
            state.SkipWithError ("the probe saw nothing or the tags were never written");
            break;
        }
    }

    otherDeck->pause();
    deck->pause();
    state.counters["goal_ms"] = 10.0;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_open_ms"] = longestOpen;
}
} // namespace

BENCHMARK (BM_PlayerLoadOpenToFirstAudibleBlock)->DenseRange (0, 4)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
BENCHMARK (BM_PlayerLoadMessageThreadStall)
    ->Args ({ 0, 5 })->Args ({ 1, 5 })->Args ({ 2, 5 })->Args ({ 3, 5 })->Args ({ 4, 5 })->Args ({ 3, 60 })
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (4));
