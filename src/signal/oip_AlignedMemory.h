#pragma once

#include <concepts>

namespace oip
{
/** The boundary every aligned block starts on: wide enough for any vector unit
    the vector functions can use, and a whole cache line. */
inline constexpr unsigned long alignmentBoundary = 64;

/** Allocates size bytes on the alignment boundary; null when size is 0 or the
    memory is not available. Release with alignedFree (void*). */
void* alignedMalloc (unsigned long size) noexcept;

/** Releases a block from the byte form; null is ignored. */
void alignedFree (void* block) noexcept;

/** The element types with their own typed allocation. */
template <typename T>
concept AlignedElement = std::same_as<T, signed char> || std::same_as<T, unsigned char>
                      || std::same_as<T, short> || std::same_as<T, unsigned short>
                      || std::same_as<T, int> || std::same_as<T, unsigned int>
                      || std::same_as<T, float> || std::same_as<T, double>;

/** Allocates n elements of T on the alignment boundary; null when n is below 1,
    the size overflows or the memory is not available. Release with alignedFree (T*). */
template <AlignedElement T>
T* alignedMalloc (int n) noexcept;

/** Releases a block from the typed form; null is ignored. */
template <AlignedElement T>
void alignedFree (T* block) noexcept;

extern template signed char* alignedMalloc<signed char> (int) noexcept;
extern template unsigned char* alignedMalloc<unsigned char> (int) noexcept;
extern template short* alignedMalloc<short> (int) noexcept;
extern template unsigned short* alignedMalloc<unsigned short> (int) noexcept;
extern template int* alignedMalloc<int> (int) noexcept;
extern template unsigned int* alignedMalloc<unsigned int> (int) noexcept;
extern template float* alignedMalloc<float> (int) noexcept;
extern template double* alignedMalloc<double> (int) noexcept;

extern template void alignedFree<signed char> (signed char*) noexcept;
extern template void alignedFree<unsigned char> (unsigned char*) noexcept;
extern template void alignedFree<short> (short*) noexcept;
extern template void alignedFree<unsigned short> (unsigned short*) noexcept;
extern template void alignedFree<int> (int*) noexcept;
extern template void alignedFree<unsigned int> (unsigned int*) noexcept;
extern template void alignedFree<float> (float*) noexcept;
extern template void alignedFree<double> (double*) noexcept;
} // namespace oip
