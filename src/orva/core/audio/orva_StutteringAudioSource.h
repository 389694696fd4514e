#pragma once

#include "orva/core/audio/orva_ReversibleAudioSource.h"

#include <atomic>

namespace orva
{
/** Stage 5 of a loaded track: while stutter mode is on it repeats a short segment of its
    input (0.07 s by default) that starts where the last seek put it, faded at both ends so
    the repetitions do not click; when the mode ends, playback goes on from the segment's
    start.

    Threads: the message thread switches the mode and may change the length; the audio
    thread renders and seeks. Mode, stutter start, refill request and the requested length
    are atomics that the next block reads. The segment buffer is allocated only on the
    message thread (construction, prepareToPlay), at the longest segment allowed, so a new
    length is adopted at a block start without allocating.
*/
class StutteringAudioSource : public ReversibleAudioSource
{
public:
    static constexpr double defaultStutterFrameLengthInSeconds = 0.07;
    static constexpr double cdFramesPerSeconds = 75.0;
    static const double standardStutterIncrement;
    /** The longest segment the buffer holds, so no block has to allocate for a longer one. */
    static constexpr double maxStutterLengthInSeconds = 1.0;

    StutteringAudioSource (ReversibleAudioSource* source, bool ownsSource);
    ~StutteringAudioSource() override;

    /** Any thread: the segment starts at the position last set through setNextReadPosition. */
    void startStuttering();
    void stopStuttering();
    bool isStuttering() const noexcept { return stuttering.load (std::memory_order_acquire); }

    /** Message thread. Clamped to 1 .. the longest segment; adopted at the next block. */
    void setStutterLength (int samples);
    void setStutterLengthInMilliseconds (double ms);
    /** round (0.07 x sample rate), ties to even. */
    void setDefaultStutterLength();
    int getStutterLength() const noexcept { return requestedLength.load(); }
    double getStutterLengthInMilliseconds() const;
    /** Where the segment now in the buffer starts, in samples of the input. */
    int getSegmentStart() const noexcept { return segmentStart.load(); }

    /** Message thread, before the hand-over to the audio thread. */
    void prepareToPlay (int blockSize, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

    /** The fade at each end of a segment: min (length / 20, 256). */
    static int fadeLengthFor (int segmentLength) noexcept;

private:
    void allocateSegment (double rate);
    void refillSegment();
    int maxLengthFor (double rate) const noexcept;

    ReversibleAudioSource* source;
    bool ownsSource;
    std::atomic<bool> stuttering { false };
    std::atomic<int> stutterLength { 3087 };   // the length the segment in the buffer has (audio thread)
    std::atomic<int> requestedLength { 3087 }; // the length asked for, adopted at a block start
    std::atomic<int> stutterStart { 0 };
    std::atomic<int> segmentStart { 0 };
    int readOffset = 0;
    bool prepared = false;
    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::AudioSampleBuffer segment;
    std::atomic<bool> needsRefill { true };

    JUCE_DECLARE_NON_COPYABLE (StutteringAudioSource)
};
} // namespace orva
