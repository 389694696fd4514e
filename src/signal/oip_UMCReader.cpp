#include "signal/oip_UMCReader.h"

#include "signal/oip_AlignedMemory.h"
#include "signal/oip_InputStreamDataReader.h"
#include "signal/oip_UMCKit.h"
#include "signal/oip_VectorFunctions.h"

#include <cstring>
#include <vector>

namespace oip
{
namespace
{
constexpr int defaultBufferValues = 131072;

// A splitter that keeps answering "not enough data" is given this many retries, 5 ms
// apart, before its stream counts as ended, so that a damaged file cannot hold a read.
constexpr int maxFetchRetries = 400;
constexpr int fetchRetryMilliseconds = 5;

// Units that decode to nothing in a row before the stream counts as ended.
constexpr int maxSilentUnitsInARow = 256;

// After a reposition the decoder starts this many samples early, so that the frames at
// the asked position come out of a decoder that has its overlap history again.
constexpr int repositionPreroll = 4096;

/** Where one read puts its frames: planar float channels, or interleaved 16-bit frames. */
struct Destination
{
    float* const* channels = nullptr;
    int numChannels = 0;
    juce::int16* interleaved = nullptr;
    int interleavedChannels = 0;
    int written = 0; // frames written so far

    void deliver (const juce::int16* frames, int numFrames, int sourceChannels)
    {
        if (numFrames <= 0)
            return;

        if (interleaved != nullptr)
        {
            std::memcpy (interleaved + (size_t) written * (size_t) interleavedChannels, frames,
                         (size_t) numFrames * (size_t) sourceChannels * sizeof (juce::int16));
        }
        else
        {
            // One channel at a time, so that null entries of the framework's list stay
            // skipped; a destination beyond the source's channels repeats the last one,
            // so mono fills both sides of a stereo destination.
            for (int c = 0; c < numChannels; ++c)
            {
                if (channels[c] == nullptr)
                    continue;

                float* single[] = { channels[c] + written, nullptr };
                interleaved16sToDeinterleaved32f (frames + std::min (c, sourceChannels - 1), single, numFrames, sourceChannels);
            }
        }

        written += numFrames;
    }

    void zeros (juce::int64 numFrames)
    {
        if (numFrames <= 0)
            return;

        const auto n = (int) numFrames;

        if (interleaved != nullptr)
        {
            std::memset (interleaved + (size_t) written * (size_t) interleavedChannels, 0,
                         (size_t) n * (size_t) interleavedChannels * sizeof (juce::int16));
        }
        else
        {
            for (int c = 0; c < numChannels; ++c)
                if (channels[c] != nullptr)
                    std::memset (channels[c] + written, 0, (size_t) n * sizeof (float));
        }

        written += n;
    }
};
/** A block of 16-bit values on the alignment boundary, allocated once. */
class AlignedShorts
{
public:
    ~AlignedShorts() { alignedFree (data); }

    bool allocate (int n)
    {
        alignedFree (data);
        data = alignedMalloc<short> (n);

        if (data != nullptr)
            std::memset (data, 0, (size_t) n * sizeof (short));

        return data != nullptr;
    }

    short* get() const { return data; }

private:
    short* data = nullptr;
};
} // namespace

//==============================================================================
/** Everything one reader holds between reads: the kit objects over the stream, the
    decoded frames not yet delivered and the expected position of the next read. */
class UMCDecodingState
{
public:
    ~UMCDecodingState()
    {
        inputUnit.reset();
        outputUnit.reset();
        decoder.reset();
        splitter.reset();
        dataReader.Close();
    }

    /** Opens the stream; false leaves the reader unusable (sample rate 0). */
    bool open (juce::InputStream* stream, juce::AudioFormatReader& reader)
    {
        reader.sampleRate = 0;
        reader.bitsPerSample = 16;
        reader.numChannels = 0;
        reader.usesFloatingPointData = true;

        InputStreamReaderParams params (stream, false);

        if (dataReader.Init (&params) != UMC::statusOk)
            return false;

        if (UMC::Splitter::create (dataReader, splitter) != UMC::statusOk)
            return false;

        for (int i = 0; i < splitter->getNumTracks(); ++i)
        {
            if (splitter->isAudioTrack (i))
            {
                trackIndex = i;
                break;
            }
        }

        if (trackIndex < 0 || splitter->getAudioStreamInfo (trackIndex, info) != UMC::statusOk)
            return false;

        splitter->selectTrack (trackIndex);

        uncompressed = info.streamType == UMC::pcmLittleEndianStream || info.streamType == UMC::pcmBigEndianStream;

        if (UMC::AudioDecoder::create (*splitter, trackIndex, decoder) != UMC::statusOk)
            return false;

        bufferValues = std::max (defaultBufferValues, decoder->getSuggestedOutputSize());

        if (! leftover.allocate (bufferValues) || ! outputBuffer.allocate (bufferValues))
            return false;

        outputUnit.setBufferPointer (outputBuffer.get(), bufferValues, info.channels);
        leftoverStart = 0;
        leftoverCount = 0;

        reader.numChannels = (unsigned int) info.channels;
        reader.bitsPerSample = (unsigned int) info.bitPerSample;
        reader.lengthInSamples = info.lengthInSamples;
        reader.sampleRate = info.sampleFrequency;
        return true;
    }

