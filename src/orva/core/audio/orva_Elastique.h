#pragma once

#include "orva/core/audio/orva_FrameHistory.h"
#include "orva/core/audio/orva_TimeStretchEngine.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <atomic>
#include <cmath>

namespace orva
{
/** Owns one time-stretch engine for a deck (2 channels, one sample rate, one processing
    mode), hands it speed and pitch factors and runs it block by block without ever
    making the audio thread wait.

    The engine is exchanged only under `lock`, on the message thread; the audio thread
    only tries the lock, and a block that finds it taken, or finds no engine, is silent.
*/
class Elastique
{
public:
    static constexpr int trashBufferSize = 10240;
    static constexpr float minStretchValue = 0.1f;
    static constexpr float maxStretchValue = 10.0f;
    static constexpr float minPitchValue = 0.25f;
    static constexpr float maxPitchValue = 4.0f;

    explicit Elastique (int channelCount);
    ~Elastique();

    /** Message thread: makes, resets and primes a new engine when the sample rate
        changes; a new block size alone keeps the engine. */
    void prepare (double sampleRate, int blockSize);

    /** Audio thread: the input frames the next block needs; 0 without an engine or while
        the engine is being exchanged. Factor changes reach the engine here, once per block. */
    int getFramesNeededFor (int outputFrames);

    /** Audio thread: stretches the input into the output's range; silent without an engine,
        while it is being exchanged, without a request from this block, or on failure.
        True when the engine produced the block. */
    bool processBlock (const juce::AudioSourceChannelInfo& input, const juce::AudioSourceChannelInfo& output);

    /** Message thread: the engine for the next blocks. A different mode makes, resets and
        primes a new engine here and hands it over under `lock` at a block boundary; the
        old one is destroyed here too. Before the first prepare it only sets the mode. */
    void setProcessingMode (TimeStretchEngine::ProcessingMode mode);
    TimeStretchEngine::ProcessingMode getProcessingMode() const { return processingMode.load(); }

    /** Counts the engines handed over: a stage that sees it change restarts the new engine
        from its history before feeding it. */
    int getEngineGeneration() const { return engineGeneration.load(); }

    /** Audio thread: restarts the engine from the history, whose newest pendingFrames
        frames were taken from the input but not heard yet and will be heard first; the
        frames before them stand in for the engine's start padding. Factor changes reach
        the engine first. False (and nothing done) while the engine is being exchanged or
        without one. */
    bool restartFrom (const FrameHistory& history, int pendingFrames);

    /** The input capacity that one block of this size may ask for. */
    int getMaxRequestedSamplesFor (int blockSize) const;

    void setSpeed (float newSpeed);
    void setPitch (float newPitch);
    void setPitchInSemitones (int semitones);
    float getSpeed() const { return appliedSpeed; }
    float getPitch() const { return appliedPitch; }

    /** No effect: the engine keeps its state when the input changes or scratch mode starts or stops. */
    void clearHistory() {}

    /** Gives the requested factors to the engine (the current one when none is given). */
    void forceElastiqueUpdate (TimeStretchEngine* engine = nullptr);

    /** The engine in use; none before the first successful prepare and while it is exchanged. */
    const TimeStretchEngine* getEngine() const { return instance.load(); }

    /** Calls made on the engine from the audio thread (frames asked for, blocks
        processed, restarts): a stage that passes audio through makes none. */
    juce::int64 getEngineCallCount() const { return engineCalls.load(); }

    /** The input frames of silence that priming left in the engine in use, which it plays
        before anything fed to it. Message thread. */
    double getPrimingLead() const { return primingLead; }

    /** The history a stage needs to restart any engine at this sample rate. */
    static int historyCapacityFor (double sampleRate);

private:
    /** Message thread: makes, resets and primes an engine and hands it over. */
    void exchangeEngine (double newSampleRate, int blockSize);

