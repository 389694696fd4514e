/*
 * Allocates blocks through the oip and orva forms and checks each returned address against
 * oip::alignmentBoundary. The byte form is tried first, then the element-counting template over
 * eight sample types, then the allocator behind a std::vector. Refusals are part of the contract:
 * the malloc forms answer null, while the allocator throws for a size it cannot meet. Raw blocks
 * go back through the alignedFree of the namespace they came from.
 */
#include <gtest/gtest.h>

#include "signal/oip_AlignedMemory.h"
#include "signal/orva_AlignedAllocator.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Null also passes, since address 0 leaves no remainder, so the raw-block tests assert non-null
// first.
bool isAligned (const void* p)
{
    return reinterpret_cast<std::uintptr_t> (p) % oip::alignmentBoundary == 0;
}
} // namespace

TEST (AlignedMemoryTest, ByteFormGivesWritableAlignedBlocks)
{
    for (unsigned long size : { 1ul, 3ul, 63ul, 64ul, 65ul, 1000ul, 1ul << 20 })
    {
        auto* block = static_cast<unsigned char*> (oip::alignedMalloc (size));
        ASSERT_NE (block, nullptr) << size;
        EXPECT_TRUE (isAligned (block)) << size;
        // The whole requested size is usable (the sanitizer checks the bounds).
        std::memset (block, 0xa5, size);
        EXPECT_EQ (block[size - 1], 0xa5);
        oip::alignedFree (block);
    }
}

TEST (AlignedMemoryTest, ByteFormRefusesZeroAndOverflowingSizes)
{
    EXPECT_EQ (oip::alignedMalloc (0ul), nullptr);
    // Adding 11 or more bytes of padding to ULONG_MAX - 10 would wrap to a tiny size, so the
    // refusal has to come before such a sum is used.
    EXPECT_EQ (oip::alignedMalloc (ULONG_MAX), nullptr);
    EXPECT_EQ (oip::alignedMalloc (ULONG_MAX - 10), nullptr);
    oip::alignedFree (nullptr);
}

template <typename T>
class TypedAlignedMemoryTest : public testing::Test
{
};

using AlignedTypes = testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, float, double>;
TYPED_TEST_SUITE (TypedAlignedMemoryTest, AlignedTypes);

TYPED_TEST (TypedAlignedMemoryTest, CountsElementsNotBytes)
{
    for (int n : { 1, 7, 512, 4097 })
    {
        // n counts elements: 4097 doubles take 32776 bytes.
        TypeParam* block = oip::alignedMalloc<TypeParam> (n);
        ASSERT_NE (block, nullptr) << n;
        EXPECT_TRUE (isAligned (block));
        // The remainder stays at 99 or less, which even signed char can hold; for n = 4097 the
        // last value is 4096 % 100 = 96.
        for (int i = 0; i < n; ++i)
            block[i] = static_cast<TypeParam> (i % 100);
        EXPECT_EQ (block[n - 1], static_cast<TypeParam> ((n - 1) % 100));
        oip::alignedFree (block);
    }
}

TYPED_TEST (TypedAlignedMemoryTest, RefusesCountsBelowOne)
{
    EXPECT_EQ (oip::alignedMalloc<TypeParam> (0), nullptr);
    EXPECT_EQ (oip::alignedMalloc<TypeParam> (-1), nullptr);
    EXPECT_EQ (oip::alignedMalloc<TypeParam> (INT_MIN), nullptr);
    oip::alignedFree (static_cast<TypeParam*> (nullptr));
}

TEST (AlignedAllocatorTest, AlignedFloatVectorStaysAlignedAsItGrows)
{
    std::vector<float, orva::AlignedAllocator<float>> samples;
    for (int i = 0; i < 5000; ++i)
    {
        samples.push_back (static_cast<float> (i));
        // Any push_back may move the data to a new block, so the address is checked after each
        // one.
        ASSERT_TRUE (isAligned (samples.data())) << i;
    }

    auto copy = samples;
    EXPECT_TRUE (isAligned (copy.data()));
    EXPECT_EQ (copy.size(), 5000u);
    EXPECT_EQ (copy[4999], 4999.0f);

    // resize alone keeps the large block; shrink_to_fit asks for a smaller one, which may move the
    // three elements.
    samples.resize (3);
    samples.shrink_to_fit();
    EXPECT_TRUE (isAligned (samples.data()));
    EXPECT_EQ (samples[2], 2.0f);
}

TEST (AlignedAllocatorTest, RefusesImpossibleSizesWithBadAlloc)
{
    orva::AlignedAllocator<double> allocator;
    // SIZE_MAX / 4 doubles of 8 bytes need about twice SIZE_MAX bytes, more than size_t can
    // express.
    EXPECT_THROW (allocator.allocate (SIZE_MAX / 4), std::bad_alloc);
    EXPECT_EQ (allocator.allocate (0), nullptr);
}

TEST (AlignedAllocatorTest, OrvaFormsForwardToTheByteForm)
{
    void* block = orva::alignedMalloc (100);
    ASSERT_NE (block, nullptr);
    EXPECT_TRUE (isAligned (block));
    std::memset (block, 0, 100);
    orva::alignedFree (block);
    EXPECT_EQ (orva::alignedMalloc (0), nullptr);
}
