#pragma once

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/EncodedAudioFixtures.h"

/** Fixtures of the reader-chain tests: a position-coded signal that tells every sample
    apart, files of it made by JUCE's writers and the command-line encoders, and a
    generated source reader that counts what it is asked for. */
namespace chains
{
/** The 16-bit value of sample i of channel c: a different value for each of 65536
    consecutive positions, so a read from the wrong place shows. */
inline int patternValue (juce::int64 i, int c)
{
    return (int) ((i * 7 + c * 12345) % 65536) - 32768;
}

/** The same as a float, exact in 16-bit files and in the in-memory cache. */
inline float patternSample (juce::int64 i, int c)
{
    return (float) patternValue (i, c) / 32768.0f;
}

juce::AudioBuffer<float> makePattern (int numChannels, int numSamples);

/** A 16-bit WAV file of the position-coded signal. */
bool writePatternWav (const juce::File& file, int numChannels, int numSamples, double sampleRate = 44100.0);

/** A 16-bit file of a tone (440 Hz per channel step, half scale) in any writable
    JUCE format chosen by the extension (".wav", ".aiff", ".flac", ".ogg"). */
bool writeToneFile (const juce::File& file, int numChannels, int numSamples, double sampleRate = 44100.0);

/** Command-line encodings of a WAV file; false when the tool failed. */
bool encodeMp3 (const juce::File& wav, const juce::File& mp3, const juce::StringArray& extra = {});
bool encodeOgg (const juce::File& wav, const juce::File& ogg);
bool encodeFlac (const juce::File& wav, const juce::File& flac);
bool encodeAac (const juce::File& wav, const juce::File& output);

/** Reads numSamples at start from a reader into a fresh buffer of numChannels channels,
    prefilled with a marker value so that untouched samples show. */
juce::AudioBuffer<float> readRange (juce::AudioFormatReader& reader, juce::int64 start, int numSamples,
                                    int numChannels, bool* result = nullptr);

/** The marker readRange prefills with. */
constexpr float untouched = 12345.0f;

/** True when channel c of buffer from index `from` holds `count` zeros. */
bool isSilent (const juce::AudioBuffer<float>& buffer, int channel, int from, int count);

/** A generated source: the position-coded signal, in floats, with a log of every read
    it serves. Reads overlapping the failing range leave the destination untouched and
    answer false, as a decoder that gives up does. */
class PatternReader : public juce::AudioFormatReader
{
public:
    PatternReader (int numChannels, juce::int64 length, double sampleRate = 44100.0);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    void failBetween (juce::int64 from, juce::int64 to);

    struct Read
    {
        juce::int64 start;
        int numSamples;
    };

    std::vector<Read> getReads() const;
    int getNumReads() const;
    void clearReads();

private:
    mutable std::mutex mutex;
    std::vector<Read> reads;
    juce::int64 failFrom = -1;
    juce::int64 failTo = -1;
};

/** A PatternReader that holds back every read starting at or after allowedUpTo until
    the gate is moved past it, so a chain can be seen part way through. */
struct GatedPatternReader : PatternReader
{
    static constexpr juce::int64 open = std::numeric_limits<juce::int64>::max();

    GatedPatternReader (int numChannels, juce::int64 length, juce::int64 initialGate)
        : PatternReader (numChannels, length), allowedUpTo (initialGate)
    {
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int n) override
    {
        while (start >= allowedUpTo.load())
            juce::Thread::sleep (1);
        return PatternReader::readSamples (dest, numDest, offset, start, n);
    }

    std::atomic<juce::int64> allowedUpTo;
};

/** Opens the gate when it goes, whatever the test's outcome, so that a chain is never
    deleted with a read held back: declared after the chain, it goes first. */
struct GateOpener
{
    ~GateOpener() { gated->allowedUpTo = GatedPatternReader::open; }
    GatedPatternReader* gated;
};
} // namespace chains
