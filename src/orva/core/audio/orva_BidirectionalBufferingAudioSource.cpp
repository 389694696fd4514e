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

// The worker holds the lock for a few assignments: a few tries nearly always get it.
constexpr int lockTries = 8;

/** A source's lock as the other threads take it: tried until it is free rather than
    waited for in the kernel, as a thread waiting there would turn the audio thread's
    unlock into a system call (a futex wake). The audio thread holds it for a copy. */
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
        buffer.setSize (numChannels, juce::jmax (bufferSize, 2 * samplesPerBlockExpected));
        buffer.clear();
        bufferStart = bufferEnd = 0;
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
        buffer.setSize (2, 0);
        bufferStart = bufferEnd = 0;
    }

    source->releaseResources();
}

void BidirectionalBufferingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;

    bool locked = false;
    for (int i = 0; i < lockTries && ! locked; ++i)
        locked = lock.tryEnter();

    if (! locked)
    {
        info.clearActiveBufferRegion();
        blocksMissedOnLock.fetch_add (1, std::memory_order_relaxed);
        refillRequested.store (true, std::memory_order_release);
        return;
    }

    const auto position = nextReadPosition.load();
    const auto first = (int) (juce::jlimit (bufferStart, bufferEnd, position) - position);
    const auto last = (int) (juce::jlimit (bufferStart, bufferEnd, position + n) - position);
    auto next = position;

    if (first == last)
    {
        info.clearActiveBufferRegion();
    }
    else
    {
        if (info.buffer != nullptr)
        {
            clearOutside (info, first, last);
            buffer.read ((int) (position - bufferStart) + first, last - first, *info.buffer, info.startSample + first);
        }
        next = position + n;
        nextReadPosition.store (next);
    }

    // The refill margin: room for a whole chunk on the side the play moves towards (or
    // the window lost the position). Track ends need nothing more.
    const auto length = source->getTotalLength();
    const auto margin = (juce::int64) (buffer.totalSamples() / 2 - maxReadSize / 2);
    const bool lost = next < bufferStart || next >= bufferEnd;
    const bool lowAhead = bufferEnd - next < margin && bufferEnd < length;
    const bool lowBehind = next - bufferStart < margin && bufferStart > 0;
    lock.exit();

    if (lost || lowAhead || lowBehind)
        refillRequested.store (true, std::memory_order_release);
}

void BidirectionalBufferingAudioSource::clearOutside (const juce::AudioSourceChannelInfo& info, int first, int last) const
{
    auto& dest = *info.buffer;
    const int n = info.numSamples;

    for (int channel = 0; channel < dest.getNumChannels(); ++channel)
    {
        if (first > 0)
            dest.clear (channel, info.startSample, first);
        if (last < n)
            dest.clear (channel, info.startSample + last, n - last);
        if (channel >= buffer.getNumChannels())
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
    }

    if (chunkLength <= 0)
        return false;

    // Without the lock: the audio thread copies only committed samples, and room for
    // the chunk was made outside them.
    if (atBack)
        buffer.writeAtBack (*source, chunkStart, chunkLength);
    else
        buffer.writeAtFront (*source, chunkStart, chunkLength);

    {
        const LockWithoutWaiting sl (lock);
        buffer.commitNewSamples();
        bufferStart = newStart;
        bufferEnd = newEnd;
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
            wait (idleWait);
    }
}
} // namespace orva
