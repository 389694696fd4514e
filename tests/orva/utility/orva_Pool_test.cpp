/*
 * Checks that a pool makes objects through its factory, hands them out as raw pointers and takes
 * them back for reuse while keeping ownership. One pool type holds audio buffers under a real lock
 * and also serves the threaded test. The other holds counted objects under a dummy lock, which
 * suits its single-threaded tests and shows when the pool deletes what it owns.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_Pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using BufferPool = orva::Pool<juce::AudioSampleBuffer, orva::AudioSampleBufferFactory, orva::RealTimeCriticalSection>;

// Counts live objects so the pool's ownership can be seen.
struct Counted
{
    // A plain int, so counted objects must stay on one thread. Copying one would skip the
    // increment but still decrement on destruction.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

struct CountedFactory
{
    std::unique_ptr<Counted> createObject() const { return std::make_unique<Counted>(); }
};

using CountedPool = orva::Pool<Counted, CountedFactory, juce::DummyCriticalSection>;
} // namespace

TEST (PoolTest, MakesBuffersOfTheFactorysShape)
{
    BufferPool pool (orva::AudioSampleBufferFactory (2, 8192));

    auto* buffer = pool.acquire();
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getNumChannels(), 2);
    EXPECT_EQ (buffer->getNumSamples(), 8192);
    EXPECT_EQ (pool.getNumObjects(), 1);
    EXPECT_EQ (pool.getNumFreeObjects(), 0);
    pool.release (buffer);
}

TEST (PoolTest, ReleasedObjectIsReusedWithItsContents)
{
    BufferPool pool (orva::AudioSampleBufferFactory (1, 16));

    auto* buffer = pool.acquire();
    buffer->setSample (0, 5, 0.25f);
    pool.release (buffer);
    EXPECT_EQ (pool.getNumFreeObjects(), 1);

    auto* again = pool.acquire();
    EXPECT_EQ (again, buffer);
    // A reused buffer comes back with its old samples, so a caller that needs silence has to clear
    // it.
    EXPECT_EQ (again->getSample (0, 5), 0.25f);
    EXPECT_EQ (pool.getNumObjects(), 1);
    pool.release (again);
}

TEST (PoolTest, AcquireTakesTheHighestFreeAddress)
{
    BufferPool pool (orva::AudioSampleBufferFactory (1, 4));

    std::vector<juce::AudioSampleBuffer*> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back (pool.acquire());

    // Give back three of them, in no particular order.
    std::vector<juce::AudioSampleBuffer*> released { taken[3], taken[0], taken[2] };
    for (auto* b : released)
        pool.release (b);

    // Two of the five objects are still in use, so the maximum is taken over the three released
    // ones.
    auto* highest = *std::max_element (released.begin(), released.end());
    EXPECT_EQ (pool.acquire(), highest);
    EXPECT_EQ (pool.getNumObjects(), 5);
}

TEST (PoolTest, ForeignAndRepeatedReleasesAreIgnored)
{
    CountedPool pool { CountedFactory() };
    auto* object = pool.acquire();

    // Lives on the stack: a pool that adopted it would later delete memory that did not come from
    // new.
    Counted foreign;
    pool.release (&foreign);
    EXPECT_EQ (pool.getNumObjects(), 1);
    EXPECT_EQ (pool.getNumFreeObjects(), 0);

    pool.release (object);
    pool.release (object);
    EXPECT_EQ (pool.getNumObjects(), 1);
    EXPECT_EQ (pool.getNumFreeObjects(), 1);
}

TEST (PoolTest, DestructorDeletesObjectsInUseAndFree)
{
    const int before = Counted::alive;
    {
        CountedPool pool { CountedFactory() };
        auto* kept = pool.acquire();
        // The first object is still held, so this acquire has to make a second one; releasing it
        // leaves one in use and one free.
        pool.release (pool.acquire());
        EXPECT_NE (kept, nullptr);
        EXPECT_EQ (Counted::alive, before + 2);
    }
    EXPECT_EQ (Counted::alive, before);
}

TEST (PoolTest, ThreadsNeverShareAnObject)
{
    BufferPool pool (orva::AudioSampleBufferFactory (1, 1));
    std::atomic<int> clashes { 0 };

    auto work = [&] (float tag)
    {
        for (int i = 0; i < 2000; ++i)
        {
            auto* buffer = pool.acquire();
            // Each thread writes its own tag and yields before reading it back; another tag there
            // means that two threads held the same buffer.
            buffer->setSample (0, 0, tag);
            std::this_thread::yield();
            if (buffer->getSample (0, 0) != tag)
                ++clashes;
            pool.release (buffer);
        }
    };

    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back (work, (float) t);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (clashes.load(), 0);
    // Each thread holds one buffer at a time, so four threads need at most four.
    EXPECT_LE (pool.getNumObjects(), 4);
    EXPECT_EQ (pool.getNumFreeObjects(), pool.getNumObjects());
}
