#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"

#include <thread>

namespace orva
{
namespace
{
using ScopedLock = RealTimeCriticalSection::ScopedLockType;

// Half of the first chunk lies behind the position, so that a seek followed by a
// backwards scratch has something to play at once.
constexpr int firstChunkBehind = BidirectionalBufferingAudioSource::maxReadSize / 2;

void queueWithWorker (BidirectionalBufferingAudioSource* source, bool add)
{
    if (auto* worker = SharedBidirectionalBufferingAudioSourceThread::getInstance())
        worker->queueRequest (source, add);
}

/** A source's lock as the worker and the message thread take it: tried until it is free
    rather than waited for in the kernel, as each holds it only for a few assignments. */
class LockWithoutWaiting
{
public:
    explicit LockWithoutWaiting (const RealTimeCriticalSection& lockToTake) : lock (lockToTake)
    {
        while (! lock.tryEnter())
            std::this_thread::yield();
    }

    ~LockWithoutWaiting() { lock.exit(); }

private:
    const RealTimeCriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE (LockWithoutWaiting)
};
} // namespace

//==============================================================================
BidirectionalBufferingAudioSource::BidirectionalBufferingAudioSource (juce::PositionableAudioSource* input,
                                                                      bool deleteInputWhenDeleted,
                                                                      int channels, int bufferSizeInSamples)
    : source (input),
      deleteSource (deleteInputWhenDeleted),
      bufferSize (bufferSizeInSamples),
      buffer (2, 0),
      numChannels (channels)
{
}

BidirectionalBufferingAudioSource::~BidirectionalBufferingAudioSource()
{
    queueWithWorker (this, false);
    if (deleteSource)
        delete source;
}

void BidirectionalBufferingAudioSource::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    queueWithWorker (this, false);

    source->prepareToPlay (samplesPerBlockExpected, newSampleRate);
    sampleRate = newSampleRate;

    {
        const LockWithoutWaiting sl (lock);
        // No block may copy from the storage while it is reallocated.
        bufferStart = bufferEnd = 0;
        buffer.reset();
        publishWindow();
        buffer.setSize (numChannels, juce::jmax (bufferSize, 2 * samplesPerBlockExpected));
        buffer.clear();
        publishWindow();
    }

    // No wait for a first fill: blocks before it are silent and hold the position.
    refillRequested = true;
    queueWithWorker (this, true);
}

void BidirectionalBufferingAudioSource::releaseResources()
{
    queueWithWorker (this, false);

    {
        const LockWithoutWaiting sl (lock);
        bufferStart = bufferEnd = 0;
        buffer.reset();
        publishWindow();
        buffer.setSize (2, 0);
        publishWindow();
    }

    source->releaseResources();
}

void BidirectionalBufferingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;

    // Counted in before the window is looked up, out once the copy is done: a publisher
    // reuses nothing an older window holds while a block may still copy from it.
    blockCopies.fetch_add (1);
    const auto window = windows[publishedWindow.load()];

    const auto position = nextReadPosition.load();
    const auto first = (int) (juce::jlimit (window.start, window.end, position) - position);
    const auto last = (int) (juce::jlimit (window.start, window.end, position + n) - position);
    auto next = position;

    if (first == last)
    {
        info.clearActiveBufferRegion();
    }
    else
    {
        if (info.buffer != nullptr)
        {
            clearOutside (info, window.numChannels, first, last);
            copyFromRing (window, position + first, last - first, *info.buffer, info.startSample + first);
        }
        next = position + n;
        nextReadPosition.store (next);
    }

    blockCopies.fetch_add (1, std::memory_order_release);

    // The refill margin: room for a whole chunk on the side the play moves towards (or
    // the window lost the position). Track ends need nothing more.
    const auto length = source->getTotalLength();
    const auto margin = (juce::int64) (window.capacity / 2 - maxReadSize / 2);
    const bool lost = next < window.start || next >= window.end;
    const bool lowAhead = window.end - next < margin && window.end < length;
    const bool lowBehind = next - window.start < margin && window.start > 0;

    if (lost || lowAhead || lowBehind)
        refillRequested.store (true, std::memory_order_release);
}

