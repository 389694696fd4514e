#pragma once

#include "orva/core/audio/orva_AsynchronousReadCallback.h"
#include "orva/core/audio/orva_ReversibleAudioSource.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/utility/orva_Task.h"
#include "orva/utility/orva_Pool.h"
#include "orva/utility/orva_Ranges.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_SampleBuffer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace orva
{
class Bpm;
class BidirectionalBufferingAudioSource;
class ExtendedAudioFormatReader;
class FirstBeatFinder;
class LoopingAudioSource;
class Peak;
class ReversibleAudioSourceAdapter;
class ReversibleAudioTransportSource;
class StutteringAudioSource;

/** One track loaded on a deck: the fixed chain of stages the deck plays (reader,
    read-ahead, reverse, loop, stutter, transport with the rate conversion), the owner of
    the track's background analysis (envelope, tempo, first beat) and the keeper of its
    ".opk" peak file.

    Threads: made, analysed from and deleted on the message thread; played on the audio
    thread, where getNextAudioBlock and the seeks take no lock but the resampler's,
    allocate nothing and never wait for the disk; analysed on the lowest-priority task
    worker. start, stop, setReverse and setStutterMode set atomics that the next block
    reads, from any thread.

    The whole file is asked for range by range, in file order, only while few pieces wait,
    so that a worker starved by busier threads never holds more than maxQueuedPieces.
*/
class MediaSource : public ReversibleAudioSource,
                    public juce::ActionBroadcaster,
                    public AsynchronousReadCallback,
                    public juce::Timer,
                    public Task
{
public:
    static constexpr double minBpm = 0.0;
    static constexpr double maxBpm = 1000.0;

    struct Action
    {
        static inline const juce::String bpmUpdate { "bpmUpdate" };
        static inline const juce::String peakUpdate { "peakUpdate" };
        static inline const juce::String done { "done" };
    };

    /** Samples of one analysed piece: the asynchronous reader's granularity. */
    static constexpr int pieceSize = 32768;
    static constexpr int numPreparedPieces = 8;
    /** Pieces asked for at once; the next range is asked for when no more than this wait. */
    static constexpr int piecesPerRange = 8;
    static constexpr int maxQueuedPieces = 2 * piecesPerRange;
    static constexpr int saveRetryMs = 1000;

    /** Takes ownership of the reader chain. Message thread. */
    MediaSource (const MediaReference& media, ExtendedAudioFormatReader* reader);
    ~MediaSource() override;

    static double getDefaultPeakGrainSizeInMs() { return 5.0; }

    //==============================================================================
    /** Message thread, before the hand-over to the audio thread. */
    void prepareToPlay (int blockSize, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    /** Positions and lengths at the device's rate. */
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    bool isReversed() const override;
    void setReverse (bool shouldBeReversed) override;

    /** Message thread, for renders that are not real time: waits until the read-ahead
        window holds numSamples of the track from start (samples of the file); false on
        time-out. Never on the audio thread. */
    bool waitForBufferedAudio (juce::int64 start, int numSamples, int timeoutMs) const;

    /** Any thread: take effect at the next block. */
    void start();
    void stop();
    bool isPlaying() const;

    //==============================================================================
    double getSampleRate() const noexcept { return trackSampleRate; }
    juce::int64 getLengthInSamples() const noexcept { return trackLength; }
    double getLengthInMilliseconds() const noexcept { return toMilliseconds (trackLength); }

    /** Clamped to 0 .. the length. */
    void setPosition (double ms);
    /** Set by the last block played; exactly the length once the track has run out. */
    double getCurrentPositionInMilliseconds() const noexcept { return position.load(); }
    double getCurrentNormalizedPosition() const noexcept;
    double toNormalizedPosition (double ms) const noexcept;
    double fromNormalizedPosition (double x) const noexcept { return x * getLengthInMilliseconds(); }
    double toMilliseconds (juce::int64 samples) const noexcept;
    double toSampleOffset (double ms) const noexcept;
    juce::int64 toRoundedSampleOffset (double ms) const noexcept;
    double toMediaSampleOffset (double ms) const noexcept;
    juce::int64 toRoundedMediaSampleOffset (double ms) const noexcept;

    //==============================================================================
    /** Refused (false) when the loop reaches beyond the track. Both points reach the
        looping stage as one value. */
    bool setLoopInLoopingSource (const TimeRange& loop);
    /** Any thread: the loop last accepted, read from the looping stage in one load; length
        0 while none was set. */
    TimeRange getLoopFromLoopingSource() const;
    void startLooping();
    void stopLooping();
    std::int64_t getNumLoopRuns() const;

    //==============================================================================
    void setStutterMode (bool on);
    bool isStuttering() const noexcept { return stuttering.load(); }
    void setStutterLength (double ms);
    double getStutterLength() const noexcept { return stutterLengthMs.load(); }
    double getLastStutterPosition() const;

    //==============================================================================
    double getBpm() const;
    /** Refused outside minBpm .. maxBpm (or not a number), which also clears the user BPM. */
    bool setBpm (double bpm);
    double getFirstBeatLocation() const;

    //==============================================================================
    Peak* getPeak() const noexcept { return peak.get(); }
    const SampleBuffer<unsigned char>* getPeakBuffer() const noexcept;
    int getComputedPeakSize() const noexcept;
    double getPeakProgress() const noexcept;
    double getPeakGrainSizeInMs() const noexcept;

    /** The peak data is whole: loaded from the peak file or fully analysed. */
    bool isPeakComplete() const noexcept { return peakLoaded.load(); }

    /** Held by the analysis while it rescales the whole peak buffer in place at its end;
        a reader on the message thread takes it with a try-lock and lets a progress notice
        go when it is held (the "done" notice follows the rescale). */
    const juce::CriticalSection& getPeakRewriteLock() const noexcept { return peakRewriteLock; }

    /** Message thread: loads the peak file and starts the background analysis. */
    void startPeak (bool loadPeakFile, bool resetPeak);
    /** With now, writes at once; without, within about saveRetryMs, retried until it works. */
    bool savePeak (bool now);
    bool writePeakFile();
    /** The track's own file in the current peak folder (setting 7). */
    juce::File getPeakFile() const;

    /** The most pieces that ever waited for the analysis at once. */
    int getMaxQueuedPieces() const noexcept { return maxQueued.load(); }

    //==============================================================================
    void asyncRead (AsynchronousReadCallback* callback, juce::int64 start, int length);
    void cancelReads (AsynchronousReadCallback* callback);

    MediaReference getMediaReference() const { return media; }

    //==============================================================================
    bool executeNextJob() override;
    void handlePartialRead (juce::AudioSampleBuffer* buffer, int startInBuffer, int offsetInRequest,
                            int numSamples, juce::int64 requestStart, int requestLength) override;
    void finishRead (juce::int64 requestStart, int requestLength) override;
    void timerCallback() override;

private:
    /** Starts the debounced save on the message thread, which alone runs the timer. */
    struct SaveRequest : juce::AsyncUpdater
    {
        explicit SaveRequest (MediaSource& o) : owner (o) {}
        ~SaveRequest() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.savePeak (false); }
        MediaSource& owner;
    };

    struct Range
    {
        juce::int64 start = 0;
        int length = 0;
    };

    /** Under the queue lock: the next range to ask for, when there is room for it. */
    bool claimNextRange (Range& range);
    void askFor (const Range& range);
    void completeAnalysis();
    void releasePiece (juce::AudioSampleBuffer* buffer);
    void rememberQueueSize (int size) noexcept;

    MediaReference media;
    ExtendedAudioFormatReader* reader;
    const double trackSampleRate;
    const juce::int64 trackLength;
    juce::AudioFormatReaderSource* readerSource = nullptr;
    BidirectionalBufferingAudioSource* readAhead = nullptr;
    ReversibleAudioSourceAdapter* adapter = nullptr;
    LoopingAudioSource* looping = nullptr;
    StutteringAudioSource* stutter = nullptr;
    std::unique_ptr<ReversibleAudioSource> topStage;
    std::unique_ptr<ReversibleAudioTransportSource> transport;

    std::atomic<double> position { 0.0 };
    std::atomic<bool> loopSet { false };
    std::atomic<bool> peakLoaded { false };
    juce::CriticalSection peakRewriteLock;
    std::unique_ptr<Peak> peak;
    std::unique_ptr<Bpm> tempoDetector;
    std::unique_ptr<FirstBeatFinder> firstBeatFinder;
    std::atomic<double> storedBpm { 0.0 };
    std::atomic<double> userBpm { 0.0 };
    std::atomic<double> stutterLengthMs { 0.0 };
    std::atomic<bool> stuttering { false };
    std::atomic<bool> savePending { false };
    juce::String location;

    Pool<juce::AudioSampleBuffer, AudioSampleBufferFactory, RealTimeCriticalSection> bufferPool;
    std::deque<juce::AudioSourceChannelInfo> pieceQueue;
    RealTimeCriticalSection queueLock;
    bool readsFinished = false;
    // Guarded by the queue lock: the file is asked for range by range.
    bool rangeInFlight = false;
    juce::int64 nextRangeStart = 0;
    std::atomic<int> maxQueued { 0 };
    SaveRequest saveRequest { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaSource)
};
} // namespace orva
