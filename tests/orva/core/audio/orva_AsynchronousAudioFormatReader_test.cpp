/*
 * Checks asynchronous requests against sources whose sample at each position is known, so a wrong
 * offset or position shows up as a wrong value. One shared worker thread reads a request in pieces
 * of at most readGranularity samples, and the pieces and the closing call reach a
 * RecordingCallback on the message thread. The tests run on that thread themselves, so nothing
 * arrives until runUntil or runLoop dispatches messages. The buffer pool is shared between
 * readers, so leak checks compare its counts before and after instead of using fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <new>

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/orva_CachedAudioReader.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using chains::GatedPatternReader;
using chains::PatternReader;
using chains::patternSample;
using orva::AsynchronousAudioFormatReader;
using orva::SharedAsynchronousAudioFormatReaderThread;

// Upper limit for one piece. One test below spells its sizes and offsets out as multiples of
// 32768, so a change of the granularity has to be followed there.
constexpr int granularity = AsynchronousAudioFormatReader::readGranularity;

/** Records every piece and end, checking each piece's samples against the source. */
struct RecordingCallback : orva::AsynchronousReadCallback
{
    struct Piece
    {
        int startInBuffer, offsetInRequest, numSamples;
        juce::int64 requestStart;
        int requestLength;
    };

    // Works out from the request alone what each sample should be, so a piece is checked without
    // reference to earlier ones. A failed ASSERT returns from here before the piece is recorded,
    // so the piece count comes out short as well.
    void handlePartialRead (juce::AudioSampleBuffer* buffer, int startInBuffer, int offsetInRequest, int numSamples,
                            juce::int64 requestStart, int requestLength) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ASSERT_NE (buffer, nullptr);
        EXPECT_EQ (buffer->getNumChannels(), 2);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                // Absolute track position: in a request from 5, the piece at offset 32768 begins
                // at 5 + 32768 = 32773.
                const auto position = requestStart + offsetInRequest + i;
                // A mono source is expected in both channels of the buffer, so channel 1 is then
                // compared with source channel 0.
                const int channel = sourceChannels == 1 ? 0 : c;
                // Positions before the track or past its end must arrive as zeros, not as whatever
                // a reused buffer held.
                float expected = position >= 0 && position < sourceLength ? patternSample (position, channel) : 0.0f;
                // The cache stores samples in a coarser form. Sending the expected value through
                // the same conversion keeps the exact comparison below valid.
                if (throughCache)
                    expected = (float) orva::CachedAudioReader::floatToStoredSample (expected) / 32768.0f;
                ASSERT_EQ (buffer->getSample (c, startInBuffer + i), expected) << position;
            }

        // Recorded before the hook runs, so a hook that cancels the request still leaves this
        // piece in the count.
        pieces.push_back ({ startInBuffer, offsetInRequest, numSamples, requestStart, requestLength });
        if (onPiece)
            onPiece();
    }

    void finishRead (juce::int64 requestStart, int requestLength) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        finished.push_back ({ requestStart, requestLength });
    }

    // Has to be set before a request is made: at 0, each position counts as outside the track and
    // silence is expected.
    juce::int64 sourceLength = 0;
    int sourceChannels = 2;
    bool throughCache = false;
    std::vector<Piece> pieces;
    std::vector<std::pair<juce::int64, int>> finished;
    std::function<void()> onPiece;
};

