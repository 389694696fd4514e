/*
 * Decodes MP3 through libmpg123, which pulls its bytes from a JUCE stream by way of two callbacks.
 * The constructor configures the decoder, scans the stream and rewinds it; a sample rate of 0
 * afterwards marks a failed opening. Reads then seek to the exact frame, decode 16-bit integers
 * into a reusable buffer, convert them to float, and fill with silence whatever could not be
 * decoded. The count of live readers is shared by the process and guarded by one lock, because the
 * first reader initialises the library and the last one shuts it down.
 */
#include "orva/core/audio/orva_Mpg123MP3Reader.h"

#include <limits>

#include <mpg123.h>

#include "signal/oip_AlignedMemory.h"
#include "signal/oip_VectorFunctions.h"

namespace orva
{
namespace
{
// libmpg123's process-wide set-up lives while a reader does; readers are made on the
// message thread and on the background task thread.
juce::CriticalSection& getLibraryLock()
{
    // A function-local static is constructed on first use, and C++ makes that construction
    // thread-safe.
    static juce::CriticalSection lock;
    return lock;
}

// Touch only while holding getLibraryLock().
int numLiveReaders = 0;

mpg123_ssize_t readCallback (void* streamHandle, void* buffer, size_t numBytes)
{
    auto* stream = static_cast<juce::InputStream*> (streamHandle);
    // The JUCE stream counts bytes in an int, so a larger request is capped; the library accepts a
    // short read.
    const auto wanted = (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max());
    return (mpg123_ssize_t) stream->read (buffer, wanted);
}

// Follows the lseek contract: the new absolute position, or -1 on failure. With a total of 1000
// bytes, an offset of -128 from SEEK_END gives 872.
off_t seekCallback (void* streamHandle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (streamHandle);
    juce::int64 target = 0;

    switch (whence)
    {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = stream->getPosition() + offset; break;
        case SEEK_END:
        {
            const auto total = stream->getTotalLength();
            // A stream of unknown length cannot be positioned from its end.
            if (total < 0)
                return -1;
            target = total + offset;
            break;
        }
        default: return -1;
    }

    if (target < 0 || ! stream->setPosition (target))
        return -1;

    return (off_t) stream->getPosition();
}

// Results after which the current read gets nothing more. MPG123_NEW_FORMAT is deliberately
// absent: decoding continues after it with the new layout.
bool endsTheRead (int result) noexcept
{
    return result == MPG123_ERR || result == MPG123_DONE || result == MPG123_OUT_OF_SYNC
        || result == MPG123_RESYNC_FAIL;
}
} // namespace

const char* const Mpg123MP3Reader::formatName = "MP3 file (mpg123)";

bool Mpg123MP3Reader::mpg123ErrorChecking (const char* text, int result, mpg123_handle* decoder)
{
    // The library's other negative codes, such as MPG123_DONE and MPG123_NEW_FORMAT, are messages
    // rather than errors; its positive codes are errors.
    if (result == 0 || (result < 0 && result != MPG123_ERR))
        return true;

    const auto composed = juce::String (text) + juce::String (mpg123_strerror (decoder));
    juce::ignoreUnused (composed);
    return false;
}

int Mpg123MP3Reader::getNumLiveReaders()
{
    const juce::ScopedLock sl (getLibraryLock());
    return numLiveReaders;
}

Mpg123MP3Reader::Mpg123MP3Reader (juce::InputStream* sourceStream)
    : juce::AudioFormatReader (sourceStream, formatName),
      stream (sourceStream)
{
    bitsPerSample = 16;
    // Tells JUCE that the int buffers handed to readSamples really hold floats.
    usesFloatingPointData = true;
    sampleRate = 0;
    numChannels = 0;
    lengthInSamples = 0;

    {
        // Counted before anything can fail, so the destructor's decrement balances it even after
        // the early return below.
        const juce::ScopedLock sl (getLibraryLock());
        if (numLiveReaders++ == 0)
            mpg123ErrorChecking ("Mpg123 library initialisation: ", mpg123_init(), nullptr);
    }

    int error = MPG123_OK;
    handle = mpg123_new (nullptr, &error);
    mpg123ErrorChecking ("Mpg123 handle creation: ", error, handle);

    if (handle == nullptr || stream == nullptr)
        return;

    // The callbacks must be in place before the handle is opened. No clean-up callback is given,
    // since the stream belongs to the reader and not to the library.
    mpg123ErrorChecking ("Mpg123 callbacks replacement: ",
                         mpg123_replace_reader_handle (handle, readCallback, seekCallback, nullptr), handle);

    // Gapless decoding stays on, so the length and every position leave out the encoder's
    // delay and padding, as other decoders of the same file do.
    mpg123ErrorChecking ("Mpg123 parameter setting: ", mpg123_param (handle, MPG123_VERBOSE, 2, 0.0), handle);
    mpg123ErrorChecking ("Mpg123 parameter setting: ",
                         mpg123_param (handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0), handle);
    mpg123ErrorChecking ("Mpg123 parameter setting: ", mpg123_param (handle, MPG123_RESYNC_LIMIT, 8192, 0.0), handle);

    // Every rate and channel layout, always as 16-bit integers: the decode buffer's type.
    mpg123_format_none (handle);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // The pointer passed here comes back as streamHandle in both callbacks.
    mpg123ErrorChecking ("Mpg123 decoder opening: ", mpg123_open_handle (handle, stream), handle);
    mpg123ErrorChecking ("Mpg123 stream scan: ", mpg123_scan (handle), handle);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123ErrorChecking ("Mpg123 stream info retrieving: ", mpg123_getformat (handle, &rate, &channels, &encoding), handle))
    {
        sampleRate = (double) rate;
        numChannels = (unsigned int) juce::jmax (0, channels);
        decoderChannels = juce::jmax (0, channels);
    }

