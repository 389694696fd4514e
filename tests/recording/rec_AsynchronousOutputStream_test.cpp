/*
 * Checks an output stream that queues writes and seeks and lets a shared background thread carry
 * them out on another stream. The caller sees the new position at once, while the bytes arrive
 * later; flushing or deleting the stream waits until the queue has been carried out. The tests
 * therefore look at the target after one of these, or poll a locked target when the thread itself
 * is under test. They also cover the queue limit, errors kept after a failed write, and the plain
 * decorator that passes calls straight on.
 */
#include "recording/rec_AsynchronousOutputStream.h"
#include "recording/rec_SharedAsynchronousOutputStreamThread.h"
#include "support/EncodedAudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using rec::AsynchronousOutputStream;

std::string contentOf (const juce::MemoryOutputStream& stream)
{
    // The size is given explicitly, so zero bytes in the content do not end the string early.
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

/** A memory stream whose content another thread may look at while it is written. */
class GuardedMemoryStream : public juce::OutputStream
{
public:
    bool write (const void* data, size_t n) override
    {
        // The lock covers the whole write, because the memory stream may move its storage while it
        // grows and a size read meanwhile would race with that.
        const juce::ScopedLock sl (lock);
        return memory.write (data, n);
    }

    bool setPosition (juce::int64 p) override
    {
        const juce::ScopedLock sl (lock);
        return memory.setPosition (p);
    }

    juce::int64 getPosition() override
    {
        const juce::ScopedLock sl (lock);
        return memory.getPosition();
    }

    void flush() override {}

    size_t size() const
    {
        const juce::ScopedLock sl (lock);
        return memory.getDataSize();
    }

private:
    juce::CriticalSection lock;
    juce::MemoryOutputStream memory;
};

TEST (AsynchronousOutputStream, ThePositionMovesAtOnce)
{
    juce::MemoryOutputStream memory;
    memory.writeString ("head");
    // writeString also stores a terminating zero, so the start is asked for instead of assumed to
    // be 4. It shows that the new stream takes over the target's current position.
    const auto start = memory.getPosition();

    AsynchronousOutputStream stream (&memory, false);
    EXPECT_EQ (stream.getPosition(), start);

    const std::vector<char> bytes (100, 'x');
    EXPECT_TRUE (stream.write (bytes.data(), bytes.size()));
    EXPECT_EQ (stream.getPosition(), start + 100);
    EXPECT_TRUE (stream.setPosition (3));
    EXPECT_EQ (stream.getPosition(), 3);
    // Carries out the queue while the target is still in use by this test.
    stream.flush();
}

TEST (AsynchronousOutputStream, RequestsAreCarriedOutInTheOrderMade)
{
    // A header completed at the end: write, go back to the start, patch, go back.
    juce::MemoryOutputStream memory;
    {
        // The content goes from "AAAAdata" to "BBAAdata" after the patch, then "CC" is added at 8.
        // Any other order would leave the patch or the tail in the wrong place.
        AsynchronousOutputStream stream (&memory, false);
        stream.write ("AAAAdata", 8);
        stream.setPosition (0);
        stream.write ("BB", 2);
        stream.setPosition (8);
        stream.write ("CC", 2);
        stream.flush();
        EXPECT_EQ (contentOf (memory), "BBAAdataCC");
        EXPECT_EQ (stream.getQueuedBytes(), 0u);
    }
    // Deleting after a flush must neither repeat nor add anything.
    EXPECT_EQ (contentOf (memory), "BBAAdataCC");
}

TEST (AsynchronousOutputStream, DeletingCarriesOutEverythingQueuedFirst)
{
    fixtures::TemporaryFolder folder;
    const auto file = folder.getChildFile ("out.bin");
    juce::MemoryBlock expected;

    {
        auto* fileStream = new juce::FileOutputStream (file);
        ASSERT_TRUE (fileStream->openedOk());
        // With true the file stream belongs to this one and is deleted with it, so the file is
        // closed at the end of the block and can be read whole below.
        AsynchronousOutputStream stream (fileStream, true);
        // A fixed seed makes the bytes the same on each run.
        juce::Random random (3);

        for (int i = 0; i < 500; ++i)
        {
            char chunk[333];

            for (auto& byte : chunk)
                byte = (char) random.nextInt (256);

            // The same array is refilled on the next pass, so the final comparison holds only if
            // write() has taken the bytes before it returns. In all 500 * 333 = 166500 bytes pass
            // through.
            stream.write (chunk, sizeof (chunk));
            expected.append (chunk, sizeof (chunk));
        }
    }

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, expected);
}