// Dispatches messages in slices of 5 ms until the condition holds. The condition is tested first,
// so one that already holds returns without delivering anything; false means the time ran out.
bool runUntil (std::function<bool()> condition, int timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Dispatches for a fixed time, for checks that something does not arrive, where there is no
// condition to wait for.
void runLoop (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

orva::SharedAudioSampleBufferPool& pool() { return SharedAsynchronousAudioFormatReaderThread::getInstance()->getPool(); }

TEST (AsynchronousAudioFormatReader, OneNamedWorkerServesEveryReader)
{
    AsynchronousAudioFormatReader a (new PatternReader (2, 1000));
    AsynchronousAudioFormatReader b (new PatternReader (1, 1000));

    auto* worker = SharedAsynchronousAudioFormatReaderThread::getInstance();
    ASSERT_NE (worker, nullptr);
    EXPECT_EQ (worker, SharedAsynchronousAudioFormatReaderThread::getInstanceWithoutCreating());
    EXPECT_EQ (worker->getThreadName(), "AsynchronousAudioReader");
    EXPECT_TRUE (worker->isThreadRunning());
    // A lower bound, because the pool is shared and earlier requests may have enlarged it.
    EXPECT_GE (pool().getNumObjects(), SharedAsynchronousAudioFormatReaderThread::numPreparedBuffers);
    EXPECT_NE (a.getSerial(), b.getSerial());
    EXPECT_EQ (a.numChannels, 2u);
    EXPECT_EQ (b.numChannels, 1u);
    EXPECT_EQ (a.lengthInSamples, 1000);
}

TEST (AsynchronousAudioFormatReader, SynchronousReadsPassStraightThrough)
{
    // The reader takes over the source. The raw pointer is kept to steer the source and is valid
    // only while the reader lives.
    auto* source = new PatternReader (2, 5000);
    AsynchronousAudioFormatReader reader (source);

    bool ok = false;
    auto buffer = chains::readRange (reader, 1234, 500, 2, &ok);
    EXPECT_TRUE (ok);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (buffer.getSample (1, i), patternSample (1234 + i, 1));

    // The samples 0 to 4 read next lie inside the failing range, so the read has to report false.
    source->failBetween (0, 10);
    chains::readRange (reader, 0, 5, 2, &ok);
    EXPECT_FALSE (ok) << "the result of the stage below is passed on";
}

TEST (AsynchronousAudioFormatReader, ARequestArrivesInPiecesThenTheEnd)
{
    AsynchronousAudioFormatReader reader (new PatternReader (2, 200000));
    RecordingCallback callback;
    callback.sourceLength = 200000;

    reader.asyncRead (&callback, 0, 100000);
    EXPECT_TRUE (callback.pieces.empty()) << "nothing is delivered from inside the request";
    ASSERT_TRUE (runUntil ([&] { return ! callback.finished.empty(); }));

    ASSERT_EQ (callback.pieces.size(), 4u);
    // 100000 samples make three full pieces, 3 x 32768 = 98304, and a rest of 1696.
    const int sizes[] = { 32768, 32768, 32768, 1696 };
    const int offsets[] = { 0, 32768, 65536, 98304 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (callback.pieces[i].numSamples, sizes[i]);
        EXPECT_EQ (callback.pieces[i].offsetInRequest, offsets[i]);
        EXPECT_EQ (callback.pieces[i].startInBuffer, 0);
        EXPECT_EQ (callback.pieces[i].requestStart, 0);
        EXPECT_EQ (callback.pieces[i].requestLength, 100000);
    }
    EXPECT_EQ (callback.finished, (std::vector<std::pair<juce::int64, int>> { { 0, 100000 } }));
    EXPECT_EQ (reader.getNumRequests(), 0);
}

TEST (AsynchronousAudioFormatReader, RequestsAtTheEdgesOfTheTrackAndOfLengthZero)
{
    // A request of length 0 still gives one empty piece and an end. The next three reach before
    // the track, past its end and wholly beyond it, and keep their full length with zeros outside.
    // The last is 32768 + 7232 samples, hence two pieces.
    const struct
    {
        juce::int64 start;
        int length;
        size_t pieces;
    } cases[] = { { 0, 0, 1 }, { -500, 1000, 1 }, { 9000, 3000, 1 }, { 50000, 10, 1 }, { 5, 40000, 2 } };

    for (const auto& c : cases)
    {
        AsynchronousAudioFormatReader reader (new PatternReader (1, 10000));
        RecordingCallback callback;
        callback.sourceLength = 10000;
        callback.sourceChannels = 1;

        reader.asyncRead (&callback, c.start, c.length);
        ASSERT_TRUE (runUntil ([&] { return ! callback.finished.empty(); })) << c.start;
        EXPECT_EQ (callback.pieces.size(), c.pieces) << c.start;
        EXPECT_EQ (callback.pieces.front().numSamples, juce::jmin (c.length, granularity)) << c.start;
        EXPECT_EQ (callback.finished.front(), std::make_pair (c.start, c.length));
    }
}

TEST (AsynchronousAudioFormatReader, CancellingStopsPiecesAndTheEndAndGivesBuffersBack)
{
    auto* source = new GatedPatternReader (2, 500000, GatedPatternReader::open);
    AsynchronousAudioFormatReader reader (source);
    RecordingCallback callback;
    callback.sourceLength = 500000;

    // Declared after the reader, so it is destroyed first, also when an ASSERT returns early, and
    // the source it points to still exists then.
    const chains::GateOpener opener { source };

    // Compared at the end: the request must manage with the buffers the pool already has and
    // return the one it used.
    const int buffersBefore = pool().getNumObjects();
    source->allowedUpTo = granularity; // the first piece only
    reader.asyncRead (&callback, 0, 400000);
    ASSERT_TRUE (runUntil ([&] { return callback.pieces.size() == 1; }));

    // Let the second piece be read, then cancel before it can be delivered.
    source->clearReads();
    // Moves the gate by exactly one piece, so the worker can read the second but not the third.
    source->allowedUpTo = 2 * granularity;
    // Pieces are delivered on the message thread: waiting without dispatching messages
    // keeps the second piece undelivered until the cancel.
    for (int i = 0; i < 5000 && source->getNumReads() < 1; ++i)
        juce::Thread::sleep (1);
    ASSERT_EQ (source->getNumReads(), 1);
    juce::Thread::sleep (2);
    // Called on the thread that would deliver the piece, with no dispatch since the read, so no
    // delivery can slip in before the cancel.
    reader.cancelReads (&callback);

    // The worker may still be reading the second piece; once the request is gone from the
    // queue, nothing more can reach the callback.
    EXPECT_TRUE (runUntil ([&] { return reader.getNumRequests() == 0 && pool().getNumFreeObjects() == pool().getNumObjects(); }))
        << "the cancelled request leaves the queue and gives its buffer back";
    EXPECT_EQ (callback.pieces.size(), 1u) << "the piece already read is dropped";
    EXPECT_TRUE (callback.finished.empty());
    EXPECT_EQ (reader.getNumRequests(), 0);
    EXPECT_EQ (pool().getNumObjects(), buffersBefore);
    EXPECT_EQ (pool().getNumFreeObjects(), pool().getNumObjects());
}

TEST (AsynchronousAudioFormatReader, ACallbackThatCancelsItselfHearsNothingMore)
{
    AsynchronousAudioFormatReader reader (new PatternReader (2, 200000));
    RecordingCallback callback;
    callback.sourceLength = 200000;
    // Runs inside handlePartialRead, so the cancel comes in the middle of a delivery. Without it,
    // 100000 samples would bring four pieces and an end.
    callback.onPiece = [&] { reader.cancelReads (&callback); };

    RecordingCallback other;
    other.sourceLength = 200000;

    reader.asyncRead (&callback, 0, 100000);
    reader.asyncRead (&other, 1000, 40000);
    ASSERT_TRUE (runUntil ([&] { return ! other.finished.empty(); }));
    // Gives a stray piece or end for the cancelled request time to show up before the counts are
    // checked.
    runLoop (100);

    EXPECT_EQ (callback.pieces.size(), 1u);
    EXPECT_TRUE (callback.finished.empty());
    EXPECT_EQ (other.pieces.size(), 2u) << "another receiver's request goes on";
}

TEST (AsynchronousAudioFormatReader, TwoReadersReceiveTheirPiecesAlternately)
{
    AsynchronousAudioFormatReader a (new PatternReader (2, 400000));
    AsynchronousAudioFormatReader b (new PatternReader (2, 400000));
    RecordingCallback first, second;
    first.sourceLength = second.sourceLength = 400000;

    std::vector<int> order;
    first.onPiece = [&] { order.push_back (1); };
    second.onPiece = [&] { order.push_back (2); };

    a.asyncRead (&first, 0, 10 * granularity);
    b.asyncRead (&second, 0, 10 * granularity);
    ASSERT_TRUE (runUntil ([&] { return ! first.finished.empty() && ! second.finished.empty(); }));

    // Judged while both requests are queued: from the second reader's first piece (the
    // first may get pieces before the second asks) to the first reader's last.
    const auto from = std::find (order.begin(), order.end(), 2);
    // The base of the reverse iterator points just past the last 1, so it serves directly as the
    // end of the range.
    const auto to = std::find (order.rbegin(), order.rend(), 1).base();
    int lead = 0, widest = 0;
    // The lead goes up for a piece of the first reader and down for one of the second. The order 2
    // 1 2 1 gives -1, 0, -1, 0 and a widest lead of 1; two pieces in a row from one reader can
    // raise it to 2.
    for (auto it = from; it < to; ++it)
    {
        lead += *it == 1 ? 1 : -1;
        widest = juce::jmax (widest, std::abs (lead));
    }
    EXPECT_EQ (order.size(), 20u);
    EXPECT_LE (widest, 2) << "one piece per reader per pass: neither runs ahead of the other";
}

TEST (AsynchronousAudioFormatReader, ARequestOnACachedChainFollowsTheDecoding)
{
    // The gate starts at 0, so the decoder yields no samples until the test opens it.
    auto* decoder = new GatedPatternReader (2, 150000, 0);
    AsynchronousAudioFormatReader reader (new orva::CachedAudioReader (decoder));
    RecordingCallback callback;
    callback.sourceLength = 150000;
    callback.throughCache = true;

    const chains::GateOpener opener { decoder };

    reader.asyncRead (&callback, 0, 150000);
    runLoop (1200);
    EXPECT_TRUE (callback.pieces.empty()) << "no callback while the samples are not decoded";

    decoder->allowedUpTo = std::numeric_limits<juce::int64>::max();
    ASSERT_TRUE (runUntil ([&] { return ! callback.finished.empty(); }));
    // 150000 samples are four full pieces, 131072 samples, and one of 18928.
    EXPECT_EQ (callback.pieces.size(), 5u);
}

TEST (AsynchronousAudioFormatReader, DeletingAReaderWithRequestsOutstandingCallsNothingAfterwards)
{
    const int buffersBefore = pool().getNumObjects();
    RecordingCallback callback;
    callback.sourceLength = 2000000;

    for (int round = 0; round < 4; ++round)
    {
        auto reader = std::make_unique<AsynchronousAudioFormatReader> (new PatternReader (2, 2000000));
        reader->asyncRead (&callback, 0, 2000000);
        reader->asyncRead (&callback, 5000, 100);
        // Waits of 0, 15, 30 and 45 ms let the deletion hit the requests at different stages, from
        // before any dispatch to some way into delivery.
        runLoop (round * 15);
        reader.reset();
    }

    // Counted after the last reader has gone, so a growth during the next 300 ms could only come
    // from a call made for a deleted reader.
    const auto delivered = callback.pieces.size();
    const auto finished = callback.finished.size();
    runLoop (300);
    EXPECT_EQ (callback.pieces.size(), delivered);
    EXPECT_EQ (callback.finished.size(), finished);
    // 2000000 samples are 62 pieces, 61 full ones and a rest. A total below 4 x 62 shows that
    // deletion cut the long requests short.
    EXPECT_LT (delivered, 4u * 62u);
    for (const auto& end : callback.finished)
        EXPECT_EQ (end.second, 100) << "only a short request can have finished before its reader went";
    EXPECT_EQ (pool().getNumObjects(), buffersBefore);
    EXPECT_EQ (pool().getNumFreeObjects(), pool().getNumObjects());
}

TEST (AsynchronousAudioFormatReader, AReaderMadeWhereAnotherWasJustFreedIsServed)
{
    // The same storage for every reader, so each one has the address of the one just
    // deleted while the worker may not have dropped that one yet.
    alignas (AsynchronousAudioFormatReader) unsigned char storage[sizeof (AsynchronousAudioFormatReader)];

    for (int round = 0; round < 20; ++round)
    {
        auto* previous = new (storage) AsynchronousAudioFormatReader (new PatternReader (2, 1000));
        // The storage is not from the heap, so the destructor is called directly; delete would try
        // to free an array on the stack.
        previous->~AsynchronousAudioFormatReader();

        auto* reader = new (storage) AsynchronousAudioFormatReader (new PatternReader (2, 1000));
        ASSERT_EQ ((void*) reader, (void*) previous);

        RecordingCallback callback;
        callback.sourceLength = 1000;
        reader->asyncRead (&callback, 0, 1000);
        // The result is kept and checked after the destructor call, because a failing ASSERT
        // returns at once and would leave the reader undestroyed with a pointer to a callback that
        // is gone.
        const bool arrived = runUntil ([&] { return ! callback.finished.empty(); }, 3000);
        reader->~AsynchronousAudioFormatReader();
        ASSERT_TRUE (arrived) << "round " << round;
    }
}
} // namespace