void BidirectionalBufferingAudioSource::publishWindow()
{
    // The slot not in use: every block that could read it was waited for at the last publish.
    const int slot = 1 - publishedWindow.load (std::memory_order_relaxed);
    windows[slot] = { bufferStart, bufferEnd, buffer.getReadIndex(), buffer.totalSamples(), buffer.getNumChannels() };
    publishedWindow.store (slot);

    // A block counted in now may have looked up the earlier window; one that comes
    // later finds this one.
    const auto copies = blockCopies.load();
    if (copies % 2 == 0)
        return;
    while (blockCopies.load() == copies)
        std::this_thread::yield();
}

void BidirectionalBufferingAudioSource::copyFromRing (const Window& window, juce::int64 from, int n,
                                                      juce::AudioSampleBuffer& dest, int destStart) const
{
    const int size = window.capacity + 1;
    const int index = (int) ((window.ringIndex + (from - window.start)) % size);
    const int first = juce::jmin (n, size - index);
    buffer.writeToBufferRange (index, first, dest, destStart);
    if (n > first)
        buffer.writeToBufferRange (0, n - first, dest, destStart + first);
}

void BidirectionalBufferingAudioSource::clearOutside (const juce::AudioSourceChannelInfo& info, int numChannelsHeld,
                                                      int first, int last) const
{
    auto& dest = *info.buffer;
    const int n = info.numSamples;

    for (int channel = 0; channel < dest.getNumChannels(); ++channel)
    {
        if (first > 0)
            dest.clear (channel, info.startSample, first);
        if (last < n)
            dest.clear (channel, info.startSample + last, n - last);
        if (channel >= numChannelsHeld)
            dest.clear (channel, info.startSample + first, last - first);
    }
}

void BidirectionalBufferingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    nextReadPosition.store (newPosition);
    refillRequested.store (true, std::memory_order_release);
}

juce::int64 BidirectionalBufferingAudioSource::getNextReadPosition() const
{
    const auto position = nextReadPosition.load();
    if (source->isLooping() && position > 0)
    {
        const auto length = source->getTotalLength();
        if (length > 0)
            return position % length;
    }
    return position;
}

juce::int64 BidirectionalBufferingAudioSource::getTotalLength() const { return source->getTotalLength(); }
bool BidirectionalBufferingAudioSource::isLooping() const { return source->isLooping(); }

juce::Range<juce::int64> BidirectionalBufferingAudioSource::getBufferedRange() const
{
    const LockWithoutWaiting sl (lock);
    return { bufferStart, bufferEnd };
}

bool BidirectionalBufferingAudioSource::readNextBufferChunk()
{
    const auto length = source->getTotalLength();
    if (length <= 0)
        return false;

    juce::int64 chunkStart = 0;
    int chunkLength = 0;
    bool atBack = true;
    juce::int64 newStart = 0, newEnd = 0; // the window once the chunk is committed

    {
        const LockWithoutWaiting sl (lock);
        const int capacity = buffer.totalSamples();
        if (capacity <= 0)
            return false;

        const auto position = juce::jlimit ((juce::int64) 0, length - 1, nextReadPosition.load());

        if (position < bufferStart || position >= bufferEnd)
        {
            // The window lost the position (a seek, or nothing buffered yet): start a new
            // one around it. A ring smaller than one chunk only gets what fits, half behind.
            buffer.reset();
            bufferStart = bufferEnd = 0;
            const auto behind = juce::jmin (position, (juce::int64) firstChunkBehind, (juce::int64) (capacity / 2));
            chunkStart = position - behind;
            const auto end = juce::jmin (position + juce::jmin ((juce::int64) maxReadSize - behind, length - position),
                                         chunkStart + capacity);
            chunkLength = (int) (end - chunkStart);
            newStart = chunkStart;
            newEnd = end;
        }
        else
        {
            const int half = capacity / 2;
            const auto wantAhead = juce::jlimit ((juce::int64) 0, length - bufferEnd,
                                                 (juce::int64) (capacity - half) - (bufferEnd - position));
            const auto wantBehind = juce::jlimit ((juce::int64) 0, bufferStart,
                                                  (juce::int64) half - (position - bufferStart));

            const auto qualifies = [] (juce::int64 want, juce::int64 left)
            { return want >= minReadSize || (want > 0 && want == left); };

            if (! qualifies (wantAhead, length - bufferEnd) && ! qualifies (wantBehind, bufferStart))
                return false;

            if (wantAhead > wantBehind)
            {
                chunkLength = (int) juce::jmin (wantAhead, (juce::int64) maxReadSize);
                bufferStart += buffer.makeRoomAtBack (chunkLength);
                chunkStart = bufferEnd;
                newStart = bufferStart;
                newEnd = bufferEnd + chunkLength;
            }
            else
            {
                chunkLength = (int) juce::jmin (wantBehind, (juce::int64) maxReadSize);
                bufferEnd -= buffer.makeRoomAtFront (chunkLength);
                chunkStart = bufferStart - chunkLength;
                atBack = false;
                newStart = chunkStart;
                newEnd = bufferEnd;
            }
        }

        // The room for the chunk is outside what blocks copy from before it is written.
        if (chunkLength > 0)
            publishWindow();
    }

    if (chunkLength <= 0)
        return false;

    // Without the lock: blocks copy only from the published window, and the room for the
    // chunk lies outside it.
    if (atBack)
        buffer.writeAtBack (*source, chunkStart, chunkLength);
    else
        buffer.writeAtFront (*source, chunkStart, chunkLength);

    {
        const LockWithoutWaiting sl (lock);
        buffer.commitNewSamples();
        bufferStart = newStart;
        bufferEnd = newEnd;
        publishWindow();
    }

    return true;
}

