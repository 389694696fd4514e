#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

namespace orva
{
/** Forwards everything to an input that can be replaced at any time; the audio
    switches at the start of the next block, on the thread that renders.

    No connector owns or deletes a source: the owner of the chain owns its stages.
    `setInputSource` and `getNextAudioBlock` must run on one thread (the deck uses the
    audio thread for both) or be serialised by the owner. Takes no lock and allocates
    nothing, so inputs may be replaced on the audio thread.
*/
class AudioSourceConnector : public juce::AudioSource
{
public:
    AudioSourceConnector();
    ~AudioSourceConnector() override;

    /** Hands over a new input (null stands for the silent source). With prepare set and
        the connector prepared, the new input is prepared with the connector's block size
        and sample rate; the deck prepares its sources itself and passes false. */
    void setInputSource (juce::AudioSource* source, bool prepare);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    /** The block size and sample rate of the last prepareToPlay; 0 when not prepared. */
    int getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }

private:
    void adoptPending() noexcept;

    juce::AudioSource* current;
    juce::AudioSource* pending = nullptr;
    int blockSize = 0;
    double sampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (AudioSourceConnector)
};

/** The positionable connector: position requests reach the new input at once, its audio
    from the next block on. A new input starts at position 0. */
class PositionableAudioSourceConnector : public juce::PositionableAudioSource
{
public:
    PositionableAudioSourceConnector();
    ~PositionableAudioSourceConnector() override;

    void setInputSource (juce::PositionableAudioSource* source, bool prepare);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;

    int getBlockSize() const { return audio.getBlockSize(); }
    double getSampleRate() const { return audio.getSampleRate(); }

private:
    juce::PositionableAudioSource* input;
    AudioSourceConnector audio;

    JUCE_DECLARE_NON_COPYABLE (PositionableAudioSourceConnector)
};

/** The reversible connector: a new input starts at position 0 and takes over the
    direction of the input it replaces. */
class ReversibleAudioSourceConnector : public ReversibleAudioSource
{
public:
    ReversibleAudioSourceConnector();
    ~ReversibleAudioSourceConnector() override;

    void setInputSource (ReversibleAudioSource* source, bool prepare);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

    int getBlockSize() const { return positionable.getBlockSize(); }
    double getSampleRate() const { return positionable.getSampleRate(); }

private:
    bool reversed = false;
    ReversibleAudioSource* input;
    PositionableAudioSourceConnector positionable;

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioSourceConnector)
};
} // namespace orva
