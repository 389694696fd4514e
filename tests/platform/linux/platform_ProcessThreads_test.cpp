#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "platform/linux/platform_ProcessThreads.h"

namespace
{
/** A named thread that blocks the signal it is given, until told to end. */
struct NamedThread
{
    NamedThread (const char* name, int signalToBlock)
        : thread ([this, name, signalToBlock] {
              pthread_setname_np (pthread_self(), name);
              if (signalToBlock != 0)
              {
                  sigset_t blocked;
                  sigemptyset (&blocked);
                  sigaddset (&blocked, signalToBlock);
                  pthread_sigmask (SIG_BLOCK, &blocked, nullptr);
              }
              id = platform::currentThreadId();
              while (! done.load())
                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
          })
    {
        while (id.load() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    ~NamedThread()
    {
        done = true;
        thread.join();
    }

    std::atomic<int> id { 0 };
    std::atomic<bool> done { false };
    std::thread thread;
};

TEST (ProcessThreads, ListsNamesAndBlockedSignalsOfThisProcessThreads)
{
    NamedThread blocker ("SigBlocker", SIGRTMAX - 1);
    NamedThread other ("Recorder", 0);

    int ids[256];
    const int count = platform::listThreadIds (ids, 256);
    ASSERT_GE (count, 3);
    const int* begin = ids;
    const int* end = ids + count;
    EXPECT_NE (std::find (begin, end, platform::currentThreadId()), end);
    EXPECT_NE (std::find (begin, end, blocker.id.load()), end);
    EXPECT_NE (std::find (begin, end, other.id.load()), end);
    EXPECT_EQ (std::find (begin, end, platform::currentProcessId()), ids) << "the main thread comes first";
    EXPECT_EQ (platform::listThreadIds (ids, 1), 1);

    char name[16];
    ASSERT_TRUE (platform::readThreadName (blocker.id, name, sizeof (name)));
    EXPECT_STREQ (name, "SigBlocker");
    ASSERT_TRUE (platform::readThreadName (other.id, name, sizeof (name)));
    EXPECT_STREQ (name, "Recorder");

    EXPECT_TRUE (platform::threadBlocksSignal (blocker.id, SIGRTMAX - 1));
    EXPECT_FALSE (platform::threadBlocksSignal (blocker.id, SIGRTMAX));
    EXPECT_FALSE (platform::threadBlocksSignal (other.id, SIGRTMAX - 1));
}

TEST (ProcessThreads, ASpinningThreadIsRunnableAndOneBlockedInAReadIsNot)
{
    EXPECT_TRUE (platform::threadIsRunnable (platform::currentThreadId()));

    std::atomic<int> spinner { 0 }, reader { 0 };
    std::atomic<bool> done { false };
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    std::thread spinning ([&] {
        spinner = platform::currentThreadId();
        while (! done.load())
        {
        }
    });
    std::thread reading ([&] {
        reader = platform::currentThreadId();
        char byte;
        (void) ! ::read (pipeEnds[0], &byte, 1);
    });
    while (spinner.load() == 0 || reader.load() == 0)
        platform::sleepMicroseconds (1000);

    // The reader is runnable until it reaches its read: waited for, 10 s at most.
    for (int i = 0; i < 10000 && platform::threadIsRunnable (reader); ++i)
        platform::sleepMicroseconds (1000);
    EXPECT_FALSE (platform::threadIsRunnable (reader)) << "a thread blocked in a read";
    // Running or waiting for a processor, never sleeping.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (platform::threadIsRunnable (spinner)) << "a spinning thread, look " << i;

    done = true;
    (void) ! ::write (pipeEnds[1], "x", 1);
    spinning.join();
    reading.join();
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

TEST (ProcessThreads, AGoneThreadHasNoNameAndTakesNoSignal)
{
    int id = 0;
    std::thread ([&] { id = platform::currentThreadId(); }).join();
    // A join returns once the thread has cleared its id, a moment before the kernel takes
    // it out of the process's list (a busy machine showed its name then): the list is
    // waited for, 10 s at most.
    const auto listed = [&]
    {
        int ids[256];
        const int count = platform::listThreadIds (ids, 256);
        return std::find (ids, ids + count, id) != ids + count;
    };
    for (int i = 0; i < 10000 && listed(); ++i)
        platform::sleepMicroseconds (1000);
    ASSERT_FALSE (listed()) << "thread " << id << " still listed 10 s after its join";
    char name[16];
    // Thread ids are reused only after the whole range was used, not within a test.
    EXPECT_FALSE (platform::readThreadName (id, name, sizeof (name)));
    EXPECT_FALSE (platform::signalThread (id, SIGRTMAX));
    EXPECT_FALSE (platform::threadBlocksSignal (id, SIGRTMAX));
    EXPECT_FALSE (platform::threadIsRunnable (id));
}

TEST (ProcessThreads, SleepsAndClocksMove)
{
    const auto before = platform::monotonicNanoseconds();
    platform::sleepMicroseconds (2000);
    EXPECT_GE (platform::monotonicNanoseconds() - before, 2000000);
    EXPECT_GT (platform::secondsSinceEpoch(), 1700000000);
}
} // namespace
