// The deck controller: open() of a five-minute track to the first audible block of the
// session at 512 frames (goal: under 100 ms), and one drain of the notification queue
// holding all eighteen kinds (goal: under 20 microseconds); one full deck sync request
// on the message thread (goal: under 25 ms).

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/utility/orva_Recorder.h"

#include "../tests/support/analysis_MusicGenerator.h"
#include "PacedDeviceBenchSupport.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// It sets the tone's length and phase as well as the WAV headers, so 300 seconds come to
// 13,230,000 samples per channel.
constexpr double sampleRate = 44100.0;

// True only when the program starts, ends within ten minutes (600000 ms) and exits with code 0. A
// tool that is not installed therefore gives false, and the calling benchmark is skipped.
bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    // Stream flags of 0 ask for neither output nor error text, as nothing here reads it.
    return process.start (arguments, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

/** A session whose device is a paced thread running AudioIO's callback. The blocks
    run only while a benchmark holds a Blocks: the session lives until the framework
    ends, but other clean-ups may delete the device owner before this one runs. */
struct DeckBench
{
    DeckBench()
    {
        folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-player-bench", {}, false);
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);

        // Made after XDG_CONFIG_HOME is set, so that configuration looked up through that variable
        // falls in the scratch folder and not in the user's own.
        session = std::make_unique<orva::SessionComponent>();
        paced.attach (*orva::AudioIO::getInstance());
    }

    ~DeckBench()
    {
        // The block thread stops first, so that no callback runs into the objects deleted below.
        paced.stop();
        // Asks for the device owner without making one: getInstance() here could build a new one
        // during shutdown.
        if (auto* owner = orva::AudioIO::getInstanceIfMade())
            owner->audioDeviceStopped();
        session.reset();
        // The decks made the recorder, which goes before the device owner it reads.
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
        orva::MediaFormatManager::deleteInstance();
        folder.deleteRecursively();
    }

    using Blocks = orvabench::PacedDevice::Running;

    /** Two copies of a five-minute track of the format, so that every open is a load. */
    juce::StringArray tracksOf (const juce::String& extension)
    {
        // Each file is made only if it is missing, so later calls and the other format reuse the
        // WAV. An empty result means that a write, an encoder or a copy failed.
        juce::StringArray locators;
        const auto wav = folder.getChildFile ("five-minutes.wav");

        if (! wav.existsAsFile())
        {
            juce::AudioSampleBuffer tone (2, static_cast<int> (300.0 * sampleRate));
            // The left channel is a 440 Hz sine and the right one 880 Hz, both with a peak of 0.4,
            // so the track sounds from its beginning.
            for (int i = 0; i < tone.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    tone.setSample (c, i, 0.4f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) (c + 1) * (float) i / (float) sampleRate));
            juce::WavAudioFormat format;
            // The writer owns the stream and ends with this block, which completes the WAV before
            // an encoder reads it.
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), sampleRate, 2, 16, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
                return {};
        }

        const auto encoded = folder.getChildFile ("five-minutes" + extension);
        if (! encoded.existsAsFile())
        {
            // Any extension other than ".mp3" goes to the FLAC encoder, so a third format needs
            // its own branch here.
            const bool made = extension == ".mp3" ? run ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), encoded.getFullPathName() })
                                                  : run ({ "flac", "--silent", "-o", encoded.getFullPathName(), wav.getFullPathName() });
            if (! made)
                return {};
        }

        for (const auto* copy : { "a", "b" })
        {
            const auto file = folder.getChildFile (juce::String ("five-minutes-") + copy + extension);
            if (! file.existsAsFile() && ! encoded.copyFileTo (file))
                return {};
            locators.add (file.getFullPathName());
        }
        return locators;
    }

    juce::File folder;
    // Held by pointer so that the constructor can set the environment before making it, and the
    // destructor can end it between stopping the blocks and deleting the singletons.
    std::unique_ptr<orva::SessionComponent> session;
    orvabench::PacedDevice paced;
};

// Built on the first call and shared by the three benchmarks, so decks, settings and track files
// carry over from one to the next. The lambda registers the deletion once, with the framework's
// shutdown instead of static destruction.
DeckBench& bench()
{
    static DeckBench* instance = []
    {
        auto* made = new DeckBench();
        orvabench::atFrameworkShutdown ([made] { delete made; });
        return made;
    }();
    return *instance;
}

