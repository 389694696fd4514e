#include "orva/core/audio/orva_CachedAudioReader.h"

#include <cmath>

#include "orva/core/audio/orva_AudioFormatReaderDecorator.h"
#include "signal/oip_VectorFunctions.h"

namespace orva
{
namespace
{
// Guards the loading thread's existence: making it, registering and unregistering
// readers, and its deletion when idle all happen under this lock.
juce::CriticalSection& getSingletonLock()
{
    static juce::CriticalSection lock;
    return lock;
}

SharedCachedAudioReaderLoadingThread* loadingThread = nullptr;
} // namespace

//==============================================================================
short CachedAudioReader::floatToStoredSample (float value) noexcept
{
    if (std::isnan (value))
        return 0;
    if (value > 1.0f)
        return 32767;
    if (value < -1.0f)
        return -32768;
    if (value >= 0.0f)
        return (short) (value * 32767.0f);
    return (short) (value * 32768.0f);
}

CachedAudioReader::CachedAudioReader (juce::AudioFormatReader* sourceReader)
    : juce::AudioFormatReader (nullptr, "Cached"),
      source (sourceReader)
{
    jassert (source != nullptr);
    sampleRate = source->sampleRate;
    bitsPerSample = source->bitsPerSample;
    lengthInSamples = source->lengthInSamples;
    numChannels = source->numChannels;
    metadataValues = source->metadataValues;
    usesFloatingPointData = true;

    // Zeroed lazily by the system: only the pages the decoding reaches are touched.
    cache.setSize ((int) numChannels, juce::jmax ((juce::int64) 0, lengthInSamples));

    if (hasCache() && numChannels > 0)
    {
        decodeBuffer.setSize ((int) numChannels, decodeGranularity);

        const juce::ScopedLock sl (getSingletonLock());
        SharedCachedAudioReaderLoadingThread::getInstance()->addSource (this);
    }
}

CachedAudioReader::~CachedAudioReader()
{
    {
        const juce::ScopedLock sl (getSingletonLock());
        if (auto* thread = SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating())
            thread->removeSource (this);
    }

    delete source;
}

bool CachedAudioReader::cacheNextChunk()
{
    // Only this thread moves `loaded`, so it may read it without the lock; the piece is
    // decoded and converted past the published end, where no reader looks, and then
    // published under the write lock.
    if (loaded >= lengthInSamples || ! hasCache())
        return false;

    const int n = (int) juce::jmin (lengthInSamples - loaded, (juce::int64) decodeGranularity);
    const int channels = juce::jmin (cache.getNumChannels(), decodeBuffer.getNumChannels());

    // Cleared first: the buffer still holds the previous piece, which a failing decoder
    // would otherwise leave in place of what it did not deliver.
    decodeBuffer.clear();
    source->read (&decodeBuffer, 0, n, loaded, true, true);

    for (int c = 0; c < channels; ++c)
    {
        const float* from = decodeBuffer.getReadPointer (c);
        short* to = cache.getWritePointer (c) + loaded;

        for (int i = 0; i < n; ++i)
            to[i] = floatToStoredSample (from[i]);
    }

    const juce::ScopedWriteLock wl (lock);
    loaded += n;
    return true;
}

double CachedAudioReader::getLoadingProgress() const
{
    const juce::ScopedReadLock rl (lock);
    return lengthInSamples > 0 ? (double) loaded / (double) lengthInSamples : 0.0;
}

juce::int64 CachedAudioReader::getNumLoadedSamples() const
{
    const juce::ScopedReadLock rl (lock);
    return loaded;
}

bool CachedAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    const FloatReadDestinations dest (destChannels, numDestChannels, startOffsetInDestBuffer);
    return readInto (dest.channels, dest.numChannels, startSampleInFile, numSamples);
}

bool CachedAudioReader::readInto (float* const* dest, int numDest, juce::int64 start, int count)
{
    const juce::ScopedReadLock rl (lock);

    // Once the whole track is in, a read that reaches beyond it has nothing left to wait
    // for: its samples there are zeros and it succeeds, so a background request past the
    // end is not retried for ever.
    const bool complete = loaded >= lengthInSamples;

    if (start > loaded)
    {
        clearFloatChannels (dest, numDest, 0, count);
        return complete;
    }

    int offset = 0;

    if (start < 0)
    {
        const int pad = (int) juce::jmin (-start, (juce::int64) count);
        clearFloatChannels (dest, numDest, 0, pad);
        count -= pad;
        start = 0;
        offset = pad;
    }

    const auto available = loaded - start;
    const int n = (int) juce::jmin ((juce::int64) count, available);

    if (count > available)
        clearFloatChannels (dest, numDest, offset + juce::jmax (0, n), count - juce::jmax (0, n));

    if (n <= 0)
        return complete;

    const int channels = juce::jmin (numDest, cache.getNumChannels());

    for (int c = 0; c < channels; ++c)
        if (dest[c] != nullptr)
            oip::shorts2floats (dest[c] + offset, cache.getReadPointer (c) + start, n);

    if (n == count)
        return true;

    return start + n >= lengthInSamples;
}

//==============================================================================
SharedCachedAudioReaderLoadingThread* SharedCachedAudioReaderLoadingThread::getInstance()
{
    const juce::ScopedLock sl (getSingletonLock());

    if (loadingThread == nullptr)
        loadingThread = new SharedCachedAudioReaderLoadingThread();

    return loadingThread;
}

SharedCachedAudioReaderLoadingThread* SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating()
{
    const juce::ScopedLock sl (getSingletonLock());
    return loadingThread;
}

SharedCachedAudioReaderLoadingThread::SharedCachedAudioReaderLoadingThread()
    : juce::Thread ("AudioCacheReader")
{
}

SharedCachedAudioReaderLoadingThread::~SharedCachedAudioReaderLoadingThread()
{
    stopTimer();
    stopThread (10000);

    const juce::ScopedLock sl (getSingletonLock());
    if (loadingThread == this)
        loadingThread = nullptr;
}

void SharedCachedAudioReaderLoadingThread::addSource (CachedAudioReader* reader)
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);
    readers.addIfNotAlreadyThere (reader);

    if (! isThreadRunning())
        startThread();

    stopTimer();
    notify();
}

void SharedCachedAudioReaderLoadingThread::removeSource (CachedAudioReader* reader)
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);
    readers.removeFirstMatchingValue (reader); // shrinks storage once less than half used

    if (readers.isEmpty())
        startTimer (endDelayMs);
}

int SharedCachedAudioReaderLoadingThread::getNumSources() const
{
    const RealTimeCriticalSection::ScopedLockType sl (lock);
    return readers.size();
}

void SharedCachedAudioReaderLoadingThread::run()
{
    while (! threadShouldExit())
    {
        bool progress = false;
        int index = 0;

        {
            const RealTimeCriticalSection::ScopedLockType sl (lock);
            index = readers.size() - 1;
        }

        for (; index >= 0; --index)
        {
            if (threadShouldExit())
                return;

            // Held across the piece, so a reader cannot be deleted while it decodes.
            const RealTimeCriticalSection::ScopedLockType sl (lock);

            if (index >= readers.size())
                continue;

            auto* reader = readers.getUnchecked (index);

            if (reader->cacheNextChunk())
                progress = true;
            else
                removeSource (reader);
        }

        if (! progress)
            wait (idleWaitMs);
    }
}

void SharedCachedAudioReaderLoadingThread::timerCallback()
{
    stopTimer();

    const juce::ScopedLock sl (getSingletonLock());

    if (getNumSources() == 0)
    {
        loadingThread = nullptr;
        delete this;
    }
}
} // namespace orva
