#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct mpg123_handle_struct;

namespace orva
{
/** An MP3 reader over libmpg123 that reads the file through a JUCE stream.

    Opening scans the whole stream once, so the length is exact (gapless: the encoder's
    delay and padding are not counted) and every read can seek to its exact sample;
    that is what lets the sparse reader ask for whole chunks anywhere in the file.
    Delivers 32-bit floats. One thread at a time (the chain above serialises reads);
    readers may be made and deleted on several threads.
*/
class Mpg123MP3Reader : public juce::AudioFormatReader
{
public:
    static const char* const formatName;

    /** Opens the stream, which the reader owns from now on. A stream libmpg123 cannot
        read leaves the sample rate at 0. */
    explicit Mpg123MP3Reader (juce::InputStream* stream);
    ~Mpg123MP3Reader() override;

    /** Always true: decoding failures become silence for the rest of the read. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Gives the stream back to the caller: the reader will not delete it. */
    juce::InputStream* releaseStream() noexcept;

    /** Live readers of the process (libmpg123 is initialised while there is one). */
    static int getNumLiveReaders();

    /** True for 0 and negative results other than MPG123_ERR. On failure the text and
        the library's error string are composed, for a debugger only: the opening goes
        on whatever the result. */
    static bool mpg123ErrorChecking (const char* text, int result, mpg123_handle_struct* handle);

private:
    bool readInto (float* const* dest, int numDest, juce::int64 start, int count);
    bool ensureDecodeBuffer (juce::int64 numValues);
    void readDecoderFormat();

    mpg123_handle_struct* handle = nullptr;
    juce::InputStream* stream = nullptr;
    short* decodeBuffer = nullptr;
    int decodeBufferCapacity = 0;
    float* channelPointers[9] {};

    // The decoder's own output layout. The public fields stay as opened: other
    // threads read them, and the stages above sized their buffers from them.
    int decoderChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (Mpg123MP3Reader)
};
} // namespace orva