// Argument 0 measures MP3 and any other value FLAC. The reported time is manual: from just before
// open() to the moment the paced device stamps in audibleAt, so silencing the deck between loads
// is not counted.
void BM_PlayerOpenToFirstAudibleBlock (benchmark::State& state)
{
    auto& b = bench();
    const DeckBench::Blocks blocks (b.paced);
    const auto tracks = b.tracksOf (state.range (0) == 0 ? ".mp3" : ".flac");
    if (tracks.size() != 2)
    {
        state.SkipWithError ("the five-minute track could not be made");
        return;
    }

    auto* deck = orva::getPlayer (0);
    // Alternates between 0 and 1, so that each open gets the copy that is not loaded.
    int next = 0;

    for (auto _ : state)
    {
        auto* processor = deck->getPlayerAudioProcessor();
        // Playing is requested with 0.0 further down. The deck is put in another state first, and
        // the message loop gets 30 ms to act on it before the clock starts.
        processor->setParameter (orva::PlayerAudioProcessor::playbackStateIndex, 0.5f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (! deck->open (tracks[next], true, true))
        {
            state.SkipWithError ("open refused the track");
            return;
        }
        // Listened to from the play request on: what sounds before it is the last track.
        b.paced.armed = true;
        processor->setParameter (orva::PlayerAudioProcessor::playbackStateIndex, 0.0f);

        // The device clears the flag at the first audible block. The 200 microsecond poll does not
        // blur the result, since the time comes from the device's stamp. The five seconds count
        // from before open().
        while (b.paced.armed.load() && juce::Time::getMillisecondCounterHiRes() - start < 5000.0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));

        // One step disarms the device and tells whether it was still armed, which means that no
        // audible block came in time.
        if (b.paced.armed.exchange (false))
        {
            state.SkipWithError ("the loaded track never sounded");
            return;
        }

        // Both stamps are in milliseconds and the framework wants seconds: 80 ms is passed as
        // 0.08.
        state.SetIterationTime ((b.paced.audibleAt.load() - start) / 1000.0);
        next = 1 - next;
    }

    // Only reported beside the result; a slower run does not fail.
    state.counters["goal_ms"] = 100.0;
}

/** Counts deliveries; nothing else, so the drain is what is timed. */
struct CountingListener : orva::PlayerListener
{
    void mediaHasChanged (const orva::Player*) override { ++calls; }
    void positionChanged (const orva::Player*, double) override { ++calls; }
    void directionChanged (const orva::Player*, bool) override { ++calls; }
    void playbackStateChanged (const orva::Player*, orva::PlayerAudioProcessor::PlaybackState) override { ++calls; }
    void pitchChanged (const orva::Player*, float, double) override { ++calls; }
    void pitchModeChanged (const orva::Player*, orva::PlayerAudioProcessor::PitchMode) override { ++calls; }
    void pitchRangeChanged (const orva::Player*, orva::PlayerAudioProcessor::PitchRange) override { ++calls; }
    void vinylModeChanged (const orva::Player*, orva::PlayerAudioProcessor::VinylMode) override { ++calls; }
    void cueStateChanged (const orva::Player*, orva::PlayerAudioProcessor::CueState) override { ++calls; }
    void cuePositionChanged (const orva::Player*, int, double, bool) override { ++calls; }
    void loopStarted (const orva::Player*, int) override { ++calls; }
    void loopStopped (const orva::Player*, int) override { ++calls; }
    void loopChanged (const orva::Player*, int, orva::Loop) override { ++calls; }
    void peakBufferChanged (const orva::Player*, float) override { ++calls; }
    void bpmChanged (const orva::Player*, double) override { ++calls; }
    void bendStateChanged (const orva::Player*, bool, bool) override { ++calls; }
    void endOfTrackAlarm (const orva::Player*, bool) override { ++calls; }
    void mediaHasBeenModified (const orva::Player*) override { ++calls; }

    // A plain int is enough: the benchmark thread resets it after joining the raising thread, then
    // calls the drain and reads it itself.
    int calls = 0;
};

// One call for each override of CountingListener, in the same order. A new kind needs a call here,
// an override there and a higher count in the drain's check.
void raiseAllKinds (orva::Player& deck)
{
    deck.sendListenerNewMedia();
    deck.sendPositionChange();
    deck.sendDirectionChange();
    deck.sendPlaybackStateChange();
    deck.sendPitchChange();
    deck.sendPitchModeChange();
    deck.sendPitchRangeChange();
    deck.sendVinylModeChange();
    deck.sendCueStateChange();
    deck.sendCuePositionChange (1);
    deck.sendLoopStart (0);
    deck.sendLoopStop (0);
    deck.sendLoopChanged (0, orva::Loop (1000.0, 500.0));
    deck.sendPeakBufferChange();
    deck.sendBpmChange();
    deck.sendBendStateChange (true, false);
    deck.sendEndOfTrackAlarm (true);
    deck.sendMediaHasBeenModified();
}

