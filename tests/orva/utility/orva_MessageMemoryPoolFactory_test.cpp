/*
 * Tests the factory that supplies message memory from pools and the process-wide hook through
 * which message classes reach it. Replaced global allocation operators count what the current
 * thread allocates inside a scope, which proves that primed blocks are served without the
 * allocator. The factory tests each build their own factory and check growth, reuse, refused
 * pointers and use by several threads. The last test installs a factory in the hook, posts real
 * messages and follows their blocks until delivery returns them.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_MessageMemoryPoolFactory.h"
#include "orva/utility/orva_PooledMessage.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <thread>
#include <vector>

//==============================================================================
// Not under ThreadSanitizer: it replaces operator new and delete, which that runtime defines itself.
// Allocation counting: every operator new of this executable is replaced, and calls
// made by a thread inside a CountAllocations scope are counted.
namespace
{
// Both counters are per thread, so allocations by other threads do not disturb a count and no
// atomics are needed.
thread_local bool countingThisThread = false;
thread_local int allocationsCounted = 0;

// Shared by all the replaced forms of operator new. The default alignment of 0 takes the malloc
// path.
void* allocateCounted (std::size_t size, std::size_t alignment = 0)
{
    if (countingThisThread)
        ++allocationsCounted;

    // operator new must return a usable pointer even for size 0, while malloc (0) may return null,
    // which would be mistaken for a failure below.
    if (size == 0)
        size = 1;

    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become 163 / 64 * 64 = 128.
    void* p = alignment > alignof (std::max_align_t)
                  ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Counts from construction to destruction on the current thread. Scopes must not be nested: an
// inner one would reset the count and switch counting off for the rest of the outer one.
struct CountAllocations
{
    CountAllocations() { countingThisThread = true; allocationsCounted = 0; }
    ~CountAllocations() { countingThisThread = false; }
    int count() const { return allocationsCounted; }
};
} // namespace

void* operator new (std::size_t size) { return allocateCounted (size); }
void* operator new[] (std::size_t size) { return allocateCounted (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateCounted (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateCounted (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // This form may not throw, so the exception for exhausted memory becomes the null result its
    // callers test for.
    try { return allocateCounted (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateCounted (size); } catch (...) { return nullptr; }
}
// Memory from malloc and from aligned_alloc is both given back with free, so every form of delete
// can share it. The new and delete forms must stay replaced as a set, or memory could reach the
// wrong deallocator.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

//==============================================================================
namespace
{
using Factory = orva::MessageMemoryPoolFactory;

// The program's own message classes, as they are meant to be written.
struct PlainProgramMessage : juce::Message, orva::PooledMessage
{
};

// The string member makes this message larger than a plain one, so its memory comes from another
// pool.
struct ActionProgramMessage : juce::Message, orva::PooledMessage
{
    explicit ActionProgramMessage (const juce::String& text) : action (text) {}
    juce::String action;
};

struct PrimedSize
{
    const char* name;
    std::size_t size;
    int primedCount;
};

// Used by GoogleTest when it prints the parameter of a failed test.
void PrintTo (const PrimedSize& p, std::ostream* os)
{
    *os << p.name << " (" << p.size << " bytes, " << p.primedCount << " blocks)";
}

class PrimedSizeTest : public ::testing::TestWithParam<PrimedSize>
{
};

// One greater than both primed sizes, so it is new to the factory.
std::size_t unprimedSize()
{
    return std::max (Factory::getSizeOfPlainMessage(), Factory::getSizeOfActionMessage()) + 16;
}
} // namespace

// Pools are chosen by exact size, so the sizes the factory primes must equal those of the real
// message classes. Deriving from PooledMessage must therefore add no bytes to a plain message, and
// the two sizes must differ to get separate pools.
TEST (MessageMemoryPoolFactoryTest, PrimesPlainAndActionMessageSizes)
{
    EXPECT_EQ (Factory::getSizeOfPlainMessage(), sizeof (juce::Message));
    EXPECT_EQ (Factory::getSizeOfPlainMessage(), sizeof (PlainProgramMessage));
    EXPECT_EQ (Factory::getSizeOfActionMessage(), sizeof (ActionProgramMessage));
    EXPECT_NE (Factory::getSizeOfPlainMessage(), Factory::getSizeOfActionMessage());

    Factory factory;
    const auto& pool = factory.getPool();
    EXPECT_EQ (pool.getBlockSizes(), (std::vector<std::size_t> { Factory::getSizeOfPlainMessage(),
                                                                  Factory::getSizeOfActionMessage() }));
    EXPECT_EQ (pool.getNumFreeBlocks (Factory::getSizeOfPlainMessage()), 1024);
    EXPECT_EQ (pool.getNumFreeBlocks (Factory::getSizeOfActionMessage()), 64);
    EXPECT_EQ (pool.getDefaultBlockCount(), 1024u);
}

TEST_P (PrimedSizeTest, GrowsByOneBlockPastThePrimedCountAndKeepsIt)
{
    const auto [name, size, primed] = GetParam();
    Factory factory;
    const auto& pool = factory.getPool();

    std::vector<void*> blocks;
    // Room is made before counting starts. Otherwise the growth of this vector would be counted as
    // allocations of the factory.
    blocks.reserve ((size_t) primed + 1);
    {
        CountAllocations counter;
        for (int i = 0; i < primed; ++i)
            blocks.push_back (factory.acquireMessageMemory (size));
        EXPECT_EQ (counter.count(), 0) << "the primed blocks of " << name << " reached the allocator";
    }
    EXPECT_EQ (pool.getNumBlocks (size), primed);
    EXPECT_EQ (pool.getNumFreeBlocks (size), 0);

    void* extra = nullptr;
    {
        CountAllocations counter;
        extra = factory.acquireMessageMemory (size);
        // At least one, not exactly one: the new block itself is certain, and the pool's own
        // bookkeeping may allocate as well.
        EXPECT_GE (counter.count(), 1);
    }
    blocks.push_back (extra);
    EXPECT_EQ (pool.getNumBlocks (size), primed + 1);
    EXPECT_EQ (std::set<void*> (blocks.begin(), blocks.end()).size(), blocks.size());

    {
        // Giving back primed + 1 blocks must not allocate either, even though the pool now holds
        // one more than it was primed with.
        CountAllocations counter;
        for (auto* b : blocks)
            factory.releaseMessageMemory (b);
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (pool.getNumFreeBlocks (size), primed + 1);

    // The grown pool now serves primed + 1 requests without the allocator, from
    // exactly the same blocks.
    std::vector<void*> again;
    again.reserve ((size_t) primed + 1);
    {
        CountAllocations counter;
        for (int i = 0; i < primed + 1; ++i)
            again.push_back (factory.acquireMessageMemory (size));
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (std::set<void*> (again.begin(), again.end()), std::set<void*> (blocks.begin(), blocks.end()));
    EXPECT_EQ (pool.getNumBlocks (size), primed + 1);

    for (auto* b : again)
        factory.releaseMessageMemory (b);
}

// The suffix is chosen by index because the descriptive names contain spaces, which test names do
// not allow.
INSTANTIATE_TEST_SUITE_P (MessageSizes, PrimedSizeTest,
                          ::testing::Values (PrimedSize { "plain message", Factory::getSizeOfPlainMessage(), 1024 },
                                             PrimedSize { "action message", Factory::getSizeOfActionMessage(), 64 }),
                          [] (const auto& info) { return info.index == 0 ? std::string ("Plain") : std::string ("Action"); });

// A size not seen before gets a full pool of the default count on its first request, not just one
// block, and that pool is listed last. The plain message pool is left untouched.
TEST (MessageMemoryPoolFactoryTest, NewSizeGetsItsOwnPoolOf1024Blocks)
{
    Factory factory;
    const auto& pool = factory.getPool();
    const auto size = unprimedSize();
    EXPECT_EQ (pool.getNumBlocks (size), 0);

    auto* block = factory.acquireMessageMemory (size);
    EXPECT_EQ (pool.getNumBlocks (size), 1024);
    EXPECT_EQ (pool.getNumBlocksInUse (size), 1);
    EXPECT_EQ (pool.getBlockSizes().back(), size);
    EXPECT_EQ (pool.getNumFreeBlocks (Factory::getSizeOfPlainMessage()), 1024);

    factory.releaseMessageMemory (block);
    EXPECT_EQ (pool.getNumFreeBlocks (size), 1024);
}

TEST (MessageMemoryPoolFactoryTest, ReleasingAForeignPointerChangesNothing)
{
    Factory factory;
    const auto& pool = factory.getPool();
    const auto plain = Factory::getSizeOfPlainMessage();
    auto* held = factory.acquireMessageMemory (plain);

    // Memory from elsewhere is neither kept nor freed: it is still ours to free.
    auto* foreign = ::operator new (plain);
    factory.releaseMessageMemory (foreign);
    // The counts still show one block in use, the held one, and 1024 in all, so the foreign
    // pointer was not adopted.
    EXPECT_EQ (pool.getNumBlocks (plain), 1024);
    EXPECT_EQ (pool.getNumBlocksInUse (plain), 1);
    EXPECT_EQ (pool.getNumFreeBlocks (plain), 1023);
    ::operator delete (foreign);

    factory.releaseMessageMemory (held);
    EXPECT_EQ (pool.getNumFreeBlocks (plain), 1024);
}

TEST (MessageMemoryPoolFactoryTest, ReacquireReturnsTheHighestFreeBlock)
{
    Factory factory;
    const auto plain = Factory::getSizeOfPlainMessage();

    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i)
        blocks.push_back (factory.acquireMessageMemory (plain));

    // Handed out from the highest address down.
    EXPECT_EQ (blocks.front(), *std::max_element (blocks.begin(), blocks.end()));

    // Neither the first nor the last of these releases is the expected answer by position alone;
    // the test compares addresses, and the highest must come back.
    std::vector<void*> released { blocks[700], blocks[3], blocks[512] };
    for (auto* b : released)
        factory.releaseMessageMemory (b);

    EXPECT_EQ (factory.acquireMessageMemory (plain), *std::max_element (released.begin(), released.end()));

    // Blocks that are still free from the partial release are passed again here, which the pool
    // ignores.
    for (auto* b : blocks)
        factory.releaseMessageMemory (b);
}

// Each thread writes its own tag into a block, yields so that the others can run, and reads it
// back. If two threads held the same block, one could find the other's tag there.
TEST (MessageMemoryPoolFactoryTest, ThreadsNeverShareABlock)
{
    Factory factory;
    const auto plain = Factory::getSizeOfPlainMessage();
    std::atomic<int> clashes { 0 };

    auto work = [&] (int tag)
    {
        for (int i = 0; i < 5000; ++i)
        {
            auto* block = static_cast<int*> (factory.acquireMessageMemory (plain));
            *block = tag;
            std::this_thread::yield();
            if (*block != tag)
                ++clashes;
            factory.releaseMessageMemory (block);
        }
    };

    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back (work, t);
    // The threads must have ended before the counts are read, since only then has every block been
    // returned.
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (clashes.load(), 0);
    // Four threads hold at most one block each, so 1024 blocks are plenty. A higher total would
    // mean that blocks had gone missing from the free ones.
    EXPECT_EQ (factory.getPool().getNumBlocks (plain), 1024);
    EXPECT_EQ (factory.getPool().getNumFreeBlocks (plain), 1024);
}

//==============================================================================
namespace
{
// Records the messages in order of delivery, an action message by its text and a plain one as
// "plain", so one array comparison checks both kind and order.
struct CountingListener : juce::MessageListener
{
    juce::StringArray received;

    void handleMessage (const juce::Message& message) override
    {
        if (auto* action = dynamic_cast<const ActionProgramMessage*> (&message))
            received.add (action->action);
        else if (dynamic_cast<const PlainProgramMessage*> (&message) != nullptr)
            received.add ("plain");
    }
};
} // namespace

// The only test that touches the process-wide hook, so the state before
// installation is seen here whatever the order of the other tests.
TEST (MessageMemoryTest, ProgramMessagesComeFromTheInstalledFactory)
{
    // Fatal, because the rest depends on an empty hook: once a factory is installed, a further
    // install is refused.
    ASSERT_EQ (orva::MessageMemory::getFactory(), nullptr);

    // Without a factory: plain allocation.
    {
        CountAllocations counter;
        juce::Message::Ptr message = new PlainProgramMessage();
        // The reference count lives inside the message, so the smart pointer adds no allocation of
        // its own. The message is also gone before the factory is installed, so it is freed the
        // way it was allocated.
        EXPECT_EQ (counter.count(), 1);
    }

    auto owned = std::make_unique<Factory>();
    // Ownership moves into the hook below, so the raw pointer is kept to compare with and to reach
    // the pool.
    auto* factory = owned.get();
    EXPECT_FALSE (orva::MessageMemory::install (nullptr));
    ASSERT_TRUE (orva::MessageMemory::install (std::move (owned)));
    EXPECT_EQ (orva::MessageMemory::getFactory(), factory);
    // The second factory is refused and the first stays in place. Replacing it would leave blocks
    // in use without their pool.
    EXPECT_FALSE (orva::MessageMemory::install (std::make_unique<Factory>()));
    EXPECT_EQ (orva::MessageMemory::getFactory(), factory);

    const auto& pool = factory->getPool();
    const auto plain = Factory::getSizeOfPlainMessage();
    const auto action = Factory::getSizeOfActionMessage();

    // Posted messages live in pool blocks until delivered, then go back.
    CountingListener listener;
    for (int i = 0; i < 2; ++i)
    {
        juce::Message* message = nullptr;
        {
            // The scope covers just the creation of the message, because posting it may allocate
            // in the message queue.
            CountAllocations counter;
            message = new PlainProgramMessage();
            EXPECT_EQ (counter.count(), 0);
        }
        // Posting hands the message over to the queue, so it is not deleted here.
        listener.postMessage (message);
    }
    EXPECT_EQ (pool.getNumBlocksInUse (plain), 2);
    listener.postMessage (new ActionProgramMessage ("bpmUpdate"));
    EXPECT_EQ (pool.getNumBlocksInUse (action), 1);
    EXPECT_EQ (pool.getNumBlocks (plain), 1024);

    // Delivery needs the message loop to run on this thread. It runs in slices of 10 ms and stops
    // at the third message, with at most 1000 slices, about 10 seconds, so a lost message fails
    // the test instead of hanging it.
    for (int i = 0; i < 1000 && listener.received.size() < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (listener.received, juce::StringArray ({ "plain", "plain", "bpmUpdate" }));
    // The messages are destroyed after delivery, and their blocks must be back in the pools they
    // came from, with neither pool grown.
    EXPECT_EQ (pool.getNumBlocksInUse (plain), 0);
    EXPECT_EQ (pool.getNumBlocksInUse (action), 0);
    EXPECT_EQ (pool.getNumFreeBlocks (plain), 1024);
    EXPECT_EQ (pool.getNumFreeBlocks (action), 64);
}