    const auto length = mpg123_length (handle);
    lengthInSamples = length == MPG123_ERR ? -1 : (juce::int64) length;

    // Rewinding also proves that the stream can seek; if it does not land on 0, the rate is reset
    // so that the opening counts as failed.
    const auto position = mpg123_seek (handle, 0, SEEK_SET);
    if (position == MPG123_ERR || position > 0)
    {
        mpg123ErrorChecking ("Mpg123 stream seeking :", (int) position, handle);
        sampleRate = 0;
    }
}

Mpg123MP3Reader::~Mpg123MP3Reader()
{
    // The decoder goes while its stream still exists: the base class deletes the stream only after
    // this body, unless it was released.
    if (handle != nullptr)
    {
        mpg123_close (handle);
        mpg123_delete (handle);
    }

    oip::alignedFree (decodeBuffer);

    const juce::ScopedLock sl (getLibraryLock());
    if (--numLiveReaders == 0)
        mpg123_exit();
}

juce::InputStream* Mpg123MP3Reader::releaseStream() noexcept
{
    auto* released = input;
    // A null input is what stops the base destructor from deleting the stream. The decoder still
    // refers to it, so do not read after releasing.
    input = nullptr;
    return released;
}

void Mpg123MP3Reader::readDecoderFormat()
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;

    // If the query fails, the previous channel count stays in force.
    if (mpg123_getformat (handle, &rate, &channels, &encoding) == MPG123_OK && channels > 0)
        decoderChannels = channels;
}

// Grows the buffer without keeping its contents. After a failure the capacity is 0, so a later
// call tries again.
bool Mpg123MP3Reader::ensureDecodeBuffer (juce::int64 numValues)
{
    if (numValues <= decodeBufferCapacity)
        return true;

    oip::alignedFree (decodeBuffer);
    decodeBuffer = nullptr;
    decodeBufferCapacity = 0;

    if (numValues > std::numeric_limits<int>::max())
        return false;

    decodeBuffer = oip::alignedMalloc<short> ((int) numValues);
    if (decodeBuffer == nullptr)
        return false;

    decodeBufferCapacity = (int) numValues;
    return true;
}

bool Mpg123MP3Reader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    float* dest[8] {};
    const int numDest = juce::jmin (numDestChannels, 8);

    // The offset is added only to real channels; added to a null one it would hide that the
    // channel is absent.
    for (int c = 0; c < numDest; ++c)
        if (destChannels[c] != nullptr)
            dest[c] = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;

    return readInto (dest, numDest, startSampleInFile, numSamples);
}

