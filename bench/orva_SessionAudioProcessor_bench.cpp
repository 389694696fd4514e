/*
 * Measures what one 512-frame block of the whole session costs, first as a share of the block's
 * duration and then against the bare stretching libraries. Both benchmarks set a session up in the
 * same order: prepare it, route the decks to mixer channels, load looped tracks, run blocks until
 * both decks have taken them, then start playback. Another 200 blocks pass before timing starts.
 * The audio comes from generated WAV files in the scratch folder, which the bare stretchers read
 * as well. After timing, level and speed checks turn a run that was silent or at the wrong tempo
 * into an error instead of a good figure.
 */
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Two partials, the second slightly off the third harmonic (220 Hz and 662.2 Hz), with a peak of
// at most 0.4. The right channel is the left inverted, so a mono sum would be silent. At the
// frequencies and lengths used here both partials complete whole cycles, so a loop over the full
// track joins smoothly.
juce::AudioSampleBuffer makeMusic (int numSamples, double frequency)
{
    juce::AudioSampleBuffer music (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const auto left = static_cast<float> (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t)
                                              + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * 3.01 * t));
        music.setSample (0, i, left);
        music.setSample (1, i, -left);
    }
    return music;
}

// The writer is destroyed on return, which completes the header, so a caller may open the file at
// once.
bool writeWav (const juce::File& file, const juce::AudioSampleBuffer& audio)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Puts a deck on a track file looped over its whole length, time-stretching (or in
    the given pitch mode) at the given speed. */
bool startStretching (orva::PlayerAudioProcessor& deck, const juce::File& track, float speed, float pitchMode = 0.5f)
{
    auto error = orva::MediaFormatManager::noError;
    auto* chain = orva::MediaFormatManager::getInstance()->createChainFor (track, error, false);
    if (chain == nullptr)
        return false;

    auto* source = new orva::MediaSource (orva::MediaReference(), chain);
    // Blocks run far faster than real time, so a track must not end during the measurement.
    // Without the loop, 20 s at speed 0.95 would be used up after about 1,813 blocks and the deck
    // would have nothing left to stretch.
    source->setLoopInLoopingSource ({ 0.0, source->getLengthInMilliseconds() });
    source->startLooping();

    deck.setParameter (deck.pitchModeIndex, pitchMode); // 0.5 stretch, 0 resample
    deck.setParameter (deck.pitchRangeIndex, 0.4f); // +-8 %
    // The range has to be set before this line, since the parameter value for a speed is worked
    // out from the active range. With the order reversed, the same speed would be converted with
    // the old range.
    deck.setParameter (deck.pitchValueIndex, orva::PlayerAudioProcessor::getPitchValueForSpeed (speed, deck.getActivePitchRange()));
    deck.setMediaSource (source);
    // Waits up to 5 s for the first 32,768 frames, about 0.74 s of audio, so that the first blocks
    // are not run against an empty buffer. No block runs between handing the source over and this
    // call.
    return source->waitForBufferedAudio (0, 32768, 5000);
}

/** Play acts only on an adopted track: blocks run until both decks took theirs. */
bool playOnceAdopted (orva::SessionAudioProcessor& session, juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midi)
{
    // Adoption happens inside processBlock, hence the loop. It gives up after ten blocks, and the
    // isPlaying test at the end then decides the result.
    for (int i = 0; i < 10 && (session.getDeckA().getMediaSource() == nullptr || session.getDeckB().getMediaSource() == nullptr); ++i)
    {
        buffer.clear();
        session.processBlock (buffer, midi);
    }

    for (auto* deck : { &session.getDeckA(), &session.getDeckB() })
        deck->setParameter (deck->playbackStateIndex, 0.0f);

    return session.getDeckA().isPlaying() && session.getDeckB().isPlaying();
}
} // namespace

