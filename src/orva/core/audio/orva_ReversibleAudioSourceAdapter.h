#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

#include <atomic>

namespace orva
{
/** Makes a forward-only positionable source reversible: backwards, it reads the block
    that ends at its own position and turns it around in place.

    It keeps a position of its own and moves the wrapped source only when the two
    differ, so a forward stream of blocks reaches the wrapped source as plain reads.
*/
class ReversibleAudioSourceAdapter : public ReversibleAudioSource
{
public:
    ReversibleAudioSourceAdapter (juce::PositionableAudioSource* source, bool deleteWhenRemoved);
    ~ReversibleAudioSourceAdapter() override;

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

private:
    juce::PositionableAudioSource* source;
    bool deleteSource;
    std::atomic<juce::int64> position { 0 };
    std::atomic<bool> reversed { false };

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioSourceAdapter)
};
} // namespace orva
