/*
 * Makes known signals, puts them into files and reads audio back for checking. Generated buffers
 * reach the disk through fixtures::writeWav or a JUCE writer, and the encode functions convert a
 * WAV with command-line tools. PatternReader needs no file: it computes the pattern on request,
 * and one mutex covers its read log and failing range, so a test can inspect or change them while
 * another thread reads.
 */
#include "support/ReaderChainFixtures.h"

namespace chains
{
juce::AudioBuffer<float> makePattern (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    // Sample 1 of channel 0 is (7 - 32768) / 32768 and sample 0 of channel 1 is (12345 - 32768) /
    // 32768, so swapped channels show as well as shifted positions.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, patternSample (i, c));

    return audio;
}

bool writePatternWav (const juce::File& file, int numChannels, int numSamples, double sampleRate)
{
    return fixtures::writeWav (file, makePattern (numChannels, numSamples), sampleRate, 16);
}

bool writeToneFile (const juce::File& file, int numChannels, int numSamples, double sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;

    // FileOutputStream opens an existing file at its end, so without this the new audio would be
    // appended to the old.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    const int quality = file.hasFileExtension (".ogg") ? 4 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 16, {}, quality));
    if (writer == nullptr)
        return false;

    // A created writer owns the stream, so the unique_ptr lets go only now; on the null return
    // above it still has to delete the stream itself. The writer's destructor completes the file
    // when this function returns.
    stream.release();
    const auto tone = fixtures::makeTone (numChannels, numSamples, sampleRate);
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}

bool encodeMp3 (const juce::File& wav, const juce::File& mp3, const juce::StringArray& extra)
{
    juce::StringArray command { "lame", "--quiet", "-b", "192" };
    command.addArray (extra);
    command.add (wav.getFullPathName());
    command.add (mp3.getFullPathName());
    return fixtures::runTool (command) == 0 && mp3.existsAsFile();
}

bool encodeOgg (const juce::File& wav, const juce::File& ogg)
{
    return fixtures::runTool ({ "oggenc", "-Q", "-q", "4", "-o", ogg.getFullPathName(), wav.getFullPathName() }) == 0
        && ogg.existsAsFile();
}

bool encodeFlac (const juce::File& wav, const juce::File& flac)
{
    return fixtures::runTool ({ "flac", "-s", "-f", "-o", flac.getFullPathName(), wav.getFullPathName() }) == 0
        && flac.existsAsFile();
}

bool encodeAac (const juce::File& wav, const juce::File& output)
{
    return fixtures::ffmpegConvert (wav, output, { "-c:a", "aac", "-b:a", "128k" });
}

juce::AudioBuffer<float> readRange (juce::AudioFormatReader& reader, juce::int64 start, int numSamples,
                                    int numChannels, bool* result)
{
    // A request for 0 samples still gives a buffer of length 1, so callers should count by
    // numSamples and not by the buffer's size.
    juce::AudioBuffer<float> buffer (numChannels, juce::jmax (1, numSamples));

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), untouched, buffer.getNumSamples());

    const bool ok = reader.read (buffer.getArrayOfWritePointers(), numChannels, start, numSamples);

    if (result != nullptr)
        *result = ok;

    return buffer;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int channel, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            return false;

    return true;
}

//==============================================================================
PatternReader::PatternReader (int channels, juce::int64 length, double rate)
    : juce::AudioFormatReader (nullptr, "Pattern")
{
    numChannels = (unsigned int) channels;
    lengthInSamples = length;
    sampleRate = rate;
    bitsPerSample = 32;
    usesFloatingPointData = true;
}

bool PatternReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                 juce::int64 startSampleInFile, int numSamples)
{
    juce::int64 from = -1, to = -1;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Logged before the failure test, so refused reads are counted too. The range is copied
        // out here so that the samples are generated without holding the lock.
        reads.push_back ({ startSampleInFile, numSamples });
        from = failFrom;
        to = failTo;
    }

    // The failing range is half-open: after failBetween (100, 200), a read of 50 from 50 ends at
    // 100 and is served, a read of 51 from there fails, and one starting at 200 is served. A
    // negative start of the range turns failing off.
    if (from >= 0 && startSampleInFile < to && startSampleInFile + numSamples > from)
        return false;

    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;

        auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto position = startSampleInFile + i;
            dest[i] = position < lengthInSamples ? patternSample (position, c) : 0.0f;
        }
    }

    return true;
}

void PatternReader::failBetween (juce::int64 from, juce::int64 to)
{
    const std::lock_guard<std::mutex> guard (mutex);
    failFrom = from;
    failTo = to;
}

std::vector<PatternReader::Read> PatternReader::getReads() const
{
    // The log is copied under the lock, so the caller can walk the result while reads go on.
    const std::lock_guard<std::mutex> guard (mutex);
    return reads;
}

int PatternReader::getNumReads() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return (int) reads.size();
}

void PatternReader::clearReads()
{
    const std::lock_guard<std::mutex> guard (mutex);
    reads.clear();
}
} // namespace chains