// One device block of the whole session: two decks time-stretching at 0.95 and 1.05,
// the previewer playing a file, the mixer and the routing.
static void BM_SessionBlock (benchmark::State& state)
{
    const auto trackA = orvabench::scratchFolder().getChildFile ("session-a.wav");
    const auto trackB = orvabench::scratchFolder().getChildFile ("session-b.wav");
    // An error set before the timing loop does not leave the function. The loop then runs no
    // iterations, and the clean-up at the end still takes place.
    if (! writeWav (trackA, makeMusic (20 * static_cast<int> (sampleRate), 220.0))
        || ! writeWav (trackB, makeMusic (20 * static_cast<int> (sampleRate), 330.0)))
        state.SkipWithError ("the track files could not be written");

    const auto previewFile = orvabench::scratchFolder().getChildFile ("session-preview.wav");
    {
        // The braces end the writer's life here, so the WAV is complete before the previewer opens
        // it further down.
        auto preview = makeMusic (5 * static_cast<int> (sampleRate), 440.0);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (previewFile), sampleRate, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (preview, 0, preview.getNumSamples());
    }

    auto session = std::make_unique<orva::SessionAudioProcessor> (4, 8);
    session->prepareToPlay (sampleRate, blockSize);

    auto& mixer = session->getMixer();
    mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
    mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);

    if (! startStretching (session->getDeckA(), trackA, 0.95f) || ! startStretching (session->getDeckB(), trackB, 1.05f))
        state.SkipWithError ("a deck could not load its track");

    auto& previewer = session->getTrackPreviewer();
    if (! previewer.setFile (previewFile.getFullPathName()))
        state.SkipWithError ("the previewer could not load its file");
    previewer.play();

    juce::AudioSampleBuffer buffer (8, blockSize);
    juce::MidiBuffer midi;

    if (! playOnceAdopted (*session, buffer, midi))
        state.SkipWithError ("the decks did not play");

    // Past the stretchers' start-up and the previewer's first read-ahead.
    for (int i = 0; i < 200; ++i)
    {
        // processBlock works in place, so without clearing, the output of one block would be the
        // input of the next. The 200 blocks amount to about 2.3 s of audio.
        buffer.clear();
        session->processBlock (buffer, midi);
    }

    double level = 0.0;
    for (auto _ : state)
    {
        buffer.clear();
        session->processBlock (buffer, midi);
        // Sums the block peaks over all channels, to show afterwards that the session sounded.
        // This small scan is part of the measured time, as it is in BenchSession::block().
        level += buffer.getMagnitude (0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (2));
    }

    // Read while the session still exists, since the decks go with it at the reset below.
    const double speedA = session->getDeckA().getActualSpeedValue();
    const double speedB = session->getDeckB().getActualSpeedValue();
    if (level <= 0.0)
        state.SkipWithError ("the session was silent");
    else if (std::abs (speedA - 0.95) > 0.01 || std::abs (speedB - 1.05) > 0.01)
        state.SkipWithError (("wrong tempo: deck A at " + std::to_string (speedA) + ", deck B at " + std::to_string (speedB)).c_str());

    const double blockSeconds = blockSize / sampleRate;
    // The inverted rate gives CPU time divided by audio time. If 1,000 blocks take 1.161 s of CPU,
    // the audio lasts 11.61 s and the counter shows 0.1, a tenth of the time a device would allow.
    state.counters["fractionOfBlockDuration"] = benchmark::Counter (blockSeconds * static_cast<double> (state.iterations()),
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel ("fraction = CPU time per block / " + std::to_string (blockSeconds * 1000.0) + " ms (shown with a seconds suffix)");

    // The previewer is stopped and the session destroyed before the files they read are deleted.
    previewer.stop();
    session.reset();
    previewFile.deleteFile();
    trackA.deleteFile();
    trackB.deleteFile();
}

BENCHMARK (BM_SessionBlock)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (3.0));

//==============================================================================
// Costs as ratios, measured in one run: the sessions and the bare libraries take turns
// block by block, each timed on this thread's CPU clock, so that a busy machine slows
// them alike and the ratios mean the same on any machine.

#include "orva/core/audio/orva_RubberBandTimeStretchEngine.h"
#include "orva/core/audio/orva_SoundTouchTimeStretchEngine.h"