    RealTimeCriticalSection lock;
    bool parametersChanged = true;
    std::atomic<TimeStretchEngine*> instance { nullptr };
    const float* inputChannels[3] = {};
    float* outputChannels[3] = {};
    float appliedPitch = 1.0f;
    float pitch = 1.0f;
    float appliedSpeed = 1.0f;
    float speed = 1.0f;
    double sampleRate = 44100.0;
    int numChannels;
    juce::AudioBuffer<float> primingBuffers;
    std::atomic<TimeStretchEngine::ProcessingMode> processingMode { TimeStretchEngine::lowLatencyMode };
    bool framesRequested = false; // the engine was asked for this block's frames
    int preparedBlockSize = 0;     // message thread
    double primingLead = 0.0;      // message thread
    std::atomic<int> engineGeneration { 0 };
    std::atomic<juce::int64> engineCalls { 0 };
    juce::AudioBuffer<float> restartBuffer; // sized on the message thread, used under lock

    JUCE_DECLARE_NON_COPYABLE (Elastique)
};

/** The audio source around the time-stretcher: for each block it asks the engine how many
    input frames it needs, pulls exactly that many from its input and lets the engine
    produce the block.

    While both factors are exactly 1 the engine is left alone: the input passes through,
    delayed by the frames the engine had taken ahead of what was heard, so the audio goes
    on where the engine left it. The stage keeps the last frames of its input, and when
    the engine is needed again (or a new one was handed over) restarts it from them: the
    first stretched block follows the last passed-through one. A still input (a paused
    deck) passes through too once what was taken before it stopped has been heard, and a
    jump of the input drops what the stage held. */
class ElastiqueAudioSource : public juce::AudioSource
{
public:
    static constexpr int defaultInputbufferSize = 2048;

    ElastiqueAudioSource();
    ElastiqueAudioSource (juce::AudioSource* input, bool deleteWhenRemoved);
    ~ElastiqueAudioSource() override;

    void setSource (juce::AudioSource* input, bool deleteWhenRemoved);

    /** The factors for the next block. Audio thread. */
    void setSpeed (float newSpeed) { speed = newSpeed; }
    void setPitch (float newPitch) { pitch = newPitch; }
    float getSpeed() const { return elastique.getSpeed(); }
    float getPitch() const { return elastique.getPitch(); }
    void clearHistory() { elastique.clearHistory(); }

    /** True when the last block passed the input through. */
    bool isPassingThrough() const { return passingThrough; }
    /** Input frames taken but not heard yet, which the pass-through delays by. */
    int getPendingFrames() const { return (int) std::lround (pendingFrames); }

    /** Audio thread: the input stands still (a paused deck) and gives silence. Once what
        the stage took before it stopped has been heard, the blocks pass through: fed to
        the engine, that silence would count as taken ahead, and the track would be heard
        that much later than its position when the deck plays. */
    void setInputStill (bool still) { inputStill = still; }
    /** The input frames the last block took. */
    int getFramesTaken() const { return framesTaken; }
    /** Input frames of the track taken but not heard yet: the pending frames, less the
        silence taken while the input stood still. */
    int getFramesAhead() const
    {
        return (int) std::lround (inputStill ? juce::jmax (0.0, pendingFrames - stillFrames) : pendingFrames);
    }
    /** Audio thread: the input jumped (a seek or a new track). What the stage holds
        belongs to the old place and is dropped: the next block plays from the new one,
        and the engine restarts there as a fresh one would. */
    void forgetInput();

    Elastique& getElastique() { return elastique; }

    /** Prepares the engine, sizes the input buffer for the largest request and prepares
        the input for blocks of that size. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    void passThrough (const juce::AudioSourceChannelInfo& info);
    void stretch (const juce::AudioSourceChannelInfo& info);

    float pitch = 1.0f, speed = 1.0f;
    bool deleteSource = false;
    bool prepared = false;
    juce::AudioSource* source = nullptr;
    Elastique elastique { 2 };
    juce::AudioSampleBuffer inputBuffer { 2, defaultInputbufferSize };

    // Audio thread, but for the sizing in prepareToPlay.
    FrameHistory history;
    double pendingFrames = 0.0;   // input frames taken ahead of the output
    bool passingThrough = false;
    bool restartNeeded = false;   // the engine has not been fed since the last pass-through
    int engineGeneration = -1;    // the engine that was last restarted
    double primedSilence = 0.0;   // what priming left in a new engine, not yet counted
    bool inputStill = false;      // the input stands still and gives silence
    double stillFrames = 0.0;     // frames taken since it stood still
    int framesTaken = 0;          // by the last block

    JUCE_DECLARE_NON_COPYABLE (ElastiqueAudioSource)
};
} // namespace orva
