#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace orva
{
/** Stage 6, the top of a loaded track: play and stop with short fades, a gain, the end
    of the track in both directions, and the conversion from the track's rate to the
    device's.

    Threads: start, stop, setGain and setReverse may come from any thread; they set atomics
    that the next block reads. Blocks and seeks run on the audio thread. The resampler's two
    locks are the only ones taken, and nothing else contends for them while blocks run.
    A change message goes out when the audible state changes; the framework posts it only
    when a listener is registered, and none is on the audio road, so the audio thread posts
    nothing.
*/
class ReversibleAudioTransportSource : public ReversibleAudioSource, public juce::ChangeBroadcaster
{
public:
    /** Fades of start and stop last at most this many samples. */
    static constexpr int maxFadeLength = 256;

    /** Not owned. A non-zero source rate gets a resampler to the device's rate. */
    ReversibleAudioTransportSource (ReversibleAudioSource* source, double sourceSampleRate);
    ~ReversibleAudioTransportSource() override;

    void start() noexcept { playing.store (true); }
    void stop() noexcept { playing.store (false); }
    bool isPlaying() const noexcept { return playing.load(); }
    void setGain (float newGain) noexcept { gain.store (newGain); }

    /** Message thread, before the hand-over. Blocks longer than blockSize are served in
        pieces, since the resampler would allocate for them. */
    void prepareToPlay (int blockSize, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    /** Positions at the device's rate. A seek drops what the resampler read ahead. */
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

    /** Seconds at the device's rate; 0 before prepareToPlay. */
    double getCurrentPosition() const;
    void setPosition (double seconds);

    /** Device rate ÷ source rate, 1 while either is not positive. */
    double getRatio() const noexcept;

private:
    void pull (const juce::AudioSourceChannelInfo& info);
    bool endReached (bool running) const;

    ReversibleAudioSource* source;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    std::atomic<juce::AudioSource*> master { nullptr };
    std::atomic<float> gain { 1.0f };
    float lastGain = 1.0f;
    std::atomic<bool> playing { false };
    std::atomic<bool> stopped { true };
    const double sourceSampleRate;
    std::atomic<double> sampleRate { 0.0 };
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioTransportSource)
};
} // namespace orva