namespace
{
using Engine = orva::TimeStretchEngine::ProcessingMode;
// Shared by the decks, the bare stretchers and the tempo check, so that a changed speed keeps the
// compared loads equal.
constexpr float speedA = 0.95f, speedB = 1.05f;

// Counts only the calling thread's CPU time. Waiting, other processes and read-ahead on other
// threads stay out of the figures.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

struct SessionFiles
{
    juce::File trackA, trackB, preview;
    bool written = false;
};

/** The tracks and the preview file of BM_SessionBlock, written once. */
const SessionFiles& sessionFiles()
{
    // The static runs the writing once, however many sessions and stretchers ask for the files.
    // The first failed write stops the rest and leaves written false.
    static const SessionFiles files = []
    {
        SessionFiles f { orvabench::scratchFolder().getChildFile ("ratio-a.wav"), orvabench::scratchFolder().getChildFile ("ratio-b.wav"),
                         orvabench::scratchFolder().getChildFile ("ratio-preview.wav") };
        f.written = writeWav (f.trackA, makeMusic (20 * static_cast<int> (sampleRate), 220.0))
                    && writeWav (f.trackB, makeMusic (20 * static_cast<int> (sampleRate), 330.0))
                    && writeWav (f.preview, makeMusic (5 * static_cast<int> (sampleRate), 440.0));
        return f;
    }();
    return files;
}

/** A session as BM_SessionBlock runs it (two decks at 0.95 and 1.05, the previewer, the
    mixer, the routing), its decks in a pitch mode with an engine. */
class BenchSession
{
public:
    BenchSession (float pitchMode, Engine engine)
        : session (std::make_unique<orva::SessionAudioProcessor> (4, 8)), buffer (8, blockSize)
    {
        const auto& files = sessionFiles();
        // The engine is chosen before the session is prepared and before a track is loaded, so no
        // block is processed with another one.
        for (auto* deck : { &session->getDeckA(), &session->getDeckB() })
            deck->setTimeStretchEngine (engine);
        session->prepareToPlay (sampleRate, blockSize);

        auto& mixer = session->getMixer();
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);

        // A constructor has no benchmark state to report to, so the first failure is kept in error
        // and comes out through check().
        if (! files.written)
            error = "the track files could not be written";
        else if (! startStretching (session->getDeckA(), files.trackA, speedA, pitchMode)
                 || ! startStretching (session->getDeckB(), files.trackB, speedB, pitchMode))
            error = "a deck could not load its track";
        else if (! session->getTrackPreviewer().setFile (files.preview.getFullPathName()))
            error = "the previewer could not load its file";
        else
        {
            session->getTrackPreviewer().play();
            if (! playOnceAdopted (*session, buffer, midi))
                error = "the decks did not play";
        }
        for (int i = 0; i < 200; ++i) // past the stretchers' start-up and the first read-ahead
            block();
        // Forgets the level of the warm-up, so check() judges the measured blocks alone.
        level = 0.0;
    }

    ~BenchSession() { session->getTrackPreviewer().stop(); }

    // Does the same work per block as the loop of BM_SessionBlock, which keeps the figures of the
    // two benchmarks comparable.
    void block()
    {
        buffer.clear();
        session->processBlock (buffer, midi);
        level += buffer.getMagnitude (0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (2));
    }

    /** Empty when the session sounded and both decks ran at their speeds. */
    juce::String check() const
    {
        // A set-up error comes first, because silence or a wrong tempo would merely follow from
        // it.
        if (error.isNotEmpty())
            return error;
        if (level <= 0.0)
            return "a session was silent";
        const double a = session->getDeckA().getActualSpeedValue(), b = session->getDeckB().getActualSpeedValue();
        // The tolerance is narrow enough to catch a deck that ignored its pitch value: at speed
        // 1.0 it would be off by 0.05.
        if (std::abs (a - speedA) > 0.01 || std::abs (b - speedB) > 0.01)
            return "wrong tempo: deck A at " + juce::String (a) + ", deck B at " + juce::String (b);
        // Deck A stands for both decks, as the constructor gives them the same engine.
        const auto& elastique = session->getDeckA().getWarpingSource().getElastiqueSource().getElastique();
        if (elastique.getEngine() == nullptr)
            return "a deck had no time-stretch engine";
        return {};
    }

    // Looks at deck A's call count since the session was made, so blocks run during warm-up count
    // too.
    bool engineWasFed() const
    {
        return session->getDeckA().getWarpingSource().getElastiqueSource().getElastique().getEngineCallCount() > 0;
    }

private:
    std::unique_ptr<orva::SessionAudioProcessor> session;
    juce::AudioSampleBuffer buffer;
    juce::MidiBuffer midi;
    double level = 0.0;
    juce::String error;
};

// Without a readable file the result is one silent block and not an empty buffer. BareStretchers
// takes positions modulo the length, which must not be zero, and the silence is then reported
// through sounded().
juce::AudioSampleBuffer readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    juce::AudioSampleBuffer audio (2, reader != nullptr ? (int) reader->lengthInSamples : blockSize);
    audio.clear();
    if (reader != nullptr)
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** The bare library over the decks' two streams: one stereo stretcher per stream, set up
    as the decks set theirs up, fed from memory and drained one block each per call. */