bool Mpg123MP3Reader::readInto (float* const* dest, int numDest, juce::int64 start, int count)
{
    if (count <= 0)
        return true;

    int lead = 0;
    int wanted = count;
    juce::int64 position = start;

    // Samples before the file's start become leading silence: start -100 with count 512 gives lead
    // 100, wanted 412 and position 0.
    if (start < 0)
    {
        lead = (int) juce::jmin ((juce::int64) count, -start);
        wanted = count - lead;
        position = 0;
    }

    // Trims the request at the end of the file: with a length of 300, position 0 and wanted 412,
    // the overshoot is 112 and 300 frames remain.
    const auto overshoot = position + wanted - lengthInSamples;
    if (overshoot > 0)
        wanted = (int) juce::jmax ((juce::int64) 0, (juce::int64) wanted - overshoot);

    int done = 0;
    int idleTurns = 0;

    while (done < wanted && handle != nullptr && decoderChannels > 0)
    {
        // The conversion takes a null-terminated list: a null entry ends it.
        int numPointers = 0;
        while (numPointers < numDest && dest[numPointers] != nullptr)
        {
            channelPointers[numPointers] = dest[numPointers] + lead + done;
            ++numPointers;
        }
        // At most 8 destinations are used, so the ninth entry always has room for the terminator.
        channelPointers[numPointers] = nullptr;

        const auto channels = decoderChannels;
        const auto bytes = (size_t) (wanted - done) * (size_t) channels * 2;

        // Sized for the whole request rather than the remainder, so later turns reuse the buffer
        // unless the channel count grows.
        if (numPointers == 0 || ! ensureDecodeBuffer ((juce::int64) wanted * channels))
            break;

        // Seeking on every turn ties the output to the requested frame, wherever the previous read
        // or turn left the decoder.
        const auto target = position + done;
        const auto reached = mpg123_seek (handle, (off_t) target, SEEK_SET);
        if (reached < 0 || (juce::int64) reached != target)
        {
            mpg123ErrorChecking ("Mpg123 stream seeking :", reached < 0 ? (int) reached : MPG123_ERR, handle);
            break;
        }

        size_t got = 0;
        const int result = mpg123_read (handle, reinterpret_cast<unsigned char*> (decodeBuffer), bytes, &got);

        if (endsTheRead (result))
        {
            mpg123ErrorChecking ("Mpg123 stream decoding :", result, handle);
            // Zeroes what was not delivered and counts it as decoded, so done reaches wanted and
            // the loop ends.
            std::memset (reinterpret_cast<unsigned char*> (decodeBuffer) + got, 0, bytes - juce::jmin (got, bytes));
            got = bytes;
        }
        else if (result != MPG123_OK)
        {
            mpg123ErrorChecking ("Mpg123 stream decoding :", result, handle);
        }

        // Uses the channel count the bytes were requested with; a new layout is picked up only
        // afterwards, for the next turn.
        const int frames = (int) (got / ((size_t) channels * 2));
        done += frames;

        if (result == MPG123_NEW_FORMAT)
            readDecoderFormat();

        if (frames > 0)
        {
            oip::interleaved16sToDeinterleaved32f (decodeBuffer, channelPointers, frames, channels);
            // Only consecutive empty turns count towards giving up; a format change may use one
            // without ending the read.
            idleTurns = 0;
        }
        else if (++idleTurns > 2)
        {
            // A damaged stream can answer without delivering anything; the rest of the
            // read is silence rather than an endless loop.
            break;
        }
    }

    // Every requested sample is written, even after a failure. With lead 100, done 300 and count
    // 512, the first 100 and the last 112 samples are cleared.
    for (int c = 0; c < numDest; ++c)
    {
        if (dest[c] == nullptr)
            continue;

        if (lead > 0)
            juce::FloatVectorOperations::clear (dest[c], lead);

        if (lead + done < count)
            juce::FloatVectorOperations::clear (dest[c] + lead + done, count - lead - done);
    }

    return true;
}
} // namespace orva