    /** The forward-only read (UMCReader, InterleavedUMCReader). */
    bool readForward (Destination& destination, juce::int64 start, int numSamples)
    {
        if (start != position)
            return false;

        const auto want = (int) juce::jlimit<juce::int64> (0, numSamples, info.lengthInSamples - start);
        const auto reachedEnd = ! decodeInto (destination, want);
        destination.zeros (numSamples - want);
        position += want;
        return ! reachedEnd;
    }

    /** The repositioning read (SeekableUMCReader). */
    bool readSeekable (Destination& destination, juce::int64 start, int numSamples)
    {
        const auto end = start + numSamples;
        const auto first = std::max<juce::int64> (start, 0);
        const auto last = std::min<juce::int64> (end, info.lengthInSamples);
        const auto want = (int) std::max<juce::int64> (0, last - first);

        // A read with nothing to decode leaves the splitter where it is.
        if (want > 0 && first != position && ! reposition (first))
            return false;

        destination.zeros (std::min<juce::int64> (first - start, numSamples));
        decodeInto (destination, want);
        destination.zeros (numSamples - destination.written);
        position += want;
        return true;
    }

    int getChannels() const { return info.channels; }

    /** Aims a destination at the framework's channel arrays (floats, declared as ints). */
    void pointAt (Destination& destination, int* const* destChannels, int numDestChannels, int offset)
    {
        channelPointers.resize ((size_t) numDestChannels);

        for (int c = 0; c < numDestChannels; ++c)
            channelPointers[(size_t) c] = destChannels[c] != nullptr
                                              ? reinterpret_cast<float*> (destChannels[c]) + offset
                                              : nullptr;

        destination.channels = channelPointers.data();
        destination.numChannels = numDestChannels;
    }

private:
    /** Delivers want frames from the leftover and newly decoded units; zeros after the
        end of the stream. False when the end of the stream was met. */
    bool decodeInto (Destination& destination, int want)
    {
        int delivered = 0;
        const auto channels = info.channels;

        if (leftoverCount > 0 && position >= leftoverStart && position < leftoverStart + leftoverCount)
        {
            const auto skip = (int) (position - leftoverStart);
            const auto take = (int) std::min<juce::int64> (want, leftoverCount - skip);
            destination.deliver (leftover.get() + (size_t) skip * (size_t) channels, take, channels);
            delivered += take;
            dropLeftoverFront (skip + take);
        }
        else
        {
            leftoverCount = 0;
        }

        int silentUnits = 0;

        while (delivered < want)
        {
            if (! endOfStream && fetchUnit() == UMC::statusEndOfStream)
            {
                endOfStream = true;
                inputUnit.reset();
            }

            if (endOfStream)
            {
                destination.zeros (want - delivered);
                return false;
            }

            const juce::int16* frames = nullptr;
            const auto numFrames = decodeUnit (frames);

            if (numFrames == droppedBeforeTarget)
                continue; // the preroll of a reposition: progress, not silence

            if (numFrames == 0)
            {
                if (++silentUnits >= maxSilentUnitsInARow)
                    endOfStream = true;

                continue;
            }

            silentUnits = 0;
            const auto needed = want - delivered;

            if (numFrames > needed)
            {
                destination.deliver (frames, needed, channels);
                leftoverCount = numFrames - needed;
                std::memmove (leftover.get(), frames + (size_t) needed * (size_t) channels,
                              (size_t) leftoverCount * (size_t) channels * sizeof (juce::int16));
                leftoverStart = position + want;
                delivered = want;
            }
            else
            {
                destination.deliver (frames, numFrames, channels);
                delivered += numFrames;
            }
        }

        return true;
    }

    void dropLeftoverFront (int frames)
    {
        const auto channels = (size_t) info.channels;
        const auto remaining = (size_t) (leftoverCount - frames);

        if (remaining > 0)
            std::memmove (leftover.get(), leftover.get() + (size_t) frames * channels, remaining * channels * sizeof (juce::int16));

        leftoverCount -= frames;
        leftoverStart += frames;
    }

    /** The next unit of the track, retrying while the splitter has nothing yet. */
    UMC::Status fetchUnit()
    {
        auto status = splitter->getNextData (inputUnit, trackIndex);

        for (int retry = 0; (status == UMC::statusNotEnoughData || status == UMC::statusNotEnoughBuffer); ++retry)
        {
            if (retry >= maxFetchRetries)
                return UMC::statusEndOfStream;

            juce::Thread::sleep (fetchRetryMilliseconds);
            status = splitter->getNextData (inputUnit, trackIndex);
        }

        return status == UMC::statusOk ? UMC::statusOk : UMC::statusEndOfStream;
    }