class BareStretchers
{
public:
    explicit BareStretchers (Engine engineToUse) : engine (engineToUse)
    {
        for (int i = 0; i < 2; ++i)
        {
            // The decks' very audio: their tracks are 16-bit files, whose rounding noise
            // fills the spectrum that a stretcher works through.
            streams[i] = readWav (i == 0 ? sessionFiles().trackA : sessionFiles().trackB);
            const float speed = i == 0 ? speedA : speedB;
            // fasterMode selects SoundTouch; the other modes use Rubber Band with the options the
            // decks' own engine gives for that mode.
            if (engine == orva::TimeStretchEngine::fasterMode)
            {
                // SoundTouch takes interleaved frames, so the right sample of frame 3 lands at
                // index 7. Doing this once up front keeps the conversion out of the timed blocks.
                interleaved[i].resize ((size_t) streams[i].getNumSamples() * 2);
                for (int n = 0; n < streams[i].getNumSamples(); ++n)
                    for (int c = 0; c < 2; ++c)
                        interleaved[i][(size_t) n * 2 + (size_t) c] = streams[i].getSample (c, n);
                soundTouch[i] = std::make_unique<soundtouch::SoundTouch>();
                orva::SoundTouchTimeStretchEngine::configure (*soundTouch[i], sampleRate, 2);
                soundTouch[i]->setTempo (speed);
            }
            else
            {
                using Stretcher = RubberBand::RubberBandStretcher;
                // Rubber Band takes a ratio of durations where SoundTouch takes a tempo, hence the
                // reciprocal: speed 0.95 becomes a time ratio of about 1.053.
                rubberBand[i] = std::make_unique<Stretcher> ((size_t) sampleRate, 2,
                                                             (Stretcher::Options) orva::RubberBandTimeStretchEngine::getLibraryOptions (engine),
                                                             1.0 / speed, 1.0);
                // Has to stay at least as large as the 4096 limit in block(), since process() must
                // not be given more than was announced.
                rubberBand[i]->setMaxProcessSize (4096);
            }
        }
        // The same number of warm-up blocks as the sessions get. The peak is cleared afterwards so
        // that sounded() covers the measured blocks only.
        for (int i = 0; i < 200; ++i)
            block();
        peak = 0.0f;
    }

    void block()
    {
        for (int i = 0; i < 2; ++i)
        {
            const int length = streams[i].getNumSamples();
            if (soundTouch[i] != nullptr)
            {
                // Feeds until a full block is ready, so a call may put in several chunks or none,
                // depending on what the library still holds.
                while ((int) soundTouch[i]->numSamples() < blockSize)
                {
                    // A chunk stops at the end of the track so that the pointer stays inside the
                    // buffer. Of 882,000 frames, 861 full chunks leave 336 for the last one, after
                    // which the position wraps to 0.
                    const int n = juce::jmin (1024, length - positions[i]);
                    soundTouch[i]->putSamples (interleaved[i].data() + (size_t) positions[i] * 2, (unsigned int) n);
                    positions[i] = (positions[i] + n) % length;
                }
                soundTouch[i]->receiveSamples (output.data(), blockSize);
                peak = std::max (peak, std::abs (output[0]));
            }
            else
            {
                auto& stretcher = *rubberBand[i];
                while (stretcher.available() < blockSize)
                {
                    auto n = (int) stretcher.getSamplesRequired();
                    // The library may ask for nothing while too little output is available; 256
                    // frames then keep the loop moving. The limits hold the chunk between 1 frame
                    // and what is left of the track: with 100 frames left, a request for 256
                    // becomes 100.
                    n = juce::jlimit (1, juce::jmin (4096, length - positions[i]), n > 0 ? n : 256);
                    const float* in[2] = { streams[i].getReadPointer (0, positions[i]), streams[i].getReadPointer (1, positions[i]) };
                    // The false says that more input will follow. Marking a chunk as final would
                    // end the stream, although the track wraps round.
                    stretcher.process (in, (size_t) n, false);
                    positions[i] = (positions[i] + n) % length;
                }
                // Left goes to the first 512 floats and right to the next 512, whereas SoundTouch
                // fills the same 1,024 floats interleaved.
                float* out[2] = { output.data(), output.data() + blockSize };
                stretcher.retrieve (out, blockSize);
                // One sample per block is enough to tell sound from silence over a run, and costs
                // next to nothing in the timing.
                peak = std::max (peak, std::abs (output[0]));
            }
        }
        benchmark::DoNotOptimize (output.data());
    }

    bool sounded() const { return peak > 0.0f; }

private:
    Engine engine;
    juce::AudioSampleBuffer streams[2];
    std::vector<float> interleaved[2];
    std::unique_ptr<RubberBand::RubberBandStretcher> rubberBand[2];
    std::unique_ptr<soundtouch::SoundTouch> soundTouch[2];
    int positions[2] = {};
    std::vector<float> output = std::vector<float> (2 * blockSize);
    float peak = 0.0f;
};
} // namespace

