/*
 * Checks who may enter a RealTimeCriticalSection while it is held. The test thread enters and
 * exits, and after each stage otherThreadCanEnter probes the lock from a second thread. The probe
 * leaves the lock as it found it, so it can be repeated between steps.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <thread>

namespace
{
// tryEnter from a thread of its own; a successful try is undone at once.
bool otherThreadCanEnter (const orva::RealTimeCriticalSection& lock)
{
    bool entered = false;
    // The holder's own tryEnter would succeed, so only another thread can tell whether the lock is
    // held. That thread must also do the exit, and the join makes its result readable here.
    std::thread other ([&]
    {
        entered = lock.tryEnter();
        if (entered)
            lock.exit();
    });
    other.join();
    return entered;
}
} // namespace

TEST (RealTimeCriticalSectionTest, TryEnterFromAnotherThreadFailsWhileHeld)
{
    orva::RealTimeCriticalSection lock;
    EXPECT_TRUE (otherThreadCanEnter (lock));

    lock.enter();
    EXPECT_FALSE (otherThreadCanEnter (lock));
    lock.exit();

    EXPECT_TRUE (otherThreadCanEnter (lock));
}

TEST (RealTimeCriticalSectionTest, ReentrantUntilExitedAsOftenAsEntered)
{
    orva::RealTimeCriticalSection lock;

    lock.enter();
    EXPECT_TRUE (lock.tryEnter()); // the holder enters again without waiting
    lock.enter();

    // The successful tryEnter counts as an entry too, so the depth is 3 here and the lock opens
    // only at the third exit.
    lock.exit();
    EXPECT_FALSE (otherThreadCanEnter (lock));
    lock.exit();
    EXPECT_FALSE (otherThreadCanEnter (lock));
    lock.exit();

    EXPECT_TRUE (otherThreadCanEnter (lock));
}

TEST (RealTimeCriticalSectionTest, ScopedLockHoldsForItsScope)
{
    orva::RealTimeCriticalSection lock;
    {
        const orva::RealTimeCriticalSection::ScopedLockType sl (lock);
        EXPECT_FALSE (otherThreadCanEnter (lock));
    }
    EXPECT_TRUE (otherThreadCanEnter (lock));
}

TEST (RealTimeCriticalSectionTest, DeadlinesChangeNothing)
{
    // Should deadlines become active, compilation stops here, because the expectations below
    // assume they have no effect.
    static_assert (! orva::RealTimeCriticalSection::deadLineActive);

    orva::RealTimeCriticalSection lock;
    lock.setDeadLineIn (11.6);
    lock.setDeadLine (juce::Time::getMillisecondCounterHiRes() - 1000.0);

    // A deadline already missed neither blocks nor breaks the lock.
    lock.enter();
    EXPECT_FALSE (otherThreadCanEnter (lock));
    lock.exit();
    EXPECT_TRUE (otherThreadCanEnter (lock));
}
