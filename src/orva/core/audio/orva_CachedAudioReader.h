#pragma once

#include <atomic>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_SampleBuffer.h"

namespace orva
{
/** The bottom stage of the cached reader chain: the whole track decoded once, from the
    start, into 16-bit samples in memory, for decoders that cannot seek cheaply.

    Decoding runs on the shared "AudioCacheReader" thread in pieces of decodeGranularity
    samples. Every read is served from the copy; samples not decoded yet read as silence
    and the read answers false, which the asynchronous reader above turns into a retry.
*/
class CachedAudioReader : public juce::AudioFormatReader
{
public:
    static constexpr int decodeGranularity = 65536;

    /** Takes ownership of the source and registers with the loading thread. */
    explicit CachedAudioReader (juce::AudioFormatReader* source);

    /** Leaves the loading thread (waiting for a piece being decoded), then deletes the
        source and the copy. */
    ~CachedAudioReader() override;

    /** Serves floats from the copy. False when any of the samples wanted inside the track
        is not decoded yet; samples past the end of the track are zeros and count as read. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Decodes the next piece; false once everything is decoded (loading thread). What
        the decoder fails to deliver is stored as silence. */
    bool cacheNextChunk();

    /** Decoded samples / length, under the read lock. */
    double getLoadingProgress() const;

    juce::int64 getNumLoadedSamples() const;

    /** False when the memory for the copy was refused; such a reader never loads. */
    bool hasCache() const noexcept { return cache.getNumChannels() > 0 || numChannels == 0; }

    /** The rule by which a decoded float becomes a stored 16-bit value: values beyond
        full scale saturate, the positive side scales by 32767 and the negative side by
        32768, both truncated toward zero. */
    static short floatToStoredSample (float value) noexcept;

private:
    bool readInto (float* const* dest, int numDest, juce::int64 start, int count);

    juce::AudioFormatReader* source;
    SampleBuffer<short> cache;
    juce::int64 loaded = 0;
    mutable juce::ReadWriteLock lock;
    juce::AudioSampleBuffer decodeBuffer;

    JUCE_DECLARE_NON_COPYABLE (CachedAudioReader)
};

/** The thread that fills every in-memory cache of the process, one piece per reader per
    pass, the most recently added first. It deletes itself five seconds after its last
    reader is complete or gone and is made again by the next one. */
class SharedCachedAudioReaderLoadingThread : public juce::DeletedAtShutdown,
                                             public juce::Thread,
                                             private juce::Timer
{
public:
    static constexpr int idleWaitMs = 5000;
    static constexpr int endDelayMs = 5000;

    /** The thread object, made (not started) when there is none. */
    static SharedCachedAudioReaderLoadingThread* getInstance();
    /** The thread object, or null; never makes one. */
    static SharedCachedAudioReaderLoadingThread* getInstanceWithoutCreating();

    ~SharedCachedAudioReaderLoadingThread() override;

    /** Adds the reader when absent, starts the thread, cancels the end timer and wakes it. */
    void addSource (CachedAudioReader* reader);

    /** Removes the reader, waiting for any piece being decoded; when none is left the
        thread ends five seconds later. */
    void removeSource (CachedAudioReader* reader);

    int getNumSources() const;

    void run() override;

private:
    SharedCachedAudioReaderLoadingThread();
    void timerCallback() override;

    juce::Array<CachedAudioReader*, juce::DummyCriticalSection, 8> readers;
    RealTimeCriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SharedCachedAudioReaderLoadingThread)
};
} // namespace orva