//==============================================================================
namespace
{
std::atomic<SharedBidirectionalBufferingAudioSourceThread*> singletonInstance { nullptr };
juce::CriticalSection singletonLock;
bool singletonCreated = false;
} // namespace

SharedBidirectionalBufferingAudioSourceThread::SharedBidirectionalBufferingAudioSourceThread()
    : juce::Thread ("BidirectionalAudioBuffering")
{
}

SharedBidirectionalBufferingAudioSourceThread::~SharedBidirectionalBufferingAudioSourceThread()
{
    stopThread (-1);
    singletonInstance.store (nullptr);
}

SharedBidirectionalBufferingAudioSourceThread* SharedBidirectionalBufferingAudioSourceThread::getInstance()
{
    if (auto* existing = singletonInstance.load())
        return existing;

    const juce::ScopedLock sl (singletonLock);
    if (! singletonCreated)
    {
        singletonCreated = true;
        auto* created = new SharedBidirectionalBufferingAudioSourceThread();
        singletonInstance.store (created);
        // Priority 7 of the old 0..10 scale: above normal, below the audio thread.
        created->startThread (juce::Thread::Priority::high);
    }
    return singletonInstance.load();
}

SharedBidirectionalBufferingAudioSourceThread* SharedBidirectionalBufferingAudioSourceThread::getInstanceWithoutCreating()
{
    return singletonInstance.load();
}

void SharedBidirectionalBufferingAudioSourceThread::queueRequest (BidirectionalBufferingAudioSource* source, bool add)
{
    {
        const ScopedLock sl (lock);
        requests.push_back ({ source, add });
    }
    notify();
}

void SharedBidirectionalBufferingAudioSourceThread::run()
{
    int idleWait = 500;

    while (! threadShouldExit())
    {
        bool readSomething = false;

        {
            const ScopedLock sl (lock);

            while (! requests.empty())
            {
                const auto request = requests.front();
                requests.pop_front();
                if (request.add)
                    sources.insertIfNotContained (request.source);
                else
                {
                    sources.removeIfContained (request.source);
                    fillingSources.erase (request.source);
                }

                if (threadShouldExit())
                    return;
            }

            // A source asked for reading keeps being read, a chunk per pass, until it
            // needs nothing; the others are not touched, so their lock stays free.
            for (auto* source : sources)
            {
                if (threadShouldExit())
                    return;

                auto& filling = fillingSources[source];
                if (source->takeRefillRequest())
                    filling = true;

                if (filling && source->readNextBufferChunk())
                    readSomething = true;
                else
                    filling = false;
            }

            idleWait = sources.size() == 0 ? 500 : pollIntervalMs;
        }

        if (! readSomething)
        {
            idlePasses.fetch_add (1, std::memory_order_release);
            wait (idleWait);
        }
    }
}
} // namespace orva