TEST (AsynchronousOutputStream, TheSharedThreadWritesWithoutBeingAsked)
{
    auto* thread = rec::SharedAsynchronousOutputStreamThread::getInstance();
    ASSERT_NE (thread, nullptr);
    EXPECT_EQ (thread->getThreadName(), "SharedAsynchronousOutputStreamThread");
    EXPECT_TRUE (thread->isThreadRunning());
    EXPECT_EQ (rec::SharedAsynchronousOutputStreamThread::getInstance(), thread);

    // New streams, often at the address of the one just deleted, are served alike.
    for (int round = 0; round < 5; ++round)
    {
        // Declared before the stream that writes to it, so it is destroyed after it.
        GuardedMemoryStream memory;
        auto stream = std::make_unique<AsynchronousOutputStream> (&memory, false);

        for (int i = 0; i < 10; ++i)
            stream->write ("0123456789", 10);

        // Neither flush() nor deletion is used before the check, as both would write the data
        // themselves or force it out. The loop ends as soon as 100 bytes have arrived, and the
        // deadline only bounds a failure.
        const auto end = std::chrono::steady_clock::now() + 3s;

        while (memory.size() < 100 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (5ms);

        EXPECT_EQ (memory.size(), 100u) << "round " << round;
        stream.reset();
    }
}

TEST (AsynchronousOutputStream, StreamsComeAndGoWhileTheThreadServesThem)
{
    // Deleting a stream while the shared thread may be busy with it: the sanitizer
    // would see a stream touched after it was freed.
    std::vector<std::thread> writers;

    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value, because the loop variable changes while the threads run.
        writers.emplace_back ([t]
        {
            for (int round = 0; round < 150; ++round)
            {
                juce::MemoryOutputStream memory;
                {
                    AsynchronousOutputStream stream (&memory, false);

                    for (int i = 0; i < 40; ++i)
                        stream.write ("abcdefgh", 8);

                    // A third of the streams live about 1 ms longer. The rest are deleted right
                    // after their last write, so deletion meets both a queue in progress and one
                    // that may be finished. Adding t keeps the four writers out of step.
                    if ((round + t) % 3 == 0)
                        std::this_thread::sleep_for (1ms);
                }
                // Checked after the inner block, when deletion has carried out all 40 * 8 = 320
                // bytes.
                ASSERT_EQ (memory.getDataSize(), 320u);
            }
        });
    }

    for (auto& writer : writers)
        writer.join();
}

TEST (AsynchronousOutputStream, TheQueueIsBoundedAndTheWriterHeldBack)
{
    juce::MemoryOutputStream memory;
    // The third argument limits the queue to 1000 bytes. The loop writes 20000, so write() has to
    // wait for room at times and must not drop anything.
    AsynchronousOutputStream stream (&memory, false, 1000);
    const std::vector<char> chunk (100, 'q');

    for (int i = 0; i < 200; ++i)
    {
        stream.write (chunk.data(), chunk.size());
        ASSERT_LE (stream.getQueuedBytes(), 1000u);
    }

    stream.flush();
    EXPECT_EQ (memory.getDataSize(), 20000u);
}

TEST (AsynchronousOutputStream, AFailingDiskIsReportedAndTheFirstErrorKept)
{
    const juce::File full ("/dev/full");

    if (! full.exists())
        GTEST_SKIP() << "no /dev/full here";

    auto* fileStream = new juce::FileOutputStream (full);
    ASSERT_TRUE (fileStream->openedOk());
    AsynchronousOutputStream stream (fileStream, true);
    // The error record is fetched before the failure, and has to show it afterwards as well: it is
    // shared with the stream, not a snapshot.
    const auto record = stream.getErrorRecord();

    const std::vector<char> chunk (65536, 'z');
    stream.write (chunk.data(), chunk.size());
    // The write is only queued, so its failure is known for certain after the flush.
    stream.flush();

    EXPECT_TRUE (stream.hasFailed());
    EXPECT_TRUE (record->hasFailed());
    EXPECT_TRUE (stream.getFirstError().contains ("/dev/full")) << stream.getFirstError();

    const auto first = stream.getFirstError();
    // Once failed, the stream refuses further writes and seeks, and later calls do not replace the
    // first message.
    EXPECT_FALSE (stream.write (chunk.data(), chunk.size()));
    EXPECT_FALSE (stream.setPosition (0));
    stream.flush();
    EXPECT_EQ (stream.getFirstError(), first);
}

TEST (OutputStreamDecorator, PassesEverythingOnAndDeletesWhatItOwns)
{
    juce::MemoryOutputStream memory;
    {
        rec::OutputStreamDecorator decorator (&memory, false);
        EXPECT_TRUE (decorator.write ("hello", 5));
        EXPECT_EQ (decorator.getPosition(), 5);
        EXPECT_TRUE (decorator.setPosition (0));
        // Overwrites the first byte only; the other four stay, so "hello" becomes "Jello".
        EXPECT_TRUE (decorator.write ("J", 1));
    }
    EXPECT_EQ (contentOf (memory), "Jello");

    // Owned: the leak checker would catch it left behind.
    rec::OutputStreamDecorator owner (new juce::MemoryOutputStream(), true);
    EXPECT_TRUE (owner.write ("x", 1));
}
} // namespace
