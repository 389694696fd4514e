#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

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

bool writeWav (const juce::File& file, const juce::AudioSampleBuffer& audio)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 16, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Puts a deck on a track file looped over its whole length, time-stretching at the given speed. */
bool startStretching (orva::PlayerAudioProcessor& deck, const juce::File& track, float speed)
{
    auto error = orva::MediaFormatManager::noError;
    auto* chain = orva::MediaFormatManager::getInstance()->createChainFor (track, error, false);
    if (chain == nullptr)
        return false;

    auto* source = new orva::MediaSource (orva::MediaReference(), chain);
    source->setLoopInLoopingSource ({ 0.0, source->getLengthInMilliseconds() });
    source->startLooping();

    deck.setParameter (deck.pitchModeIndex, 0.5f); // stretch
    deck.setParameter (deck.pitchRangeIndex, 0.4f); // +-8 %
    deck.setParameter (deck.pitchValueIndex, orva::PlayerAudioProcessor::getPitchValueForSpeed (speed, deck.getActivePitchRange()));
    deck.setMediaSource (source);
    return source->waitForBufferedAudio (0, 32768, 5000);
}

/** Play acts only on an adopted track: blocks run until both decks took theirs. */
bool playOnceAdopted (orva::SessionAudioProcessor& session, juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midi)
{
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
    if (! writeWav (trackA, makeMusic (20 * static_cast<int> (sampleRate), 220.0))
        || ! writeWav (trackB, makeMusic (20 * static_cast<int> (sampleRate), 330.0)))
        state.SkipWithError ("the track files could not be written");

    const auto previewFile = orvabench::scratchFolder().getChildFile ("session-preview.wav");
    {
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
        buffer.clear();
        session->processBlock (buffer, midi);
    }

    double level = 0.0;
    for (auto _ : state)
    {
        buffer.clear();
        session->processBlock (buffer, midi);
        level += buffer.getMagnitude (0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (2));
    }

    const double speedA = session->getDeckA().getActualSpeedValue();
    const double speedB = session->getDeckB().getActualSpeedValue();
    if (level <= 0.0)
        state.SkipWithError ("the session was silent");
    else if (std::abs (speedA - 0.95) > 0.01 || std::abs (speedB - 1.05) > 0.01)
        state.SkipWithError (("wrong tempo: deck A at " + std::to_string (speedA) + ", deck B at " + std::to_string (speedB)).c_str());

    const double blockSeconds = blockSize / sampleRate;
    state.counters["fractionOfBlockDuration"] = benchmark::Counter (blockSeconds * static_cast<double> (state.iterations()),
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel ("fraction = CPU time per block / " + std::to_string (blockSeconds * 1000.0) + " ms (shown with a seconds suffix)");

    previewer.stop();
    session.reset();
    previewFile.deleteFile();
    trackA.deleteFile();
    trackB.deleteFile();
}

BENCHMARK (BM_SessionBlock)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (3.0));