    static constexpr int droppedBeforeTarget = -1;

    /** Decodes the fetched unit; returns the frames to deliver and points at them. After
        a reposition, frames before the asked position are dropped by their timestamps
        (droppedBeforeTarget). */
    int decodeUnit (const juce::int16*& frames)
    {
        outputUnit.reset();
        decoder->getFrame (&inputUnit, outputUnit);

        auto numFrames = outputUnit.getNumFrames();
        frames = outputUnit.getData();

        if (aligning && numFrames > 0)
        {
            const auto first = outputUnit.getFirstSample();

            if (first < 0 || first >= alignTarget)
            {
                aligning = false;
            }
            else if (first + numFrames <= alignTarget)
            {
                return droppedBeforeTarget;
            }
            else
            {
                const auto skip = (int) (alignTarget - first);
                frames += (size_t) skip * (size_t) info.channels;
                numFrames -= skip;
                aligning = false;
            }
        }

        return numFrames;
    }

    bool reposition (juce::int64 target)
    {
        // Whatever the decoder still holds belongs to the old position.
        decoder->discardPending();
        outputUnit.reset();

        // Uncompressed units decode on their own; only compressed ones need a preroll.
        // Near the start the seek goes before sample 0, so that an MP4's priming unit is
        // decoded again (and dropped by the decoder) as in a read from the start; a
        // container that cannot seek before its first unit goes to 0 instead.
        const auto seekSample = target - (uncompressed ? 0 : repositionPreroll);

        if (splitter->setTimePosition ((double) seekSample / info.sampleFrequency, trackIndex) != UMC::statusOk
            && (seekSample >= 0 || splitter->setTimePosition (0.0, trackIndex) != UMC::statusOk))
            return false;

        splitter->run();
        leftoverStart = 0;
        leftoverCount = 0;
        position = target;
        endOfStream = false;
        aligning = true;
        alignTarget = target;
        return true;
    }

    InputStreamDataReader dataReader;
    std::unique_ptr<UMC::Splitter> splitter;
    std::unique_ptr<UMC::AudioDecoder> decoder;
    UMC::AudioStreamInfo info;
    AlignedShorts leftover;
    juce::int64 leftoverStart = 0;
    juce::int64 leftoverCount = 0;
    int trackIndex = -1;
    bool endOfStream = false;
    UMC::MediaData inputUnit;
    UMC::AudioData outputUnit;
    AlignedShorts outputBuffer;
    int bufferValues = defaultBufferValues;
    juce::int64 position = 0;
    bool uncompressed = false;
    bool aligning = false;
    juce::int64 alignTarget = 0;
    std::vector<float*> channelPointers = std::vector<float*> ((size_t) UMC::maxChannels + 1);
};

//==============================================================================
UMCReader::UMCReader (juce::InputStream* stream) : UMCReader (stream, "UMC file") {}

UMCReader::UMCReader (juce::InputStream* stream, const juce::String& name)
    : juce::AudioFormatReader (stream, name), state (std::make_unique<UMCDecodingState>())
{
    if (! state->open (stream, *this))
        sampleRate = 0;
}

UMCReader::~UMCReader()
{
    state.reset(); // the kit lets go of the stream before the base deletes it
}

bool UMCReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                             juce::int64 startSampleInFile, int numSamples)
{
    if (sampleRate <= 0 || numSamples < 0 || numDestChannels < 0)
        return false;

    Destination destination;
    state->pointAt (destination, destChannels, numDestChannels, startOffsetInDestBuffer);
    return state->readForward (destination, startSampleInFile, numSamples);
}

InterleavedUMCReader::InterleavedUMCReader (juce::InputStream* stream) : UMCReader (stream, "UMC file") {}

bool InterleavedUMCReader::readInterleaved (juce::int16* destFrames, juce::int64 startSampleInFile, int numFrames)
{
    if (sampleRate <= 0 || destFrames == nullptr || numFrames < 0)
        return false;

    Destination destination;
    destination.interleaved = destFrames;
    destination.interleavedChannels = state->getChannels();
    return state->readForward (destination, startSampleInFile, numFrames);
}

SeekableUMCReader::SeekableUMCReader (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, "Seekable UMC file"), state (std::make_unique<UMCDecodingState>())
{
    if (! state->open (stream, *this))
        sampleRate = 0;
}

SeekableUMCReader::~SeekableUMCReader()
{
    state.reset();
}

bool SeekableUMCReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    if (sampleRate <= 0 || numSamples < 0 || numDestChannels < 0)
        return false;

    Destination destination;
    state->pointAt (destination, destChannels, numDestChannels, startOffsetInDestBuffer);
    return state->readSeekable (destination, startSampleInFile, numSamples);
}
} // namespace oip
