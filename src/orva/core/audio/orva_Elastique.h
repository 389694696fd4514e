#pragma once

#include "orva/core/audio/orva_TimeStretchEngine.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <atomic>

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
        while it is being exchanged, without a request from this block, or on failure. */
    void processBlock (const juce::AudioSourceChannelInfo& input, const juce::AudioSourceChannelInfo& output);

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

private:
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
    TimeStretchEngine::ProcessingMode processingMode = TimeStretchEngine::lowLatencyMode;
    bool framesRequested = false; // the engine was asked for this block's frames

    JUCE_DECLARE_NON_COPYABLE (Elastique)
};

/** The audio source around the time-stretcher: for each block it asks the engine how many
    input frames it needs, pulls exactly that many from its input and lets the engine
    produce the block. */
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

    Elastique& getElastique() { return elastique; }

    /** Prepares the engine, sizes the input buffer for the largest request and prepares
        the input for blocks of that size. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float pitch = 1.0f, speed = 1.0f;
    bool deleteSource = false;
    bool prepared = false;
    juce::AudioSource* source = nullptr;
    Elastique elastique { 2 };
    juce::AudioSampleBuffer inputBuffer { 2, defaultInputbufferSize };

    JUCE_DECLARE_NON_COPYABLE (ElastiqueAudioSource)
};
} // namespace orva
