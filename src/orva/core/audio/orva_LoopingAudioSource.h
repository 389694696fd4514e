#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace orva
{
/** Repeats the stretch of its input between an in point and an out point (exclusive),
    in either direction, wrapping at the exact sample with a hard cut, and counts the
    wraps (+1 forwards, -1 backwards) so that a scratch inside a loop can follow the
    unwrapped position.

    The loop catches the play position only when playback reaches the loop's end in the
    playing direction; from then on every block is made by wrapping, until a seek or a
    start or stop of the loop.

    Threads: the message thread sets the loop and switches it on and off without a lock;
    the audio thread renders and positions. The two loop points are published together,
    so a block never sees the in point of one loop with the out point of another.
*/
class LoopingAudioSource : public ReversibleAudioSource
{
public:
    LoopingAudioSource (ReversibleAudioSource* input, bool deleteInputWhenRemoved);
    ~LoopingAudioSource() override;

    /** Deletes the previous input if it was owned, then stores the new one. */
    void setSource (ReversibleAudioSource* source, bool deleteWhenRemoved);

    /** Set one loop point; it acts from the next block on. */
    void setInLoopPosition (int position);
    void setOutLoopPosition (int position);
    /** Sets both loop points as one change. */
    void setLoopPositions (int inPosition, int outPosition);

    int getInLoopPosition() const;
    int getOutLoopPosition() const;
    /** Both points from one load, as setLoopPositions stored them: in, then out. */
    std::pair<int, int> getLoopPositions() const;

    /** Both switch the loop and restart the wrap count at 0. */
    void startLooping();
    void stopLooping();

    std::int64_t getNumLoopRuns() const { return numLoopRuns.load(); }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    /** Audio thread: moves the input and lets the loop catch the position again. */
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

private:
    static std::uint64_t pack (int inPosition, int outPosition);
    static int unpackIn (std::uint64_t points);
    static int unpackOut (std::uint64_t points);

    void render (const juce::AudioSourceChannelInfo& info, int offset, int count);

    ReversibleAudioSource* source;
    bool deleteSource;
    std::atomic<bool> looping { false };
    std::atomic<bool> wrapping { false };
    std::atomic<std::uint64_t> loopPoints; // in point in the low half, out point in the high half
    std::atomic<std::int64_t> numLoopRuns { 0 };

    JUCE_DECLARE_NON_COPYABLE (LoopingAudioSource)
};
} // namespace orva
