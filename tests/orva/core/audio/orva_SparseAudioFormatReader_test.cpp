/*
 * Reads ranges through orva::SparseAudioFormatReader over a generated pattern track and checks
 * both the samples delivered and the chunk reads that reach the decoder below. Expected samples
 * come from patternSample, which depends on position and channel, so data from a wrong place shows
 * up. Taking the list of decoded chunks also empties the decoder's log, so each such check covers
 * the reads since the previous one, and reads and checks must stay in their order.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_SparseAudioFormatReader.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using chains::PatternReader;
using chains::patternSample;
using orva::SparseAudioFormatReader;

constexpr int chunk = SparseAudioFormatReader::chunkSize;

// Keeps a raw pointer to the source beside the reader, so a test can inspect or fail the decoder.
// Nothing here deletes the source. It must be declared before the reader, because members are
// initialised in declaration order and the reader is built from it.
struct Sparse
{
    explicit Sparse (int channels, juce::int64 length)
        : source (new PatternReader (channels, length)), reader (source, true)
    {
    }

    /** Chunk starts the decoder was asked for since the last call. */
    std::vector<juce::int64> decoded()
    {
        std::vector<juce::int64> starts;
        for (const auto& r : source->getReads())
        {
            // EXPECT is needed here: the ASSERT macros return without a value, which a function
            // returning a vector cannot do.
            EXPECT_EQ (r.numSamples, chunk) << "the decoder is asked for whole chunks only";
            starts.push_back (r.start);
        }
        source->clearReads();
        return starts;
    }

    PatternReader* source;
    SparseAudioFormatReader reader;
};

// Compares buffer samples from index `from` on with track samples from fileStart on. A failed
// ASSERT leaves this helper only, so the calling test carries on. A count of 0 compares nothing,
// which the wholly silent ranges rely on.
void expectPattern (const juce::AudioBuffer<float>& buffer, int from, int count, juce::int64 fileStart, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (buffer.getSample (c, from + i), patternSample (fileStart + i, c))
                << "channel " << c << " sample " << fileStart + i;
}

TEST (SparseAudioFormatReader, TakesTheSourcesPropertiesAndDeliversFloats)
{
    // The format is set before the reader is built on it: the 24 bits carry over, while integer
    // data is reported as floating point.
    auto* source = new PatternReader (2, 100000, 48000.0);
    source->usesFloatingPointData = false;
    source->bitsPerSample = 24;
    SparseAudioFormatReader reader (source, true);

    EXPECT_EQ (reader.sampleRate, 48000.0);
    EXPECT_EQ (reader.bitsPerSample, 24u);
    EXPECT_EQ (reader.lengthInSamples, 100000);
    EXPECT_EQ (reader.numChannels, 2u);
    EXPECT_TRUE (reader.usesFloatingPointData);
    EXPECT_EQ (reader.getSparseBuffer().getNumChunks(), 4) << "chunks at 0, 32768, 65536 and 98304";
}

TEST (SparseAudioFormatReader, DecodesAChunkOnceOnFirstUse)
{
    Sparse sparse (2, 100000);

    auto first = chains::readRange (sparse.reader, 0, 100, 2);
    expectPattern (first, 0, 100, 0, 2);
    EXPECT_EQ (sparse.decoded(), std::vector<juce::int64> ({ 0 }));

    auto second = chains::readRange (sparse.reader, 100, 100, 2);
    expectPattern (second, 0, 100, 100, 2);
    EXPECT_TRUE (sparse.decoded().empty()) << "samples 100 to 199 come from the chunk already held";
}

TEST (SparseAudioFormatReader, EdgesOfTheTrackReadAsZeros)
{
    // The first row ends at 98000 + 2500 = 100500, 500 past the end. It starts below 98304, so two
    // chunks are needed. The row at 32760 takes 8 samples from each side of the boundary at 32768.
    const struct
    {
        juce::int64 start;
        int count;
        int leadingZeros;
        int trailingZeros;
        std::vector<juce::int64> chunks;
    } cases[] = {
        { 98000, 2500, 0, 500, { 65536, 98304 } }, // crosses into the short last chunk, then past the end
        { -100, 200, 100, 0, { 0 } },
        { -300, 200, 200, 0, {} },
        { 100000, 300, 0, 300, {} },
        { 250000, 10, 0, 10, {} },
        { 32760, 16, 0, 0, { 0, 32768 } },
    };

    for (const auto& c : cases)
    {
        // A new reader for each row, so that no chunk held from an earlier row hides a decode.
        Sparse sparse (2, 100000);
        bool ok = false;
        auto buffer = chains::readRange (sparse.reader, c.start, c.count, 2, &ok);

        EXPECT_TRUE (ok) << c.start;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE (chains::isSilent (buffer, ch, 0, c.leadingZeros)) << c.start;
            EXPECT_TRUE (chains::isSilent (buffer, ch, c.count - c.trailingZeros, c.trailingZeros)) << c.start;
        }
        // For the first row 2500 - 0 - 500 = 2000 samples, 98000 to 99999, must match the track.
        const int inside = c.count - c.leadingZeros - c.trailingZeros;
        expectPattern (buffer, c.leadingZeros, inside, c.start + c.leadingZeros, 2);
        EXPECT_EQ (sparse.decoded(), c.chunks) << c.start;
    }
}

