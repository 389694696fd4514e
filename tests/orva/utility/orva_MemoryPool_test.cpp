/*
 * Tests a pool of equal-sized blocks and a second pool that keeps one such pool per block size.
 * Blocks are acquired, released and reserved, and the counts of total, free and used blocks are
 * compared after each step. Both pools recognise their own blocks on release and refuse other
 * pointers.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_MemoryPool.h"
#include "orva/utility/orva_MultiSizeMemoryPool.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace
{
using Pool = orva::MemoryPool<juce::DummyCriticalSection>;
using MultiPool = orva::MultiSizeMemoryPool<orva::RealTimeCriticalSection>;

// Returns the blocks in the order the pool gave them. A count above the number of free blocks
// makes the pool grow, and the caller has to release the blocks.
std::vector<void*> acquireAll (Pool& pool, int count)
{
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back (pool.acquire());
    return blocks;
}
} // namespace

TEST (MemoryPoolTest, PrimedBlocksAreHandedOutHighestAddressFirst)
{
    Pool pool (32, 16);
    EXPECT_EQ (pool.getBlockSize(), 32u);
    EXPECT_EQ (pool.getNumBlocks(), 16);
    EXPECT_EQ (pool.getNumFreeBlocks(), 16);

    auto blocks = acquireAll (pool, 16);
    // Read backwards, the addresses must rise. is_sorted accepts equal neighbours, so the set on
    // the next line is what rules out a block handed out twice.
    EXPECT_TRUE (std::is_sorted (blocks.rbegin(), blocks.rend()));
    EXPECT_EQ (std::set<void*> (blocks.begin(), blocks.end()).size(), 16u);
    EXPECT_EQ (pool.getNumBlocks(), 16);
    EXPECT_EQ (pool.getNumBlocksInUse(), 16);

    // Every block is usable for its full size.
    for (auto* b : blocks)
        std::memset (b, 0xab, 32);

    // Released out of order on purpose: the next acquire must give the highest address, not the
    // block released last. As the addresses fall with the index, that is blocks[2].
    for (auto* b : { blocks[9], blocks[2], blocks[14] })
        EXPECT_TRUE (pool.release (b));
    EXPECT_EQ (pool.acquire(), std::max ({ blocks[9], blocks[2], blocks[14] }));

    // Two of the three blocks released above are still free here. Releasing them again is refused
    // and changes nothing.
    for (auto* b : blocks)
        pool.release (b);
}

// The fifth request finds the four primed blocks taken and adds one. That block stays after its
// release, so the second round of five needs no growth.
TEST (MemoryPoolTest, ExhaustedPoolGrowsByOneBlockAndKeepsIt)
{
    Pool pool (24, 4);
    auto blocks = acquireAll (pool, 5);
    EXPECT_EQ (pool.getNumBlocks(), 5);
    EXPECT_EQ (pool.getNumFreeBlocks(), 0);

    for (auto* b : blocks)
        pool.release (b);
    EXPECT_EQ (pool.getNumFreeBlocks(), 5);

    auto again = acquireAll (pool, 5);
    EXPECT_EQ (std::set<void*> (again.begin(), again.end()), std::set<void*> (blocks.begin(), blocks.end()));
    EXPECT_EQ (pool.getNumBlocks(), 5);
    for (auto* b : again)
        pool.release (b);
}

TEST (MemoryPoolTest, ForeignAndRepeatedReleasesChangeNothing)
{
    Pool pool (16, 2);
    auto* block = pool.acquire();

    int foreign = 0;
    EXPECT_FALSE (pool.release (&foreign));
    EXPECT_FALSE (pool.release (nullptr));
    EXPECT_EQ (pool.getNumBlocksInUse(), 1);

    EXPECT_TRUE (pool.release (block));
    EXPECT_FALSE (pool.release (block));
    EXPECT_EQ (pool.getNumFreeBlocks(), 2);
    EXPECT_EQ (pool.getNumBlocks(), 2);
}

// The count given to reserve is a total that includes blocks in use. With 3 present, reserve (2)
// adds none and reserve (10) adds 7, leaving 9 free and 1 in use.
TEST (MemoryPoolTest, ReserveAddsOnlyTheMissingBlocks)
{
    Pool pool (8, 3);
    auto* inUse = pool.acquire();

    pool.reserve (2);
    EXPECT_EQ (pool.getNumBlocks(), 3);

    pool.reserve (10);
    EXPECT_EQ (pool.getNumBlocks(), 10);
    EXPECT_EQ (pool.getNumFreeBlocks(), 9);
    EXPECT_EQ (pool.getNumBlocksInUse(), 1);
    pool.release (inUse);
}

TEST (MemoryPoolTest, DestructorFreesBlocksStillInUse)
{
    // The leak checker of the sanitized build fails this test if any block survives.
    auto pool = std::make_unique<Pool> (64, 8);
    // Two more than primed, so blocks added by growth are covered too.
    auto blocks = acquireAll (*pool, 10);
    EXPECT_EQ (pool->getNumBlocksInUse(), 10);
    pool.reset();
}

// Repeated reservations for a size raise its total and are not summed: 3 then 6 gives 6, and 2
// then 1 stays at 2. A size without a pool reports 0 blocks.
TEST (MultiSizeMemoryPoolTest, OnePoolPerExactSizeInOrderOfCreation)
{
    MultiPool pool (5);
    pool.reserve (24, 3);
    pool.reserve (32, 2);
    pool.reserve (24, 6);
    pool.reserve (32, 1);

    EXPECT_EQ (pool.getBlockSizes(), (std::vector<std::size_t> { 24, 32 }));
    EXPECT_EQ (pool.getNumBlocks (24), 6);
    EXPECT_EQ (pool.getNumBlocks (32), 2);
    EXPECT_EQ (pool.getNumBlocks (40), 0);

    // A new size gets a pool of the default count on its first request.
    auto* block = pool.acquire (40);
    EXPECT_EQ (pool.getBlockSizes(), (std::vector<std::size_t> { 24, 32, 40 }));
    EXPECT_EQ (pool.getNumBlocks (40), 5);
    EXPECT_EQ (pool.getNumBlocksInUse (40), 1);
    EXPECT_TRUE (pool.release (block));
    EXPECT_EQ (pool.getNumFreeBlocks (40), 5);
}

TEST (MultiSizeMemoryPoolTest, ReleaseReturnsToTheOwningPoolOnly)
{
    MultiPool pool (4);
    auto* small = pool.acquire (16);
    auto* large = pool.acquire (48);

    EXPECT_TRUE (pool.release (large));
    EXPECT_EQ (pool.getNumFreeBlocks (48), 4);
    EXPECT_EQ (pool.getNumBlocksInUse (16), 1);

    double foreign = 0.0;
    EXPECT_FALSE (pool.release (&foreign));
    // The block has already gone back, so its owning pool refuses it although the address is one
    // of its own.
    EXPECT_FALSE (pool.release (large));
    EXPECT_EQ (pool.getNumBlocks (16), 4);
    EXPECT_EQ (pool.getNumBlocks (48), 4);

    EXPECT_TRUE (pool.release (small));
}
