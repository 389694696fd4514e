/*
 * Checks how SampleBuffer lays out, reuses and refuses storage. All channels lie one after another
 * in a single block of channels x length samples plus 32 bytes, and the pointer array is null
 * beyond the channels in use. setSize keeps the block if the new size fits, allocates a zeroed one
 * if not, and empties the buffer when it returns false.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_SampleBuffer.h"

namespace
{
using orva::SampleBuffer;

TEST (SampleBuffer, ChannelsShareOneZeroedBlockWithSlack)
{
    const struct
    {
        int channels;
        juce::int64 length;
    } cases[] = { { 1, 1 }, { 2, 1000 }, { 3, 7 }, { 32, 5 } };

    for (const auto& c : cases)
    {
        SampleBuffer<short> buffer (c.channels, c.length);
        ASSERT_EQ (buffer.getNumChannels(), c.channels);
        EXPECT_EQ (buffer.getNumSamples(), c.length);
        // For 2 channels of 1000 shorts this is 2 x 2000 + 32 = 4032 bytes.
        EXPECT_EQ (buffer.getAllocatedBytes(), sizeof (short) * (size_t) (c.channels * c.length) + 32);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            EXPECT_EQ (buffer.getReadPointer (ch), buffer.getReadPointer (0) + ch * c.length) << "channel i starts at i x length";
            for (juce::int64 i = 0; i < c.length; ++i)
                ASSERT_EQ (buffer.getReadPointer (ch)[i], 0);
        }

        for (int ch = c.channels; ch < SampleBuffer<short>::maxNumChannels; ++ch)
            EXPECT_EQ (buffer.getArrayOfWritePointers()[ch], nullptr);
    }
}

TEST (SampleBuffer, ResizeReusesABlockBigEnoughAndReplacesOneTooSmall)
{
    SampleBuffer<unsigned char> buffer (2, 100);
    buffer.getWritePointer (0)[0] = 7;
    const auto* block = buffer.getReadPointer (0);

    // Since old samples survive a resize that fits, a caller who needs silence has to clear the
    // buffer itself.
    ASSERT_TRUE (buffer.setSize (1, 150)); // 150 + 32 bytes fit in 200 + 32
    EXPECT_EQ (buffer.getReadPointer (0), block);
    EXPECT_EQ (buffer.getReadPointer (0)[0], 7) << "a reused block keeps its contents";
    EXPECT_EQ (buffer.getNumSamples(), 150);
    EXPECT_EQ (buffer.getArrayOfWritePointers()[1], nullptr);

    ASSERT_TRUE (buffer.setSize (2, 1000));
    EXPECT_EQ (buffer.getAllocatedBytes(), 2032u);
    EXPECT_EQ (buffer.getReadPointer (0)[0], 0) << "a new block is zeroed";
    EXPECT_EQ (buffer.getReadPointer (1), buffer.getReadPointer (0) + 1000);
}

TEST (SampleBuffer, SizesItCannotHoldLeaveItEmpty)
{
    const struct
    {
        int channels;
        juce::int64 length;
    } refused[] = { { 33, 10 }, { -1, 10 }, { 2, -1 }, { 2, std::numeric_limits<juce::int64>::max() / 2 } };

    // The last size is there for overflow: 2 channels x 2 bytes x (2^62 - 1) + 32 wraps to 28 in
    // 64 bits, which would pass for a tiny block.
    for (const auto& c : refused)
    {
        // Starts with valid storage, so the checks show that a refused size also gives up the
        // previous block.
        SampleBuffer<short> buffer (2, 10);
        EXPECT_FALSE (buffer.setSize (c.channels, c.length)) << c.channels << " x " << c.length;
        EXPECT_EQ (buffer.getNumChannels(), 0);
        EXPECT_EQ (buffer.getNumSamples(), 0);
        EXPECT_EQ (buffer.getAllocatedBytes(), 0u);
        EXPECT_EQ (buffer.getReadPointer (0), nullptr);
    }
}
} // namespace
