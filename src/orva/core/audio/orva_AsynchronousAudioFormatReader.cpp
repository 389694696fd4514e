/*
 * Reads ranges of audio in the background and hands them to callbacks on the message thread, piece
 * by piece. A request circles between two lists of its reader: the shared worker fills a pool
 * buffer for the first pending request and moves it to ready, then the message thread delivers the
 * piece and puts the request back in pending until its length is reached. The reader's queueLock
 * guards both lists and the canceled flags, but is released around reads and callbacks. The
 * worker's own lock is held for a whole step, so removing a reader waits for it.
 */
#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"

#include <atomic>

namespace orva
{
namespace
{
std::atomic<juce::int64> nextReaderSerial { 1 };

juce::CriticalSection& getSingletonLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::atomic<SharedAsynchronousAudioFormatReaderThread*> workerInstance { nullptr };
// Stays true after the worker is deleted, so a late getInstance returns null instead of starting a
// second thread. Guarded by the singleton lock.
bool workerCreated = false;
} // namespace

//==============================================================================
AsyncRead::AsyncRead (AsynchronousAudioFormatReader* readerToUse, juce::int64 startSample, int numSamples,
                      SharedAudioSampleBufferPool* poolToUse, AsynchronousReadCallback* callbackToUse)
    : reader (readerToUse), start (startSample), length (numSamples), pool (poolToUse), callback (callbackToUse)
{
}

AsyncRead::~AsyncRead()
{
    giveBufferBack();
}

void AsyncRead::giveBufferBack() noexcept
{
    if (buffer != nullptr)
    {
        pool->release (buffer);
        buffer = nullptr;
    }
}

// Only sets a flag, since the worker may be reading into this request right now; handleAsyncUpdate
// drops it later. Call with the reader's queueLock held.
void AsyncRead::cancelIfMine (const AsynchronousReadCallback* candidate) noexcept
{
    if (candidate == callback)
        canceled = true;
}

bool AsyncRead::readNextBuffer()
{
    buffer = pool->acquire();

    // The last piece is cut to what remains: with buffers of 32768 samples, a length of 70000
    // gives pieces of 32768, 32768 and 4464.
    const int n = juce::jmin (length - read, buffer->getNumSamples());

    // Through the reader's own read, so under its read lock; a mono track fills both channels.
    if (! reader->read (buffer, 0, n, start + read, true, true))
    {
        giveBufferBack();
        return false;
    }

    read += n;
    return true;
}

void AsyncRead::handle()
{
    // read is ahead of delivered by exactly the piece held: for the second piece of 70000 samples,
    // 65536 - 32768 = 32768.
    const int count = read - delivered;
    callback->handlePartialRead (buffer, 0, delivered, count, start, length);
    delivered += count;
    giveBufferBack();
}

void AsyncRead::finish()
{
    callback->finishRead (start, length);
}

//==============================================================================
AsynchronousAudioFormatReader::AsynchronousAudioFormatReader (juce::AudioFormatReader* sourceReader, bool shouldOwnSource)
    : AudioFormatReaderDecorator<juce::AudioFormatReader> (sourceReader, shouldOwnSource),
      serial (nextReaderSerial.fetch_add (1))
{
    if (auto* worker = SharedAsynchronousAudioFormatReaderThread::getInstance())
        worker->addReader (this);
}

AsynchronousAudioFormatReader::~AsynchronousAudioFormatReader()
{
    // Must come first: once removeReader returns, the worker starts no further step on this
    // reader, so no new async update can follow the cancel below and nothing else fills the lists.
    if (auto* worker = SharedAsynchronousAudioFormatReaderThread::getInstanceWithoutCreating())
        worker->removeReader (this);

    cancelPendingUpdate();

    const RealTimeCriticalSection::ScopedLockType sl (queueLock);
    pending.clear();
    ready.clear();
}

bool AsynchronousAudioFormatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                                 juce::int64 startSampleInFile, int numSamples)
{
    const RealTimeCriticalSection::ScopedLockType sl (readLock);
    return source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
}

void AsynchronousAudioFormatReader::asyncRead (AsynchronousReadCallback* callback, juce::int64 start, int length)
{
    auto* worker = SharedAsynchronousAudioFormatReaderThread::getInstanceWithoutCreating();

    if (callback == nullptr || length < 0 || worker == nullptr)
    {
        jassert (length >= 0);
        return;
    }

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);
        pending.push_back (std::make_unique<AsyncRead> (this, start, length, &worker->getPool(), callback));
    }

    worker->notify();
}

void AsynchronousAudioFormatReader::cancelReads (AsynchronousReadCallback* callback)
{
    const RealTimeCriticalSection::ScopedLockType sl (queueLock);

    // A request being read is still in pending, and one whose piece is being delivered is still in
    // ready, so the two loops reach both.
    for (auto& request : pending)
        request->cancelIfMine (callback);

    for (auto& request : ready)
        request->cancelIfMine (callback);
}

int AsynchronousAudioFormatReader::getNumRequests() const
{
    const RealTimeCriticalSection::ScopedLockType sl (queueLock);
    return (int) (pending.size() + ready.size());
}

bool AsynchronousAudioFormatReader::processNextRead()
{
    AsyncRead* request = nullptr;

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);

        if (pending.empty())
            return false;

        if (pending.front()->isCanceled())
        {
            // A canceled request also goes to the message thread, which discards it without a
            // callback. This counts as progress, so the worker makes another pass without
            // sleeping.
            ready.push_back (std::move (pending.front()));
            pending.pop_front();
            triggerAsyncUpdate();
            return true;
        }

        // Only this thread takes requests off the front of the pending list, so the
        // request stays there while it is read without the queue lock.
        request = pending.front().get();
    }

    const bool succeeded = request->readNextBuffer();

    const RealTimeCriticalSection::ScopedLockType sl (queueLock);

    // The failed request stays first in pending and is tried again before those behind it.
    // Returning false lets the worker sleep if no other reader progressed, which spaces out the
    // retries.
    if (! succeeded)
    {
        triggerAsyncUpdate();
        return false;
    }

    ready.push_back (std::move (pending.front()));
    pending.pop_front();
    triggerAsyncUpdate();
    return true;
}