static void BM_SessionCostRatios (benchmark::State& state)
{
    // The order is relied on in several places: names, the sessions and the bare stretchers are
    // all indexed by it, and the cases from bareR2 on are the bare ones. bareR3 is 5, so it finds
    // its stretcher at 5 - 4 = 1.
    enum { resampleR2, stretchR2, stretchR3, stretchSoundTouch, bareR2, bareR3, bareSoundTouch, numCases };
    const char* const names[numCases] = { "resampleR2", "sessionR2", "sessionR3", "sessionST", "bareR2", "bareR3", "bareST" };

    std::vector<std::unique_ptr<BenchSession>> sessions;
    // Pitch mode 0 resamples, so this session shows the cost without stretching. Its engine is set
    // all the same, and the check after the loop makes sure that it got no input.
    sessions.push_back (std::make_unique<BenchSession> (0.0f, orva::TimeStretchEngine::lowLatencyMode));
    sessions.push_back (std::make_unique<BenchSession> (0.5f, orva::TimeStretchEngine::lowLatencyMode));
    sessions.push_back (std::make_unique<BenchSession> (0.5f, orva::TimeStretchEngine::finerMode));
    sessions.push_back (std::make_unique<BenchSession> (0.5f, orva::TimeStretchEngine::fasterMode));
    BareStretchers bare[] = { BareStretchers (orva::TimeStretchEngine::lowLatencyMode), BareStretchers (orva::TimeStretchEngine::finerMode),
                              BareStretchers (orva::TimeStretchEngine::fasterMode) };
    const auto callsBefore = sessions[resampleR2]->engineWasFed();

    // Each case runs a batch of blocks in turn: long enough to have its own data in the
    // caches, as it would alone, short enough that all of them meet the same load.
    const int batch = orvabench::sized (20, 1);
    double seconds[numCases] = {};
    for (auto _ : state)
    {
        for (int c = 0; c < numCases; ++c)
        {
            // The clock is read once around a batch and not around each block, which spreads the
            // cost of the reading over up to 20 blocks.
            const double start = threadCpuSeconds();
            for (int i = 0; i < batch; ++i)
            {
                if (c < bareR2)
                    sessions[(size_t) c]->block();
                else
                    bare[c - bareR2].block();
            }
            seconds[c] += threadCpuSeconds() - start;
        }
    }

    // Every session is checked, as a single silent or wrongly pitched one would spoil the ratios
    // it takes part in.
    for (const auto& session : sessions)
        if (const auto problem = session->check(); problem.isNotEmpty())
            state.SkipWithError (problem.toRawUTF8());
    for (const auto& stretchers : bare)
        if (! stretchers.sounded())
            state.SkipWithError ("a bare stretcher gave only silence");
    if (sessions[resampleR2]->engineWasFed() || callsBefore)
        state.SkipWithError ("the resampling decks fed their stretchers");

    // At least 1, so that a run skipped before its first iteration does not divide by zero.
    const double blocks = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations()) * batch;
    const double blockSeconds = blockSize / sampleRate;
    for (int c = 0; c < numCases; ++c)
        state.counters[std::string (names[c]) + "%"] = 100.0 * seconds[c] / blocks / blockSeconds;

    // All cases run the same number of blocks, so their total seconds can be divided directly. A
    // case without measured time gives 0 instead of infinity.
    const auto ratio = [&] (int a, int b) { return seconds[b] > 0.0 ? seconds[a] / seconds[b] : 0.0; };
    state.counters["resample/stretch"] = ratio (resampleR2, stretchR2);
    // Shows what the decks, previewer, mixer and routing add to the library's own work: 1.5 means
    // the session costs half as much again as the two bare stretchers.
    state.counters["R2 session/bare"] = ratio (stretchR2, bareR2);
    state.counters["R3 session/bare"] = ratio (stretchR3, bareR3);
    state.counters["ST session/bare"] = ratio (stretchSoundTouch, bareSoundTouch);
    state.counters["ST/R2 session"] = ratio (stretchSoundTouch, stretchR2);
    state.counters["R3/R2 session"] = ratio (stretchR3, stretchR2);
}

// One iteration covers a batch of all seven cases, 140 blocks in a full run, so the time the
// framework prints is their sum. The results to read are the counters.
BENCHMARK (BM_SessionCostRatios)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (10.0));
