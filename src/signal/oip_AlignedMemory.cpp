/*
 * Hands out and releases heap blocks that start on the alignment boundary. The typed templates
 * check the element count, turn it into bytes and pass it to the byte form, which does the
 * rounding and the allocation. Both release forms end in std::free, which accepts memory from
 * std::aligned_alloc.
 */
#include "signal/oip_AlignedMemory.h"

#include <cstdlib>
#include <limits>

namespace oip
{
void* alignedMalloc (unsigned long size) noexcept
{
    // The upper limit keeps the rounding sum below from wrapping round to a tiny block. A size of
    // 100 becomes 163 / 64 = 2 boundaries, so 128 bytes.
    if (size == 0 || size > std::numeric_limits<unsigned long>::max() - alignmentBoundary)
        return nullptr;

    // aligned_alloc wants a size that is a whole number of boundaries.
    auto rounded = (size + alignmentBoundary - 1) / alignmentBoundary * alignmentBoundary;
    return std::aligned_alloc (alignmentBoundary, rounded);
}

void alignedFree (void* block) noexcept
{
    std::free (block);
}

template <AlignedElement T>
T* alignedMalloc (int n) noexcept
{
    // Testing n < 1 first keeps a negative count from becoming a huge unsigned one.
    if (n < 1 || static_cast<unsigned long> (n) > std::numeric_limits<unsigned long>::max() / sizeof (T))
        return nullptr;

    return static_cast<T*> (alignedMalloc (static_cast<unsigned long> (n) * sizeof (T)));
}

template <AlignedElement T>
void alignedFree (T* block) noexcept
{
    std::free (block);
}

// The template bodies are visible only here, so a new element type needs its instantiations in
// this list.
template signed char* alignedMalloc<signed char> (int) noexcept;
template unsigned char* alignedMalloc<unsigned char> (int) noexcept;
template short* alignedMalloc<short> (int) noexcept;
template unsigned short* alignedMalloc<unsigned short> (int) noexcept;
template int* alignedMalloc<int> (int) noexcept;
template unsigned int* alignedMalloc<unsigned int> (int) noexcept;
template float* alignedMalloc<float> (int) noexcept;
template double* alignedMalloc<double> (int) noexcept;

template void alignedFree<signed char> (signed char*) noexcept;
template void alignedFree<unsigned char> (unsigned char*) noexcept;
template void alignedFree<short> (short*) noexcept;
template void alignedFree<unsigned short> (unsigned short*) noexcept;
template void alignedFree<int> (int*) noexcept;
template void alignedFree<unsigned int> (unsigned int*) noexcept;
template void alignedFree<float> (float*) noexcept;
template void alignedFree<double> (double*) noexcept;
} // namespace oip