void AsynchronousAudioFormatReader::handleAsyncUpdate()
{
    bool wakeWorker = false;

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);

        while (! ready.empty())
        {
            // Only this thread takes requests off the ready list; the worker only appends,
            // so the first request stays first while the callback runs without the lock.
            auto* request = ready.front().get();

            if (! request->isCanceled())
            {
                // Released so the callback can call asyncRead or cancelReads without holding up
                // the worker; taken again at the end of this block, before the flag is checked
                // once more.
                const RealTimeCriticalSection::ScopedUnlockType ul (queueLock);
                request->handle();
            }

            if (request->isCanceled())
            {
                // Checked again after the piece: a callback that cancels itself hears nothing more.
                ready.pop_front();
                // The pop destroyed the request, and its destructor returned any undelivered piece
                // to the pool.
                continue;
            }

            if (request->isDone())
            {
                auto finished = std::move (ready.front());
                ready.pop_front();

                const RealTimeCriticalSection::ScopedUnlockType ul (queueLock);
                finished->finish();
                continue;
            }

            // Going to the back makes requests of one reader take turns: A, B, A, B. The next
            // piece is read only after this one was delivered, so a request holds at most one pool
            // buffer.
            pending.push_back (std::move (ready.front()));
            ready.pop_front();
            wakeWorker = true;
        }
    }

    if (wakeWorker)
        if (auto* worker = SharedAsynchronousAudioFormatReaderThread::getInstanceWithoutCreating())
            worker->notify();
}

//==============================================================================
SharedAsynchronousAudioFormatReaderThread* SharedAsynchronousAudioFormatReaderThread::getInstance()
{
    if (auto* existing = workerInstance.load())
        return existing;

    const juce::ScopedLock sl (getSingletonLock());

    if (! workerCreated)
    {
        workerCreated = true;
        auto* created = new SharedAsynchronousAudioFormatReaderThread();
        workerInstance.store (created);
        // Priority 6 of the old 0..10 scale: the normal level, below the read-ahead
        // thread of the decks.
        created->startThread (juce::Thread::Priority::normal);
    }

    return workerInstance.load();
}

SharedAsynchronousAudioFormatReaderThread* SharedAsynchronousAudioFormatReaderThread::getInstanceWithoutCreating()
{
    return workerInstance.load();
}

SharedAsynchronousAudioFormatReaderThread::SharedAsynchronousAudioFormatReaderThread()
    : juce::Thread ("AsynchronousAudioReader"),
      active (16), toAdd (16), toRemove (16),
      pool (AudioSampleBufferFactory (2, AsynchronousAudioFormatReader::readGranularity))
{
    // All 16 buffers are held at once before any goes back; releasing each one straight away could
    // let the pool hand out the same buffer again and prepare fewer.
    std::vector<juce::AudioSampleBuffer*> prepared;
    for (int i = 0; i < numPreparedBuffers; ++i)
        prepared.push_back (pool.acquire());
    for (auto* buffer : prepared)
        pool.release (buffer);
}

SharedAsynchronousAudioFormatReaderThread::~SharedAsynchronousAudioFormatReaderThread()
{
    // Waits without a time limit for run to return, so the pool and the sets outlive the last
    // piece being read.
    stopThread (-1);

    const juce::ScopedLock sl (getSingletonLock());
    auto* expected = this;
    workerInstance.compare_exchange_strong (expected, nullptr);
}

void SharedAsynchronousAudioFormatReaderThread::addReader (AsynchronousAudioFormatReader* reader)
{
    {
        const RealTimeCriticalSection::ScopedLockType sl (lock);
        toAdd.insertIfNotContained (Entry (reader->getSerial(), reader));
    }
    notify();
}

void SharedAsynchronousAudioFormatReaderThread::removeReader (AsynchronousAudioFormatReader* reader)
{
    {
        const RealTimeCriticalSection::ScopedLockType sl (lock);
        toRemove.insertIfNotContained (Entry (reader->getSerial(), reader));
    }
    notify();
}

void SharedAsynchronousAudioFormatReaderThread::run()
{
    while (! threadShouldExit())
    {
        {
            const RealTimeCriticalSection::ScopedLockType sl (lock);

            // Additions come before removals: a reader added and removed between two passes is in
            // both sets and must end up inactive. The other order would leave a deleted reader in
            // active.
            for (const auto& entry : toAdd)
                active.insertIfNotContained (entry);

            for (const auto& entry : toRemove)
                active.removeIfContained (entry);

            toAdd.clear();
            toRemove.clear();
        }

        bool progress = false;

        for (int i = 0; i < active.size(); ++i)
        {
            if (threadShouldExit())
                return;

            // Held across the step, so a reader cannot be deleted while a piece of it is read.
            const RealTimeCriticalSection::ScopedLockType sl (lock);
            const auto entry = active[i];

            // removeReader may have run since the sets were merged, and the entry's pointer may
            // then lead to a deleted reader, so it must not be followed.
            if (toRemove.contains (entry))
                continue;

            if (entry.value->processNextRead())
                progress = true;
        }

        // A notify that arrives before this wait makes it return at once, so a request queued
        // during the pass does not sit out the 500 ms.
        if (! progress)
            wait (idleWaitMs);
    }
}
} // namespace orva
