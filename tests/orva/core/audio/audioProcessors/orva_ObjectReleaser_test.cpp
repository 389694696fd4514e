/*
 * Checks a queue that takes objects from one thread and deletes them on the message thread, by
 * timer, by releaseAll() or in its destructor. Test objects record their own deletion, so order,
 * thread and count can be compared afterwards. A successful queue() passes ownership to the
 * releaser; a refused one leaves it with the caller.
 */
#include "orva/core/audio/audioProcessors/orva_ObjectReleaser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/** Records its deletion: which one, on which thread. */
struct Tracked
{
    Tracked (int idToUse, std::vector<int>& log, std::vector<bool>& onMessageThread)
        : id (idToUse), deletions (log), threads (onMessageThread)
    {
    }

    virtual ~Tracked()
    {
        deletions.push_back (id);
        threads.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    int id;
    // References into the fixture: the vectors must outlive the object, which holds because the
    // releasers are locals of the test bodies and go first.
    std::vector<int>& deletions;
    std::vector<bool>& threads;
};

class ObjectReleaserTest : public testing::Test
{
protected:
    Tracked* make (int id) { return new Tracked (id, deletions, onMessageThread); }

    std::vector<int> deletions;
    std::vector<bool> onMessageThread;
};

TEST_F (ObjectReleaserTest, TimerDeletesQueuedObjectsInOrderOnTheMessageThread)
{
    orva::ObjectReleaser<Tracked> releaser;

    // Queued from another thread, as the audio thread does.
    std::thread producer ([&]
                          {
                              for (int id = 1; id <= 3; ++id)
                                  EXPECT_TRUE (releaser.queue (make (id)));
                          });
    producer.join();

    // The timer needs the message loop, which has not run since the objects were queued, so
    // nothing can be deleted yet.
    EXPECT_TRUE (deletions.empty());
    EXPECT_EQ (releaser.getNumQueued(), 3);

    // Ten release intervals: only a timer that never releases misses the deadline.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto deadline = 10.0 * orva::ObjectReleaser<Tracked>::releaseIntervalMs;
    while (deletions.size() < 3 && juce::Time::getMillisecondCounterHiRes() - start < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (deletions, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (onMessageThread, (std::vector<bool> { true, true, true }));
    EXPECT_EQ (releaser.getNumQueued(), 0);
}

TEST_F (ObjectReleaserTest, NullEntriesAreSkipped)
{
    orva::ObjectReleaser<Tracked> releaser;
    EXPECT_TRUE (releaser.queue (make (1)));
    // A null entry is accepted like an object but leaves no trace in the deletion log.
    EXPECT_TRUE (releaser.queue (nullptr));
    EXPECT_TRUE (releaser.queue (make (2)));

    releaser.releaseAll();

    EXPECT_EQ (deletions, (std::vector<int> { 1, 2 }));
}

TEST_F (ObjectReleaserTest, DestructorDeletesWhatIsStillQueuedFrontFirst)
{
    {
        orva::ObjectReleaser<Tracked> releaser;
        releaser.queue (make (7));
        releaser.queue (make (8));
    }

    EXPECT_EQ (deletions, (std::vector<int> { 7, 8 }));
}

TEST_F (ObjectReleaserTest, AFullRingRefusesTheObjectAndTheCallerKeepsIt)
{
    orva::ObjectReleaser<Tracked> releaser;

    for (int id = 0; id < static_cast<int> (orva::ObjectReleaser<Tracked>::capacity); ++id)
        ASSERT_TRUE (releaser.queue (make (id)));

    // The unique_ptr keeps ownership while get() only offers the object; release() gives it up
    // later, when there is room for it.
    std::unique_ptr<Tracked> refused (make (999));
    EXPECT_FALSE (releaser.queue (refused.get()));
    EXPECT_TRUE (deletions.empty());

    releaser.releaseAll();
    EXPECT_EQ (deletions.size(), orva::ObjectReleaser<Tracked>::capacity);

    // Room again after the message thread emptied it.
    EXPECT_TRUE (releaser.queue (refused.release()));
    releaser.releaseAll();
    EXPECT_EQ (deletions.back(), 999);
}

TEST (ObjectReleaserConcurrency, EveryObjectIsDeletedExactlyOnceWhileBothSidesRun)
{
    struct Counted
    {
        explicit Counted (std::atomic<int>* counterToUse) : counter (counterToUse) {}
        virtual ~Counted() { counter->fetch_add (1); }
        std::atomic<int>* counter;
    };

    std::atomic<int> deleted { 0 };
    constexpr int total = 20000;

    {
        orva::ObjectReleaser<Counted> releaser;
        std::atomic<bool> producing { true };

        std::thread producer ([&]
                              {
                                  for (int i = 0; i < total; ++i)
                                  {
                                      auto* object = new Counted (&deleted);
                                      // A full ring makes the producer yield and offer the same
                                      // object again until the other thread has made room.
                                      while (! releaser.queue (object))
                                          std::this_thread::yield();
                                  }
                                  producing = false;
                              });

        // The loop can end with objects still queued, because the flag is cleared right after the
        // last queue(). The releaseAll() after the join collects those.
        while (producing)
            releaser.releaseAll();

        producer.join();
        releaser.releaseAll();
        EXPECT_EQ (deleted.load(), total);
    }

    // Counting again after the releaser is gone shows that its destructor deleted nothing a second
    // time.
    EXPECT_EQ (deleted.load(), total);
}
} // namespace