TEST (SparseAudioFormatReader, KeepsTheSixtyFourMostRecentlyUsedChunks)
{
    Sparse sparse (1, (juce::int64) chunk * 70);

    // One sample is enough to load a whole chunk.
    for (int i = 0; i < 64; ++i)
        chains::readRange (sparse.reader, (juce::int64) i * chunk + 5, 1, 1);
    EXPECT_EQ (sparse.decoded().size(), 64u);
    EXPECT_EQ (sparse.reader.getSparseBuffer().getNumLoadedChunks(), 64);

    chains::readRange (sparse.reader, 10, 1, 1); // chunk 0 is now the most recent; chunk 1 the oldest
    EXPECT_TRUE (sparse.decoded().empty());

    auto sixtyFifth = chains::readRange (sparse.reader, (juce::int64) 64 * chunk, 3, 1);
    expectPattern (sixtyFifth, 0, 3, (juce::int64) 64 * chunk, 1);
    EXPECT_EQ (sparse.decoded(), std::vector<juce::int64> ({ (juce::int64) 64 * chunk }));
    EXPECT_EQ (sparse.reader.getSparseBuffer().getNumLoadedChunks(), 64);
    EXPECT_FALSE (sparse.reader.getSparseBuffer().isLoaded (1)) << "the chunk used longest ago gave its buffer";
    EXPECT_TRUE (sparse.reader.getSparseBuffer().isLoaded (0));

    // Loading chunk 1 again needs a buffer too, and the oldest is now chunk 2. Chunk 0 was used
    // more recently, so the last read of this test finds it still held.
    auto evicted = chains::readRange (sparse.reader, chunk + 7, 2, 1);
    expectPattern (evicted, 0, 2, chunk + 7, 1);
    EXPECT_EQ (sparse.decoded(), std::vector<juce::int64> ({ (juce::int64) chunk })) << "read again, decoded again";

    chains::readRange (sparse.reader, 0, 1, 1);
    EXPECT_TRUE (sparse.decoded().empty());
}

TEST (SparseAudioFormatReader, MonoFillsTheFirstDestinationOnlyAndTheBufferReadCopiesIt)
{
    Sparse sparse (1, 50000);

    // Both destinations start with a marker value, so a write to the second one would show.
    std::vector<float> left (100, chains::untouched), right (100, chains::untouched);
    float* list[] = { left.data(), right.data(), nullptr };
    EXPECT_TRUE (sparse.reader.read (list, 1000, 100));
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (left[(size_t) i], patternSample (1000 + i, 0));
        ASSERT_EQ (right[(size_t) i], chains::untouched);
    }

    juce::AudioBuffer<float> stereo (2, 100);
    ASSERT_TRUE (sparse.reader.read (&stereo, 0, 100, 1000, true, true));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (stereo.getSample (1, i), patternSample (1000 + i, 0));
}

TEST (SparseAudioFormatReader, AChunkTheDecoderFailsOnIsSilenceNotAnEarlierChunk)
{
    Sparse sparse (2, (juce::int64) chunk * 70);

    for (int i = 0; i < 64; ++i)
        chains::readRange (sparse.reader, (juce::int64) i * chunk, 1, 2);
    sparse.decoded();

    // Chunk 64 takes the buffer of chunk 0, full of chunk 0's samples, and its decode fails.
    sparse.source->failBetween ((juce::int64) 64 * chunk, (juce::int64) 65 * chunk);
    bool ok = false;
    auto failed = chains::readRange (sparse.reader, (juce::int64) 64 * chunk + 100, 1000, 2, &ok);

    EXPECT_TRUE (ok) << "the sparse reader always succeeds";
    EXPECT_TRUE (chains::isSilent (failed, 0, 0, 1000));
    EXPECT_TRUE (chains::isSilent (failed, 1, 0, 1000));

    // Lifts the failure, to show that the next chunk decodes normally after a failed one.
    sparse.source->failBetween (-1, -1);
    auto neighbour = chains::readRange (sparse.reader, (juce::int64) 65 * chunk, 10, 2);
    expectPattern (neighbour, 0, 10, (juce::int64) 65 * chunk, 2);
}
} // namespace
