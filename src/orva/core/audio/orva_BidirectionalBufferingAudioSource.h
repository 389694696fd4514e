#pragma once

#include "orva/core/audio/orva_BidirectionalAudioSampleBuffer.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_VectorSet.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <map>

namespace orva
{
/** Keeps a window of decoded samples around the play position, about half behind it
    and half ahead, so that a deck can jump, play in either direction and be scratched
    without the audio thread ever waiting for the disk.

    The audio thread only copies from the window. The shared "BidirectionalAudioBuffering"
    worker tops it up, one chunk of at most `maxReadSize` samples per pass, on the side
    that lacks more. A block whose samples are not in the window is silent and does not
    advance the position, so playback resumes exactly where it stopped once the worker
    has caught up.

    Threads: prepare, release and destruction on the message thread; blocks and seeks
    on the audio thread; `readNextBufferChunk` on the worker. The worker and the message
    thread share this source's `lock`, which the audio thread never takes: under it they
    publish the window the blocks copy from, and before they reuse storage a window gave
    up (or resize it) they wait until no block still copies from an older window. So a
    block plays every sample the window holds, however long the worker is descheduled.
    The audio thread never wakes the worker (a wake is a system call): it raises a
    request, at most once per block and only when the window's fill has fallen below its
    refill margin or lost the position, and the worker looks for requests every few
    milliseconds.
*/
class BidirectionalBufferingAudioSource : public juce::PositionableAudioSource
{
public:
    static constexpr int maxReadSize = 8192;
    static constexpr int minReadSize = 512;

    BidirectionalBufferingAudioSource (juce::PositionableAudioSource* input, bool deleteInputWhenDeleted,
                                       int numChannels, int bufferSizeInSamples);
    ~BidirectionalBufferingAudioSource() override;

    /** Message thread: sizes the ring for max (buffer size, 2 × block size) samples and
        registers with the worker; the window fills from the worker's next pass on. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    /** Message thread: unregisters and frees the ring. */
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    /** Audio thread: stores the position and wakes the worker; takes no lock. */
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;

    /** Worker thread only: reads the next chunk; true when something was read. */
    bool readNextBufferChunk();

    /** Worker thread: whether a block or a seek asked for reading since the last call. */
    bool takeRefillRequest() noexcept { return refillRequested.exchange (false, std::memory_order_acquire); }

    /** The track positions the window holds, first up to one past the last. */
    juce::Range<juce::int64> getBufferedRange() const;

private:
    /** The committed span as the audio thread sees it: track positions, the storage index
        of the first one and the ring's shape. */
    struct Window
    {
        juce::int64 start = 0, end = 0;
        int ringIndex = 0;
        int capacity = 0;
        int numChannels = 0;
    };

    /** Under the lock: makes the current span the one blocks copy from, then waits until
        no block copies from an earlier one. */
    void publishWindow();
    void copyFromRing (const Window& window, juce::int64 from, int n, juce::AudioSampleBuffer& dest, int destStart) const;
    void clearOutside (const juce::AudioSourceChannelInfo& info, int numChannelsHeld, int first, int last) const;

    juce::PositionableAudioSource* source;
    bool deleteSource;
    int bufferSize;
    BidirectionalAudioSampleBuffer buffer;
    RealTimeCriticalSection lock;
    juce::int64 bufferStart = 0, bufferEnd = 0;
    std::atomic<juce::int64> nextReadPosition { 0 };
    std::atomic<bool> refillRequested { false };
    // Two slots, so that a block reads one while the next is written; odd while a block
    // copies, so that a publisher can tell when every older window is out of use.
    Window windows[2];
    std::atomic<int> publishedWindow { 0 };
    std::atomic<juce::uint32> blockCopies { 0 };
    double sampleRate = 0.0;
    int numChannels;

    JUCE_DECLARE_NON_COPYABLE (BidirectionalBufferingAudioSource)
};

/** The one worker that fills the windows of all prepared buffering sources.

    It holds its `lock` for a whole pass; sources register and unregister through a
    request queue under the same lock, so once a removal is queued no chunk is read for
    that source any more, and its owner may resize or delete it.
*/
class SharedBidirectionalBufferingAudioSourceThread : public juce::DeletedAtShutdown, public juce::Thread
{
public:
    /** Creates and starts the worker on first use; none once it has been deleted at shutdown. */
    static SharedBidirectionalBufferingAudioSourceThread* getInstance();

    /** The worker if it exists, without creating it: for the audio thread. */
    static SharedBidirectionalBufferingAudioSourceThread* getInstanceWithoutCreating();

    ~SharedBidirectionalBufferingAudioSourceThread() override;

    /** Queues a registration (add true) or removal of a source and wakes the worker.
        Waits for the worker's current pass to end. Not for the audio thread. */
    void queueRequest (BidirectionalBufferingAudioSource* source, bool add);

    void run() override;

    /** How often the worker looks for requests while sources are registered. */
    static constexpr int pollIntervalMs = 5;

    /** The worker's passes that found nothing to read for any source. Once a pass begun
        after some moment has ended, every window holds what was asked before it. */
    juce::uint32 getIdlePassCount() const noexcept { return idlePasses.load (std::memory_order_acquire); }

private:
    SharedBidirectionalBufferingAudioSourceThread();

    struct AddOrRemove
    {
        BidirectionalBufferingAudioSource* source;
        bool add;
    };

    VectorSet<BidirectionalBufferingAudioSource*> sources;
    std::deque<AddOrRemove> requests;
    // Worker only: sources read since their last request, until they need nothing.
    std::map<BidirectionalBufferingAudioSource*, bool> fillingSources;
    RealTimeCriticalSection lock;
    std::atomic<juce::uint32> idlePasses { 0 };

    JUCE_DECLARE_NON_COPYABLE (SharedBidirectionalBufferingAudioSourceThread)
};
} // namespace orva
