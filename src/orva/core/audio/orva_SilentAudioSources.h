#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

namespace orva
{
/** Stands in wherever a stage has no input: renders silence. Stateless, so the one
    shared instance serves any number of chains and threads. */
class SilentAudioSource : public juce::AudioSource
{
public:
    ~SilentAudioSource() override = default;
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
};

/** The positionable silent source: position and length 0, never looping. */
class SilentPositionableAudioSource : public juce::PositionableAudioSource
{
public:
    ~SilentPositionableAudioSource() override = default;
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override { return 0; }
    juce::int64 getTotalLength() const override { return 0; }
    bool isLooping() const override { return false; }
};

/** The reversible silent source: as the positionable one, and never reversed. */
class SilentReversibleAudioSource : public ReversibleAudioSource
{
public:
    ~SilentReversibleAudioSource() override = default;
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override { return 0; }
    juce::int64 getTotalLength() const override { return 0; }
    bool isLooping() const override { return false; }
    bool isReversed() const override { return false; }
    void setReverse (bool) override {}
};

/** The shared instances; they live until the end of the process and nobody deletes them. */
SilentAudioSource* getSilentAudioSource();
SilentPositionableAudioSource* getSilentPositionableAudioSource();
SilentReversibleAudioSource* getSilentReversibleAudioSource();
} // namespace orva
