/*
 * Checks a selector that copies channels within one buffer. Entry i of the input map names the
 * source and entry i of the output map the destination, with -1 standing for channel i itself.
 * Each test channel carries a label, so a result reads as a list of source channels. A selector
 * copies only once prepareToPlay has been called.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "support/mixer_ChangeCounter.h"

#include <vector>

using orva::ChannelSelectorAudioProcessor;

namespace
{
juce::MidiBuffer midi;

/** Every sample of channel c holds c + 1 plus a ramp, so a copy shows where it came from. */
juce::AudioBuffer<float> labelledBuffer (int channels, int n)
{
    juce::AudioBuffer<float> buffer (channels, n);
    // The ramp exposes samples copied from the wrong position: sample 5 of channel 2 is 3.005. It
    // stays below the next label as long as n is at most 1000.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, float (c + 1) + float (i) / 1000.0f);
    return buffer;
}

/** The label (source channel) of each channel, -1 when a channel is not a plain copy. */
std::vector<int> labels (const juce::AudioBuffer<float>& buffer)
{
    std::vector<int> result;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // Sample 0 has no ramp part, so it holds exactly the label plus one.
        const int label = int (buffer.getSample (c, 0)) - 1;
        bool consistent = true;
        // Exact comparison works because the expected value is computed by the same expression
        // that filled the buffer, and a copy does not alter it.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            consistent = consistent && buffer.getSample (c, i) == float (label + 1) + float (i) / 1000.0f;
        result.push_back (consistent ? label : -1);
    }
    return result;
}

// Each map has two entries, matching the two-channel selector, while expectedLabels covers all six
// channels of the buffer.
struct SelectorCase
{
    std::vector<int> inputMap, outputMap;
    std::vector<int> expectedLabels; // per buffer channel, the channel its content came from
};
} // namespace

TEST (ChannelSelectorTest, CopiesByItsMaps)
{
    // In the swap { 1, 0 }, copying straight from channel to channel would overwrite channel 0
    // before it was read and give { 1, 1 } instead of { 1, 0 }.
    for (const auto& c : std::vector<SelectorCase> {
             { { -1, -1 }, { 4, 5 }, { 0, 1, 2, 3, 0, 1 } },
             { { 4, 5 }, { 4, 5 }, { 0, 1, 2, 3, 4, 5 } },
             { { 1, 0 }, { -1, -1 }, { 1, 0, 2, 3, 4, 5 } }, // sources are read before writing
             { { 2, 3 }, { 4, 5 }, { 0, 1, 2, 3, 2, 3 } },
             { { 5, 9 }, { 0, 1 }, { 5, 1, 2, 3, 4, 5 } },   // a channel the buffer lacks is skipped
             { { 2, 3 }, { 0, 12 }, { 2, 1, 2, 3, 4, 5 } } })
    {
        ChannelSelectorAudioProcessor selector (2);
        ASSERT_TRUE (selector.setInputMap (c.inputMap));
        ASSERT_TRUE (selector.setOutputMap (c.outputMap));
        selector.prepareToPlay (44100, 32);

        auto buffer = labelledBuffer (6, 64);
        selector.processBlock (buffer, midi);
        EXPECT_EQ (labels (buffer), c.expectedLabels);
    }
}

TEST (ChannelSelectorTest, BlocksLongerThanTheWorkBufferAreCopiedInPieces)
{
    ChannelSelectorAudioProcessor selector (2);
    selector.setInputMap (std::vector<int> { 1, 0 });
    selector.prepareToPlay (44100, 4); // room for 8 samples

    // 21 samples with room for 8 take pieces of 8, 8 and 5, so the last, partly filled piece is
    // covered too.
    auto buffer = labelledBuffer (2, 21);
    selector.processBlock (buffer, midi);
    EXPECT_EQ (labels (buffer), (std::vector<int> { 1, 0 }));
}

TEST (ChannelSelectorTest, UnpreparedSelectorDoesNothing)
{
    ChannelSelectorAudioProcessor selector (2);
    selector.setInputMap (std::vector<int> { 1, 0 });
    auto buffer = labelledBuffer (2, 8);
    // The map is set but the selector was not prepared, so the swap does not take place and the
    // labels keep their order.
    selector.processBlock (buffer, midi);
    EXPECT_EQ (labels (buffer), (std::vector<int> { 0, 1 }));
}

TEST (ChannelSelectorTest, MapsKeepTheirLengthAndAnnounceChanges)
{
    ChannelSelectorAudioProcessor selector (2);
    EXPECT_EQ (selector.getName(), "ChannelSelector");
    EXPECT_EQ (selector.getInputMap(), (std::vector<int> { -1, -1 }));
    EXPECT_EQ (selector.getOutputMap(), (std::vector<int> { -1, -1 }));

    mixertest::ChangeCounter counter;
    counter.watch (selector);

    // A map that is too long or empty is refused whole: the call returns false, the old map stays
    // and no change is announced.
    EXPECT_FALSE (selector.setInputMap (std::vector<int> { 2, 3, 4 }));
    EXPECT_FALSE (selector.setOutputMap (std::vector<int> {}));
    counter.deliver();
    EXPECT_EQ (counter.count (selector), 0);
    EXPECT_EQ (selector.getInputMap(), (std::vector<int> { -1, -1 }));

    // Only the length decides; 6 and 7 are accepted without knowing how many channels a buffer
    // will have.
    EXPECT_TRUE (selector.setInputMap (std::vector<int> { 6, 7 }));
    counter.deliver();
    EXPECT_EQ (counter.count (selector), 1);
    EXPECT_EQ (selector.getInputMap(), (std::vector<int> { 6, 7 }));
}