void BM_PlayerDrainOfAllEighteenKinds (benchmark::State& state)
{
    auto& b = bench();
    const DeckBench::Blocks blocks (b.paced);
    auto* deck = orva::getPlayer (1);
    const auto tracks = b.tracksOf (".flac");
    if (tracks.isEmpty() || ! deck->open (tracks[0], true, true))
    {
        state.SkipWithError ("deck B could not load a track");
        return;
    }
    // The cue's delivery stores it in the peak; the analysis is left to run meanwhile.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Added after the load's own notifications have had their 50 ms, so they are not counted.
    CountingListener listener;
    deck->addListener (&listener);
    long delivered = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Raised on a second thread and joined, so all are pending before the clock resumes.
        // Anything delivered while raising is wiped by the reset below, so the check passes only
        // if the drain itself makes 18 calls.
        std::thread other ([deck] { raiseAllKinds (*deck); });
        other.join();
        listener.calls = 0;
        state.ResumeTiming();

        // Called directly, so the wait for the message loop to dispatch it is not in the time.
        deck->handleAsyncUpdate();

        state.PauseTiming();
        if (listener.calls != 18)
        {
            // The listener lives on this stack, so it must leave the deck on this exit too.
            deck->removeListener (&listener);
            state.SkipWithError ("a drain did not deliver the eighteen kinds");
            return;
        }
        delivered += listener.calls;
        state.ResumeTiming();
    }

    deck->removeListener (&listener);
    state.counters["goal_us"] = 20.0;
    state.counters["deliveries"] = (double) delivered;
}
} // namespace

// One full sync of deck B to deck A (tempo, play state and up to ten phase tries),
// both decks playing analysed music at 128 and 120 BPM; message-thread time.
void BM_PlayerFullSyncRequest (benchmark::State& state)
{
    auto& b = bench();
    const DeckBench::Blocks blocks (b.paced);
    juce::StringArray tracks;

    // The order decides the decks: 128 BPM becomes tracks[0] for deck A, 120 BPM tracks[1] for
    // deck B.
    for (double bpm : { 128.0, 120.0 })
    {
        const auto file = b.folder.getChildFile ("sync" + juce::String ((int) bpm) + ".wav");
        analysis::MusicStyle style;
        style.bpm = bpm;
        style.seconds = 30.0;
        const auto audio = analysis::renderMusic (style);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            state.SkipWithError ("the music could not be written");
            return;
        }
        tracks.add (file.getFullPathName());
    }

    auto* a = orva::getPlayer (0);
    auto* d = orva::getPlayer (1);

    for (int i = 0; i < 2; ++i)
    {
        auto* deck = i == 0 ? a : d;
        if (! deck->open (tracks[i], true, true))
        {
            state.SkipWithError ("open refused the track");
            return;
        }
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    // The source is tested for null first, as the later calls go through it. A finished peak alone
    // is not enough; a tempo above zero must be there too.
    const auto analysed = [] (orva::Player* p) { return p->getMediaSource() != nullptr && p->getMediaSource()->isPeakComplete() && p->getBpmAt (1.0f) > 0.0; };

    // Runs the message loop instead of sleeping, so that messages are still handled during the
    // wait. Both decks share the one minute.
    while (! (analysed (a) && analysed (d)) && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // Asked again because the loop also ends at the deadline.
    if (! (analysed (a) && analysed (d)))
    {
        state.SkipWithError ("the tracks were not analysed");
        return;
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    auto& matcher = b.session->getBeatMatcher();
    // Only deck A is started here; that deck B plays after the request is part of what the loop
    // checks.
    a->play();
    // The fixed seed gives the same series of seek positions in each run.
    juce::Random random (5);

    for (auto _ : state)
    {
        // Takes back the pitch left by the previous sync, so that each request has to bridge 120
        // to 128 BPM again.
        d->setPitchDenormalized (1.0, true);
        // Positions run from 2000 up to 22000, so the phase to correct differs between requests.
        d->seekTo (2000.0 + random.nextDouble() * 20000.0, false, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

        const auto start = std::chrono::steady_clock::now();
        matcher.matchWithA (false);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());

        // An unmatched deck would be about 8 BPM away, far outside the 0.5 allowed.
        if (! d->isPlaying() || std::abs (d->getBpm() - a->getBpm()) > 0.5)
        {
            state.SkipWithError ("deck B did not follow deck A");
            // Leaves the loop instead of returning, so that both decks are still paused below.
            break;
        }
    }

    a->pause();
    d->pause();
    state.counters["goal_ms"] = 25.0;
}

// Manual time goes with the SetIterationTime calls; the drain below instead uses the framework's
// clock, paused around its preparation.
BENCHMARK (BM_PlayerOpenToFirstAudibleBlock)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
BENCHMARK (BM_PlayerDrainOfAllEighteenKinds)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_PlayerFullSyncRequest)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (20));
