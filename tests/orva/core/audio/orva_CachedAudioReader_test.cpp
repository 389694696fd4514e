/*
 * Checks a reader that decodes its source piece by piece on a shared background thread, keeps the
 * sound as 16-bit samples and serves reads from that store. The tests hand over sources with
 * computable sample values, run the message loop until enough is loaded, and compare what is read
 * with the computed value after its 16-bit round trip. Sound that is not decoded yet reads as
 * silence and reports failure, while silence past the end of the track counts as success. The
 * loading thread outlives its readers for a while and is made again on demand.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_CachedAudioReader.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using chains::GatedPatternReader;
using chains::PatternReader;
using chains::patternSample;
using orva::CachedAudioReader;
using orva::SharedCachedAudioReaderLoadingThread;

constexpr int piece = CachedAudioReader::decodeGranularity;

/** What the cache gives back for a source sample: the stored 16-bit value / 32768. */
float cachedSample (juce::int64 i, int c)
{
    // Dividing a 16-bit value by a power of two is exact in a float, so the tests can compare with
    // exact equality.
    return (float) CachedAudioReader::floatToStoredSample (patternSample (i, c)) / 32768.0f;
}

/** Waits, running the message loop, until the reader has decoded at least `samples`. */
bool waitForLoaded (const CachedAudioReader& reader, juce::int64 samples, int timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (reader.getNumLoadedSamples() < samples)
    {
        // The clock is looked at only after the count was found short, so a reader that is already
        // complete succeeds whatever the timeout.
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

TEST (CachedAudioReader, StoredValuesSaturateAndScaleBySide)
{
    // Positive input is scaled by 32767 and cut towards zero, negative input by 32768: 0.5 gives
    // 16383.5 and is stored as 16383, while -0.5 gives exactly -16384. Reading back divides by
    // 32768 on both sides, so 1.0 returns slightly below 1 but -1.0 returns unchanged. Values
    // outside the range stop at the ends of a short, and NaN becomes 0.
    const struct
    {
        float in;
        short stored;
        float readBack;
    } cases[] = {
        { 1.5f, 32767, 32767.0f / 32768.0f },
        { -1.5f, -32768, -1.0f },
        { 0.5f, 16383, 16383.0f / 32768.0f },
        { -0.5f, -16384, -0.5f },
        { 1.0f, 32767, 32767.0f / 32768.0f },
        { -1.0f, -32768, -1.0f },
        { 0.0f, 0, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (CachedAudioReader::floatToStoredSample (c.in), c.stored) << c.in;
        EXPECT_EQ ((float) CachedAudioReader::floatToStoredSample (c.in) / 32768.0f, c.readBack) << c.in;
    }
}

TEST (CachedAudioReader, AThreeMinuteTrackIsDecodedIn122PiecesTheLastOf8144)
{
    const juce::int64 length = 180 * 44100;
    // The raw pointer is kept only to inspect the reads later; the test never deletes it and uses
    // it only while the reader exists.
    auto* source = new PatternReader (2, length);
    CachedAudioReader reader (source);

    EXPECT_EQ (reader.getFormatName(), "Cached");
    EXPECT_EQ (reader.lengthInSamples, length);
    EXPECT_EQ (reader.numChannels, 2u);
    EXPECT_TRUE (reader.usesFloatingPointData);

    ASSERT_TRUE (waitForLoaded (reader, length));
    EXPECT_EQ (reader.getLoadingProgress(), 1.0);

    const auto reads = source->getReads();
    ASSERT_EQ (reads.size(), 122u);
    for (size_t i = 0; i < reads.size(); ++i)
    {
        EXPECT_EQ (reads[i].start, (juce::int64) i * piece) << "decoded once, from the start, in order";
        // 180 s at 44100 Hz are 7938000 samples, which is 121 pieces of 65536 plus 8144.
        EXPECT_EQ (reads[i].numSamples, i + 1 < reads.size() ? piece : 8144);
    }

    bool ok = false;
    auto sound = chains::readRange (reader, 5000000, 1000, 2, &ok);
    EXPECT_TRUE (ok);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (sound.getSample (c, i), cachedSample (5000000 + i, c));

    // Ten samples of the track remain from here, so the other 90 of the 100 requested must be
    // zero.
    auto tail = chains::readRange (reader, length - 10, 100, 2, &ok);
    EXPECT_TRUE (ok) << "samples past the end of the track are not waited for";
    EXPECT_TRUE (chains::isSilent (tail, 0, 10, 90));

    auto beyond = chains::readRange (reader, length + 50, 100, 2, &ok);
    EXPECT_TRUE (ok) << "a fully decoded track reads past its end as silence, successfully";
    EXPECT_TRUE (chains::isSilent (beyond, 1, 0, 100));
}

TEST (CachedAudioReader, IsPlayableWhileItFillsAndWaitsForTheRest)
{
    auto* source = new GatedPatternReader (2, 300000, 0);
    CachedAudioReader reader (source);

    // Declared after the reader, so it is destroyed before it, also when an ASSERT leaves the test
    // early.
    const chains::GateOpener opener { source };

    source->allowedUpTo = 1; // the first piece only
    ASSERT_TRUE (waitForLoaded (reader, piece));
    // With the gate closed the count must stand at exactly one piece; the progress is then 65536 /
    // 300000, about 0.218.
    EXPECT_EQ (reader.getNumLoadedSamples(), piece);
    EXPECT_NEAR (reader.getLoadingProgress(), (double) piece / 300000.0, 1.0e-12);

    // Starts as true so that the false expected below has to come from the read itself.
    bool ok = true;
    auto straddling = chains::readRange (reader, 65500, 100, 2, &ok);
    EXPECT_FALSE (ok);
    // The piece ends at 65536, so 36 of the samples from 65500 on are there and the other 64 are
    // not. The decoded part is delivered even though the read as a whole reports failure.
    for (int i = 0; i < 36; ++i)
        ASSERT_EQ (straddling.getSample (0, i), cachedSample (65500 + i, 0));
    EXPECT_TRUE (chains::isSilent (straddling, 0, 36, 64));
    EXPECT_TRUE (chains::isSilent (straddling, 1, 36, 64));

    // The loaded count is an exclusive end: the sample at that index is the first one missing.
    auto atTheEdge = chains::readRange (reader, piece, 50, 2, &ok);
    EXPECT_FALSE (ok);
    EXPECT_TRUE (chains::isSilent (atTheEdge, 0, 0, 50));

    auto further = chains::readRange (reader, 200000, 50, 2, &ok);
    EXPECT_FALSE (ok);
    EXPECT_TRUE (chains::isSilent (further, 1, 0, 50));

    auto early = chains::readRange (reader, 1000, 200, 2, &ok);
    EXPECT_TRUE (ok) << "what is decoded plays";

    source->allowedUpTo = 300000;
    // The range ends at 65599, so two loaded pieces are enough; the test need not wait for the
    // whole source.
    ASSERT_TRUE (waitForLoaded (reader, 2 * piece));
    straddling = chains::readRange (reader, 65500, 100, 2, &ok);
    EXPECT_TRUE (ok) << "once the next piece is in, the same read succeeds";
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (straddling.getSample (1, i), cachedSample (65500 + i, 1));
}

TEST (CachedAudioReader, MonoSourceFillsOneCacheChannel)
{
    auto* source = new PatternReader (1, 70000);
    CachedAudioReader reader (source);
    ASSERT_TRUE (waitForLoaded (reader, 70000));

    juce::AudioBuffer<float> stereo (2, 300);
    ASSERT_TRUE (reader.read (&stereo, 0, 300, 69000, true, true));
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ (stereo.getSample (0, i), cachedSample (69000 + i, 0));
        ASSERT_EQ (stereo.getSample (1, i), stereo.getSample (0, i)) << "the framework copies the one channel";
    }
}

TEST (CachedAudioReader, APieceTheDecoderFailsOnIsSilence)
{
    // The second piece fails: the decode buffer still holds the first piece, which must
    // not be stored again in its place.
    auto* source = new PatternReader (2, 3 * piece);
    // Set before the reader is made, because decoding may begin as soon as the reader has its
    // source.
    source->failBetween (piece, 2 * piece);
    CachedAudioReader reader (source);
    // A failed piece still counts as loaded. Otherwise the count would stop after the first piece
    // and this wait would time out.
    ASSERT_TRUE (waitForLoaded (reader, 3 * piece));

    bool ok = false;
    auto failed = chains::readRange (reader, piece, piece, 2, &ok);
    EXPECT_TRUE (ok);
    EXPECT_TRUE (chains::isSilent (failed, 0, 0, piece));
    EXPECT_TRUE (chains::isSilent (failed, 1, 0, piece));

    // The failure must not end the decoding: the third piece holds its own sound at its own
    // position.
    auto after = chains::readRange (reader, 2 * piece, 10, 2);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ (after.getSample (0, i), cachedSample (2 * piece + i, 0));
}

TEST (CachedAudioReader, DeletingAReaderWhileItDecodesIsSafe)
{
    for (int i = 0; i < 5; ++i)
    {
        // 2000000 samples take 31 pieces, and the sleep of 0 to 4 ms moves the deletion to a
        // different moment of the decoding each time.
        auto reader = std::make_unique<CachedAudioReader> (new PatternReader (2, 2000000));
        juce::Thread::sleep (i);
        reader.reset();
    }

    // The thread stays for its end delay after the last reader has gone, so it must still be found
    // here, but with no deleted reader left in its list.
    auto* thread = SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating();
    ASSERT_NE (thread, nullptr);
    EXPECT_EQ (thread->getNumSources(), 0);
}

TEST (CachedAudioReader, TheLoadingThreadEndsFiveSecondsAfterItsLastReaderAndComesBack)
{
    {
        // The end timer cannot start before the reader exists, so a thread gone less than
        // five seconds after this is gone early; a late pump on a busy machine is not.
        const auto created = juce::Time::getMillisecondCounter();
        CachedAudioReader first (new PatternReader (2, 10000));
        ASSERT_TRUE (waitForLoaded (first, 10000));
        ASSERT_NE (SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating(), nullptr);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (4000);
        const bool stillThere = SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating() != nullptr;
        // The unsigned difference stays right even if the millisecond counter wraps between the
        // two readings.
        EXPECT_TRUE (stillThere || juce::Time::getMillisecondCounter() - created >= (juce::uint32) SharedCachedAudioReaderLoadingThread::endDelayMs)
            << "not before five seconds";

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // The message loop has to keep running here, since the thread's end depends on a timer;
        // merely sleeping would not let it fire.
        while (SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating() != nullptr
               && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating(), nullptr)
            << "gone five seconds after the last reader was complete, although that reader lives on";

        bool ok = false;
        chains::readRange (first, 100, 100, 2, &ok);
        EXPECT_TRUE (ok) << "a complete reader reads without the thread";
    }

    CachedAudioReader second (new PatternReader (2, 200000));
    // Asked for directly after construction, without running the message loop, so the constructor
    // itself must have brought the thread back.
    auto* thread = SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating();
    ASSERT_NE (thread, nullptr) << "the next cached track makes the thread again";
    EXPECT_TRUE (waitForLoaded (second, 200000));
    EXPECT_EQ (thread->getThreadName(), "AudioCacheReader");
}
} // namespace
