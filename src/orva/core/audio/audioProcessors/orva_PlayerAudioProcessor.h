#pragma once

#include "orva/core/audio/audioProcessors/orva_ObjectReleaser.h"
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"
#include "orva/core/audio/orva_TimeStretchEngine.h"
#include "orva/core/audio/scratch/orva_ScratchMaster.h"
#include "orva/engine/player/orva_MediaSource.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace orva
{
class WarpingAudioSource;

/** The audio-graph node of one deck: plays the deck's loaded track through its own
    warping stage (speed, direction, time-stretch, scratch) into the deck's two-channel
    buffer.

    Everything that controls it is a parameter normalised to 0..1, written on the message
    thread by the deck controller, the deck panel and MIDI commands, and partly written
    back by the block processing to report its state ("Playback State", "Cue State",
    "BPM", "Resultant Pitch"). Writes that the processor makes itself notify the
    framework's processor listeners, always on the message thread: at once for a write
    made there, at the next poll for one made by the block processing (one delivery per
    parameter and poll, with its latest value).

    A new track is handed over pending under AudioIO's lock and adopted by the audio
    thread at the start of its next block; the replaced one leaves through an
    ObjectReleaser, so the audio thread never deletes a media source.
*/
class PlayerAudioProcessor : public OrvaAudioProcessor
{
public:
    enum PlaybackState
    {
        playing = 0,
        paused = 1,
        playingFromCue = 2
    };

    enum CueState
    {
        cueOff = 0,
        cueOn = 1,
        cueSet = 2
    };

    enum VinylMode
    {
        vinylOn = 0,
        vinylOff = 1
    };

    enum PitchMode
    {
        resample = 0,
        stretch = 1,
        hybrid = 2
    };

    enum PitchRange
    {
        pitchRange4 = 0,
        pitchRange6 = 1,
        pitchRange8 = 2,
        pitchRange16 = 3,
        pitchRange32 = 4,
        pitchRange100 = 5
    };

    enum PitchState
    {
        pitchStepNone = 0,
        pitchStepUp = 1,
        pitchStepDown = 2,
        pitchStepFineUp = 3,
        pitchStepFineDown = 4,
        pitchStepCoarseUp = 5,
        pitchStepCoarseDown = 6,
        pitchStepReset = 7
    };

    static constexpr int numPitchRanges = 6;

    static constexpr float defaultSpeed = 1.0f;
    static constexpr float defaultBendValue = 0.04f;
    static constexpr float defaultCoarseBendValue = 0.08f;
    static constexpr float defaultFineBendValue = 0.01f;
    static constexpr float cumulativeBendValue = 0.001f;
    static constexpr float pitchIncrement = 0.0001f;
    static constexpr float finePitchIncrement = 0.00001f;
    static constexpr float coarsePitchIncrement = 0.01f;
    static constexpr int defaultMidiScratchMinGlideSize = 1024;
    static constexpr int defaultVinylScratchMinGlideSize = 1024;
    static constexpr int defaultMouseScratchMinGlideSize = 1536;
    static constexpr int maxNumChannels = 16;
    static const float minBpm;
    static const float maxBpm;

    /** The scratch-movement source: called on the audio thread at most once per block
        while a scratch runs, it returns the milliseconds of media the hand moved since
        its previous call. */
    using ScratchRelativeCallback = double (*) (void* data);

    /** Speed bounds of a pitch range: 1 - r and 1 + r. */
    struct PitchRangeBounds
    {
        float low;
        float high;
    };

    PlayerAudioProcessor();
    ~PlayerAudioProcessor() override;

    //==============================================================================
    // Pure arithmetic of the parameter encodings, usable without a processor.

    /** An enumerated parameter's code: value x factor in double, to float, truncated
        towards zero. Values that are not finite, or absurdly large, give a code no
        enumeration has. */
    static int decode (float value, float factor) noexcept;
    /** The speed of the pitch fader at position p: p = 0 is the top of the range,
        0.5 normal speed, 1 the bottom. */
    static float getPitchSpeed (float pitchValue, PitchRangeBounds range) noexcept;
    /** Pitch speed plus bend b = 2 x "Pitch Bend" - 1, never below 0. */
    static float getActualSpeed (float pitchValue, float pitchBend, PitchRangeBounds range) noexcept;
    /** The fader position that shows a speed, clamped to 0..1 as a fader can. */
    static float getResultantPitch (float speed, PitchRangeBounds range) noexcept;
    /** The fader position that gives a speed (not clamped). */
    static float getPitchValueForSpeed (float speed, PitchRangeBounds range) noexcept;
    /** The scratch glide: max(minimum, block) samples rounded up to whole blocks. */
    static int getScratchGlideSamples (int minGlideSamples, int blockSize) noexcept;
    static double getScratchGlideTimeMs (int minGlideSamples, int blockSize, double sampleRate) noexcept;

    //==============================================================================
    // Parameter indices, read by the deck controller to address the parameters; fixed by
    // the order the constructor creates the parameters in.
    static constexpr int pitchModeIndex = 0;
    static constexpr int pitchValueIndex = 2;
    static constexpr int pitchRangeIndex = 1;
    static constexpr int vinylModeIndex = 3;
    static constexpr int legatoModeIndex = 4;
    static constexpr int playbackStateIndex = 7;
    static constexpr int bpmIndex = 5;
    static constexpr int cueStateIndex = 6;
    static constexpr int bendStateIndex = 8;
    static constexpr int cuePointIndex = 9;
    static constexpr int locator1Index = 10;
    static constexpr int locator1SetIndex = 13;
    static constexpr int locator2Index = 11;
    static constexpr int locator2SetIndex = 14;
    static constexpr int locator3Index = 12;
    static constexpr int locator3SetIndex = 15;
    static constexpr int pitchStateIndex = 16;
    static constexpr int pitchBendIndex = 17;
    static constexpr int resultantPitchIndex = 18;
    static constexpr int reverseModeIndex = 19;

    //==============================================================================
    /** Message thread (and the block processing for "Playback State", "Cue State" and
        "BPM"): the transport, cue, pitch and bend state machine. */
    void setParameter (int parameterIndex, float newValue) override;

    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool isParameterAutomatable (int parameterIndex) const override;

    // Getters through the encodings; any thread, no lock.
    bool isPlaying() const noexcept;
    bool isCueing() const noexcept;
    bool isReverse() const noexcept;
    void setReverse (bool shouldBeReversed);
    bool isVinylModeOn() const noexcept;
    bool isScratchingAllowed() const noexcept;
    int getActivePitchRangeId() const noexcept;
    PitchRangeBounds getActivePitchRange() const noexcept;
    float getPitchRangeDelta (PitchRange range) const noexcept;
    int getFirstPitchRangeIdFor (float speed) const noexcept;
    double getActualSpeedValue() const noexcept { return actualSpeed.load (std::memory_order_relaxed); }
    double getBpmAt (float factor) const;
    double getMediaSourceBpm() const;
    void setCumulativePicthBend (bool shouldBeCumulative) noexcept { cumulativePitchBend = shouldBeCumulative; }
    bool isCumulativePitchBend() const noexcept { return cumulativePitchBend; }

    //==============================================================================
    // Deck controller operations, message thread.

    /** Asks for a scratch from the next block on; only with media in vinyl mode. */
    void startScratching();
    void stopScratching();
    bool isScratching() const noexcept { return scratchRequested.load(); }
    void startStuttering();
    void stopStuttering();
    bool isStuttering() const;
    /** Moves the play position at the next block; also the stutter's start. */
    void seekTo (double milliseconds);
    /** Moves the play position at the next block. */
    void setMediaSourcePosition (double milliseconds);
    /** Pitch, direction and transport back to rest; with all, the cue point and the
        locators too. */
    void reset (bool all);
    using OrvaAudioProcessor::reset;

    /** Prepares the source outside the lock, then parks it as pending under AudioIO's
        lock; the audio thread adopts it at its next block. The processor owns it from
        here on; null unloads the deck. */
    void setMediaSource (MediaSource* source);
    MediaSource* getMediaSource() const noexcept { return mediaSource.load(); }
    double getMediaLengthInMilliseconds() const noexcept { return mediaLength.load(); }

    void setScratchRelativeCallback (ScratchRelativeCallback callback, void* data) noexcept;
    void setScratchMinGlideSize (int samples) noexcept { scratchMinGlideSize = samples; }
    int getScratchMinGlideSize() const noexcept { return scratchMinGlideSize.load(); }

    // Position and media getters; any thread, no lock.
    double getCurrentPositionInMilliseconds() const;
    double getCurrentPositionInMillisecondsIgnoringStutter() const;
    double getCurrentNormalizedPosition() const;
    double getSampleRate() const noexcept { return preparedSampleRate.load(); }
    double getLastPosition() const noexcept { return lastPosition.load(); }
    /** A seek asked for and not yet carried out by a block: true with its target. */
    bool getPendingSeekPosition (double& milliseconds) const noexcept;
    bool isPlaybackInsideLoop() const noexcept { return playbackInsideLoop.load(); }
    int getMedia() const;
    juce::String getMediaFriendlyName() const;
    const SampleBuffer<unsigned char>* getPeakBuffer() const;
    int getPeakSize() const;
    double getPeakProgress() const;
    double getPeakGrainSizeInMs() const;

    WarpingAudioSource& getWarpingSource() noexcept { return *warpingSource; }

    /** Message thread: the deck's time-stretch engine. A new one is made and primed here
        and takes over at a block boundary, starting from the audio the old one had taken. */
    void setTimeStretchEngine (TimeStretchEngine::ProcessingMode mode);

    //==============================================================================
    /** Audio thread (or under AudioIO's lock). */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    /** Audio thread (or under AudioIO's lock). */
    void releaseResources() override;
    /** Audio thread: adopt a new track, seek, scratch or apply pitch, render, then keep
        the transport state and the tempo in line with what the track does. Allocates
        nothing. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    struct ScratchLoopState
    {
        WarpingAudioSource* warpingSource = nullptr;
        MediaSource* mediaSource = nullptr;
        std::int64_t loopRunsAtScratchStart = 0;
    };

    float getValue (int index) const noexcept { return parameters[index].value.load (std::memory_order_relaxed); }
    void setAndNotify (int index, float value);
    void setQuietly (int index, float value);

    int getPlaybackStateCode() const noexcept;
    int getCueStateCode() const noexcept;

    void handlePlaybackStateChange (float value);
    void handleCueStateChange (float value);
    void handleBendCommand (float value);
    void handlePitchBend (float value);
    void handlePitchState (float value);

    void internalPlay();
    void internalPause();
    void internalCueSet();
    void internalPlayCue();
    void internalPauseCue();
    void internalSetCuePoint (float fraction);
    void internalGoToCuepoint();
    void internalCueOn();
    void internalCueOff();
    void internalPitchUp (int state);
    void internalPitchDown (int state);
    void internalResetPitch();
    void updatePitchRange();
    void internalBendUp (float amount);
    void internalBendDown (float amount);
    void internalBendOff();
    void internalPitchBend (float bend);
    void requestSeek (double milliseconds) noexcept;

    // Audio thread.
    void adoptPendingMediaSource() noexcept;
    void updatePitch (int numSamples);
    void scratchStep (int numSamples);
    void updatePitchMode();
    void updateSpeeds (bool apply);
    void updateBpm();
    void updateTransport (MediaSource& source);
    void reportTempo();

    std::atomic<int> scratchMinGlideSize { defaultMouseScratchMinGlideSize };
    std::atomic<ScratchRelativeCallback> scratchRelativeCallback { nullptr };
    std::atomic<void*> scratchRelativeCallbackData { nullptr };

    std::atomic<double> lastPosition { 0.0 };
    std::atomic<double> mediaLength { 0.0 };
    // The source the audio thread plays; swapped by the audio thread, read anywhere.
    std::atomic<MediaSource*> mediaSource { nullptr };
    // Written and read only under AudioIO's lock.
    MediaSource* pendingMediaSource = nullptr;
    std::unique_ptr<WarpingAudioSource> warpingSource;
    ObjectReleaser<MediaSource> releaser;
    bool mediaSourcePending = false;
    std::atomic<int> preparedBlockSize { 128 };
    std::atomic<double> preparedSampleRate { 44100.0 };
    std::atomic<bool> wasPlaying { false };
    std::atomic<double> stutterStartPosition { 0.0 };
    std::atomic<bool> scratchRequested { false };
    std::atomic<float> pitchLow;
    std::atomic<float> pitchHigh;
    std::vector<float> pitchRanges;
    std::unique_ptr<float*[]> channelPointers;
    bool cumulativePitchBend = true;
    std::atomic<double> actualSpeed { 1.0 };
    // The tempo last announced by the block processing (audio thread only).
    float announcedBpm = std::numeric_limits<float>::quiet_NaN();
    std::atomic<bool> playbackInsideLoop { false };
    // A seek is published position first and flag last; the block takes the flag first.
    std::atomic<bool> seekPending { false };
    std::atomic<double> seekPosition { 0.0 };
    std::unique_ptr<ScratchMaster> scratchMaster;
    std::unique_ptr<ScratchLoopState> scratchLoopState;
    // Wraps the caller's channels each block without copying.
    juce::AudioSampleBuffer blockView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerAudioProcessor)
};
} // namespace orva
