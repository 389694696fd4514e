#pragma once

#include "orva/utility/orva_VectorSet.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace orva
{
/** Fixed-size memory blocks allocated up front and reused, so that a request within
    the primed count never reaches the general allocator.

    The pool owns every block, in use or free; each block is one allocation of the
    block size. A request finding no free block allocates one more, which then stays
    in the pool for good: the pool grows and never shrinks. Both sets always have room
    for every block the pool holds, so taking a free block and giving one back never
    allocate.

    The lock type guards each operation; the multi-size pool passes
    juce::DummyCriticalSection and does the locking itself.
*/
template <typename Lock = juce::DummyCriticalSection>
class MemoryPool
{
public:
    using ScopedLock = typename Lock::ScopedLockType;

    /** Allocates blockCount free blocks of blockSize bytes. */
    MemoryPool (std::size_t blockSize, std::size_t blockCount)
        : size (blockSize)
    {
        try
        {
            reserve (blockCount);
        }
        catch (...)
        {
            freeAllBlocks();
            throw;
        }
    }

    /** Frees every block, those still in use included. */
    virtual ~MemoryPool() { freeAllBlocks(); }

    /** Makes the pool hold at least blockCount blocks, allocating the missing ones as
        free blocks. */
    void reserve (std::size_t blockCount)
    {
        const ScopedLock sl (lock);
        makeRoomFor (blockCount);

        while (getTotal() < blockCount)
            freeBlocks.insert (allocateBlock());
    }

    /** The free block with the highest address, or a new block when none is free.
        Allocates only in that second case (audio thread, when primed). */
    void* acquire()
    {
        const ScopedLock sl (lock);

        if (freeBlocks.empty())
        {
            makeRoomFor (getTotal() + 1);
            auto* block = allocateBlock();
            inUse.insert (block);
            return block;
        }

        auto* block = freeBlocks[freeBlocks.size() - 1];
        freeBlocks.erase (freeBlocks.end() - 1);
        inUse.insert (block);
        return block;
    }

    /** Gives a block back to the free set. A block this pool did not hand out is left
        alone and the result is false. Never allocates (audio thread). */
    bool release (void* block) noexcept
    {
        const ScopedLock sl (lock);

        if (! inUse.removeIfContained (block))
            return false;

        freeBlocks.insert (block);
        return true;
    }

    std::size_t getBlockSize() const noexcept { return size; }

    int getNumBlocks() const
    {
        const ScopedLock sl (lock);
        return inUse.size() + freeBlocks.size();
    }

    int getNumFreeBlocks() const
    {
        const ScopedLock sl (lock);
        return freeBlocks.size();
    }

    int getNumBlocksInUse() const
    {
        const ScopedLock sl (lock);
        return inUse.size();
    }

private:
    std::size_t getTotal() const noexcept
    {
        return static_cast<std::size_t> (inUse.size() + freeBlocks.size());
    }

    // Room for every block in both sets keeps the insertions of acquire and release
    // free of allocation; growth past the primed count doubles the room.
    void makeRoomFor (std::size_t blockCount)
    {
        auto room = [blockCount] (const VectorSet<void*>& set)
        {
            auto capacity = set.getStorage().capacity();
            return capacity >= blockCount ? capacity : std::max (blockCount, capacity * 2);
        };

        inUse.reserve (room (inUse));
        freeBlocks.reserve (room (freeBlocks));
    }

    void* allocateBlock() const { return ::operator new (size); }

    void freeAllBlocks() noexcept
    {
        const ScopedLock sl (lock);

        for (auto* block : inUse)
            ::operator delete (block);

        for (auto* block : freeBlocks)
            ::operator delete (block);

        inUse.clear();
        freeBlocks.clear();
    }

    std::size_t size;
    VectorSet<void*> inUse;
    VectorSet<void*> freeBlocks;
    Lock lock;

    JUCE_DECLARE_NON_COPYABLE (MemoryPool)
};
} // namespace orva
