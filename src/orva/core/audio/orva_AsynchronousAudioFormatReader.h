#pragma once

#include <deque>
#include <memory>

#include "orva/core/audio/orva_AsynchronousReadCallback.h"
#include "orva/core/audio/orva_AudioFormatReaderDecorator.h"
#include "orva/ui/utility/orva_MacFriendlyAsyncUpdater.h"
#include "orva/utility/orva_Pool.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_VectorSet.h"

namespace orva
{
class AsynchronousAudioFormatReader;

/** The pieces' buffers, shared by every background request of the process. */
using SharedAudioSampleBufferPool = Pool<juce::AudioSampleBuffer, AudioSampleBufferFactory, RealTimeCriticalSection>;

/** One background request: a range of a track delivered piece by piece.

    The worker thread touches it only while it is first in its reader's pending list,
    the message thread only while it is in the ready list, so it is never served by two
    threads at once. It owns nothing; its piece buffer belongs to the pool.
*/
class AsyncRead
{
public:
    AsyncRead (AsynchronousAudioFormatReader* reader, juce::int64 start, int length,
               SharedAudioSampleBufferPool* pool, AsynchronousReadCallback* callback);

    /** Gives a piece not delivered back to the pool. */
    ~AsyncRead();

    void cancelIfMine (const AsynchronousReadCallback* candidate) noexcept;
    bool isCanceled() const noexcept { return canceled; }
    bool isDone() const noexcept { return delivered == length; }

    /** Reads the next piece into a pool buffer (worker thread). False when the reader
        below reports a failure; the piece is then given back and tried again later. */
    bool readNextBuffer();

    /** Hands the piece held to the callback and gives its buffer back (message thread). */
    void handle();

    /** Tells the callback the request is complete (message thread). */
    void finish();

    juce::int64 getStart() const noexcept { return start; }
    int getLength() const noexcept { return length; }
    AsynchronousReadCallback* getCallback() const noexcept { return callback; }

private:
    void giveBufferBack() noexcept;

    bool canceled = false;
    AsynchronousAudioFormatReader* reader;
    juce::int64 start;
    int length;
    int read = 0;
    int delivered = 0;
    juce::AudioSampleBuffer* buffer = nullptr;
    SharedAudioSampleBufferPool* pool;
    AsynchronousReadCallback* callback;

    JUCE_DECLARE_NON_COPYABLE (AsyncRead)
};

/** The middle stage of every reader chain.

    Synchronous reads (the deck's read-ahead thread, the pieces of the worker) pass
    straight to the stage below under the read lock. Background requests are read in
    pieces of readGranularity samples on the shared "AsynchronousAudioReader" thread and
    handed to their callbacks on the message thread.
*/
class AsynchronousAudioFormatReader : public AudioFormatReaderDecorator<juce::AudioFormatReader>,
                                      public MacFriendlyAsyncUpdater
{
public:
    static constexpr int readGranularity = 32768;

    /** Takes the source's properties and registers with the worker thread. */
    AsynchronousAudioFormatReader (juce::AudioFormatReader* source, bool ownsSource = true);

    /** Leaves the worker thread (waiting for a piece being read), then drops every request
        without any callback; owners cancel theirs first. Message thread. */
    ~AsynchronousAudioFormatReader() override;

    /** The source's read under the read lock, with its result. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Queues a request of length samples from start; the pieces and then finishRead reach
        the callback later on the message thread. A negative length is refused. */
    void asyncRead (AsynchronousReadCallback* callback, juce::int64 start, int length);

    /** No piece and no end reach the callback after this returns, except a delivery
        already running on the message thread. */
    void cancelReads (AsynchronousReadCallback* callback);

    /** One step of the worker thread, with the thread's lock held: reads one piece of the
        first pending request. True when it progressed. */
    bool processNextRead();

    /** Delivers the pieces read (message thread). */
    void handleAsyncUpdate() override;

    /** The reader's identity with the worker thread; never reused within the process,
        unlike the reader's address. */
    juce::int64 getSerial() const noexcept { return serial; }

    int getNumRequests() const;

private:
    const juce::int64 serial;
    RealTimeCriticalSection readLock;
    RealTimeCriticalSection queueLock;
    std::deque<std::unique_ptr<AsyncRead>> pending;
    std::deque<std::unique_ptr<AsyncRead>> ready;

    JUCE_DECLARE_NON_COPYABLE (AsynchronousAudioFormatReader)
};

/** The one worker of all asynchronous readers: one piece per reader per pass, sleeping
    500 ms when no reader progressed. Owns the pool of piece buffers. */
class SharedAsynchronousAudioFormatReaderThread : public juce::DeletedAtShutdown, public juce::Thread
{
public:
    static constexpr int idleWaitMs = 500;
    static constexpr int numPreparedBuffers = 16;

    /** Made and started on the first call; null once deleted at shutdown. */
    static SharedAsynchronousAudioFormatReaderThread* getInstance();
    static SharedAsynchronousAudioFormatReaderThread* getInstanceWithoutCreating();

    ~SharedAsynchronousAudioFormatReaderThread() override;

    void addReader (AsynchronousAudioFormatReader* reader);

    /** Waits for a piece of any reader being read; the reader is skipped from then on. */
    void removeReader (AsynchronousAudioFormatReader* reader);

    SharedAudioSampleBufferPool& getPool() noexcept { return pool; }

    void run() override;

private:
    SharedAsynchronousAudioFormatReaderThread();

    using Entry = Mapping<juce::int64, AsynchronousAudioFormatReader*>;

    VectorSet<Entry> active;
    VectorSet<Entry> toAdd;
    VectorSet<Entry> toRemove;
    RealTimeCriticalSection lock;
    SharedAudioSampleBufferPool pool;

    JUCE_DECLARE_NON_COPYABLE (SharedAsynchronousAudioFormatReaderThread)
};
} // namespace orva
