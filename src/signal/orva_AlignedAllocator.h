#pragma once

#include "signal/oip_AlignedMemory.h"

#include <cstddef>
#include <limits>
#include <new>

namespace orva
{
/** Aligned bytes for the rest of the program, from the signal layer's byte form. */
inline void* alignedMalloc (unsigned long bytes) noexcept { return oip::alignedMalloc (bytes); }
inline void alignedFree (void* block) noexcept { oip::alignedFree (block); }

/** Called by the debugging-destructor mix-in when an object is destroyed; a place
    for a breakpoint, and otherwise nothing. */
void debugDestructor (const wchar_t* className, void* object);

/** A standard allocator over aligned memory: std::vector<float, AlignedAllocator<float>>
    is the program's aligned float vector. */
template <typename T>
class AlignedAllocator
{
public:
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U>&) noexcept {}

    T* allocate (std::size_t n)
    {
        if (n == 0)
            return nullptr;

        if (n > std::numeric_limits<unsigned long>::max() / sizeof (T))
            throw std::bad_array_new_length();

        auto* block = alignedMalloc (static_cast<unsigned long> (n * sizeof (T)));
        if (block == nullptr)
            throw std::bad_alloc();

        return static_cast<T*> (block);
    }

    void deallocate (T* block, std::size_t) noexcept { alignedFree (block); }

    template <typename U>
    bool operator== (const AlignedAllocator<U>&) const noexcept { return true; }
};
} // namespace orva
