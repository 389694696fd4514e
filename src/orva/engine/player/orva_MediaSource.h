#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/utility/orva_Ranges.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace orva
{
class LoopingAudioSource;
class ReversibleAudioSourceAdapter;

/** One loaded track as the deck plays it: a reversible source with its own transport,
    loop and tempo, owning the chain below it.

    This is the engine's least form of the track: the track's source (read ahead when it
    comes from disk), the reversing adapter and the looping stage, gated by a transport
    that renders silence while stopped and records the play position while it plays.
    The stutter stage, the waveform envelope and the tempo analysis come with the deck
    engine; until then the stutter flag is kept without repeating audio, there is no
    envelope, and the tempo is the one set with setBpm.

    The track plays at the rate it is prepared with; no rate conversion is made.
*/
class MediaSource : public ReversibleAudioSource
{
public:
    static constexpr double minBpm = 0.0;
    static constexpr double maxBpm = 1000.0;

    /** Over a reader (owned), read ahead by the shared buffering worker so that the audio
        thread never reads the disk. */
    explicit MediaSource (juce::AudioFormatReader* reader, const MediaReference& reference = MediaReference());
    /** Over a source (owned) that is already in memory, at the given track rate. */
    MediaSource (juce::PositionableAudioSource* input, double trackSampleRate,
                 const MediaReference& reference = MediaReference());
    ~MediaSource() override;

    static double getDefaultPeakGrainSizeInMs() { return 5.0; }

    /** Audio thread (or under AudioIO's lock). */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread: silence while stopped; while playing, the chain's block, the play
        position recorded, and the transport stopped where the track ends in the playing
        direction (unless it loops). */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

    /** Any thread. */
    void start() noexcept { playing = true; }
    void stop() noexcept { playing = false; }
    bool isPlaying() const noexcept { return playing.load(); }

    bool isStuttering() const noexcept { return stuttering.load(); }
    void setStutterMode (bool shouldStutter) noexcept { stuttering = shouldStutter; }

    /** The track's length: 0 without a sample rate. */
    double getLengthInMilliseconds() const;
    /** The play position recorded by the last block rendered while playing. */
    double getCurrentPositionInMilliseconds() const noexcept { return currentPositionMs.load(); }

    /** The loop window in milliseconds; length 0 when no loop is set. */
    TimeRange getLoopFromLoopingSource() const;
    /** Wraps of the loop since it started: +1 forwards, -1 backwards. */
    std::int64_t getNumLoopRuns() const;
    /** A window reaching past the track's end is refused. */
    bool setLoopInLoopingSource (const TimeRange& loop);
    void startLooping();
    void stopLooping();

    double getBpm() const noexcept { return bpm.load(); }
    void setBpm (double newBpm) noexcept { bpm = newBpm; }

    const MediaReference& getMediaReference() const noexcept { return reference; }

    const juce::uint8* getPeakBuffer() const noexcept { return nullptr; }
    int getComputedPeakSize() const noexcept { return 0; }
    double getPeakProgress() const noexcept { return 0.0; }
    double getPeakGrainSizeInMs() const noexcept { return getDefaultPeakGrainSizeInMs(); }

private:
    void buildChain (juce::PositionableAudioSource* input);
    double toMilliseconds (juce::int64 samples) const noexcept;

    double trackSampleRate;
    MediaReference reference;
    std::unique_ptr<juce::PositionableAudioSource> trackSource;
    std::unique_ptr<ReversibleAudioSourceAdapter> adapter;
    std::unique_ptr<LoopingAudioSource> looping;
    std::atomic<bool> playing { false };
    std::atomic<bool> stuttering { false };
    std::atomic<bool> loopSet { false };
    std::atomic<double> currentPositionMs { 0.0 };
    std::atomic<double> bpm { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaSource)
};
} // namespace orva
