#pragma once

#include "orva/utility/orva_MemoryPool.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <memory>
#include <vector>

namespace orva
{
/** One MemoryPool per exact block size, behind one lock.

    A size never seen before gets a pool of the default block count on its first
    request (that request allocates the whole pool). Sizes are searched linearly in
    order of creation: there are only a handful of them.
*/
template <typename Lock = RealTimeCriticalSection>
class MultiSizeMemoryPool
{
public:
    using ScopedLock = typename Lock::ScopedLockType;

    explicit MultiSizeMemoryPool (std::size_t defaultBlockCountForNewSizes)
        : defaultBlockCount (defaultBlockCountForNewSizes)
    {
    }

    /** Frees every block of every pool, those still in use included. */
    ~MultiSizeMemoryPool()
    {
        const ScopedLock sl (lock);
        pools.clear();
        blockSizes.clear();
    }

    /** Makes the pool of blockSize hold at least blockCount blocks, creating it when
        there is none. */
    void reserve (std::size_t blockSize, std::size_t blockCount)
    {
        const ScopedLock sl (lock);

        if (auto* pool = findPool (blockSize))
            pool->reserve (blockCount);
        else
            addPool (blockSize, blockCount);
    }

    /** A block of exactly blockSize bytes: the highest free one of that size's pool.
        Allocates only when the pool has no free block or the size is new (audio
        thread, when primed). */
    void* acquire (std::size_t blockSize)
    {
        const ScopedLock sl (lock);

        auto* pool = findPool (blockSize);
        if (pool == nullptr)
            pool = addPool (blockSize, defaultBlockCount);

        return pool->acquire();
    }

    /** Gives a block back to the pool that handed it out. A pointer no pool handed out
        is neither freed nor kept, and the result is false. Never allocates (audio
        thread). */
    bool release (void* block) noexcept
    {
        const ScopedLock sl (lock);

        for (auto& pool : pools)
            if (pool->release (block))
                return true;

        return false;
    }

    std::size_t getDefaultBlockCount() const noexcept { return defaultBlockCount; }

    /** The block sizes, in order of creation. */
    std::vector<std::size_t> getBlockSizes() const
    {
        const ScopedLock sl (lock);
        return blockSizes;
    }

    /** Blocks held for that size, in use and free; 0 when the size has no pool. */
    int getNumBlocks (std::size_t blockSize) const
    {
        const ScopedLock sl (lock);
        auto* pool = findPool (blockSize);
        return pool != nullptr ? pool->getNumBlocks() : 0;
    }

    int getNumFreeBlocks (std::size_t blockSize) const
    {
        const ScopedLock sl (lock);
        auto* pool = findPool (blockSize);
        return pool != nullptr ? pool->getNumFreeBlocks() : 0;
    }

    int getNumBlocksInUse (std::size_t blockSize) const
    {
        const ScopedLock sl (lock);
        auto* pool = findPool (blockSize);
        return pool != nullptr ? pool->getNumBlocksInUse() : 0;
    }

private:
    using SizePool = MemoryPool<juce::DummyCriticalSection>;

    SizePool* findPool (std::size_t blockSize) const noexcept
    {
        for (size_t i = 0; i < blockSizes.size(); ++i)
            if (blockSizes[i] == blockSize)
                return pools[i].get();

        return nullptr;
    }

    SizePool* addPool (std::size_t blockSize, std::size_t blockCount)
    {
        auto pool = std::make_unique<SizePool> (blockSize, blockCount);
        auto* added = pool.get();

        // Both arrays grow first, so a failure leaves them parallel.
        blockSizes.reserve (blockSizes.size() + 1);
        pools.reserve (pools.size() + 1);
        blockSizes.push_back (blockSize);
        pools.push_back (std::move (pool));
        return added;
    }

    std::size_t defaultBlockCount;
    std::vector<std::size_t> blockSizes;
    std::vector<std::unique_ptr<SizePool>> pools;
    Lock lock;

    JUCE_DECLARE_NON_COPYABLE (MultiSizeMemoryPool)
};
} // namespace orva
