/*
 * Mixes a four-channel buffer, side A in channels 0-1 and side B in 2-3, into channels 0-1.
 * setGains sets the targets, the next processBlock ramps to them over its own length, and later
 * blocks hold them. The tests therefore run one block to settle the gains before they measure.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_CrossFaderMixerAudioProcessor.h"
#include "support/mixer_ChangeCounter.h"

#include <limits>

using orva::CrossFaderMixerAudioProcessor;

namespace
{
juce::MidiBuffer midi;
// The levels differ and are exact in binary, so a sum shows how much of each side went in and some
// checks can compare exactly.
constexpr float sideA = 0.25f, sideB = 0.5f;

juce::AudioBuffer<float> sides (int n)
{
    juce::AudioBuffer<float> buffer (4, n);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), c < 2 ? sideA : sideB, n);
    return buffer;
}

/** Mixes one block from gains (fromA, fromB) to (toA, toB). */
juce::AudioBuffer<float> mixTransition (float fromA, float fromB, float toA, float toB, int n)
{
    CrossFaderMixerAudioProcessor fader;
    fader.setGains (fromA, fromB);
    auto settle = sides (n);
    // Uses up the ramp from the initial gains, so the second block holds only the transition under
    // test.
    fader.processBlock (settle, midi);
    fader.setGains (toA, toB);
    auto block = sides (n);
    fader.processBlock (block, midi);
    return block;
}
} // namespace

TEST (CrossFaderTest, GainTransitionsRampOverOneBlock)
{
    struct Case
    {
        const char* name;
        float fromA, fromB, toA, toB;
        float firstA, lastA; // gain on side A at the first and last sample
        float firstB, lastB; // gain on side B at the first and last sample
    };
    constexpr int n = 512;
    // A fade-out ends on exactly 0 at the last sample, while a fade-in is still one step short of
    // 1. For "B fades in" the last sample is 0.25 + 0.5 * 511 / 512, about 0.749.
    for (const Case c : {
             Case { "both at one", 1, 1, 1, 1, 1, 1, 1, 1 },
             Case { "A fades out", 1, 1, 0, 1, 1, 0, 1, 1 },
             Case { "B fades in", 1, 0, 1, 1, 1, 1, 0, float (n - 1) / n },
             Case { "B stays off", 1, 0, 1, 0, 1, 1, 0, 0 },
             Case { "B held at half", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f } })
    {
        const auto block = mixTransition (c.fromA, c.fromB, c.toA, c.toB, n);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_FLOAT_EQ (block.getSample (ch, 0), sideA * c.firstA + sideB * c.firstB) << c.name;
            EXPECT_FLOAT_EQ (block.getSample (ch, n - 1), sideA * c.lastA + sideB * c.lastB) << c.name;
            EXPECT_EQ (block.getSample (ch + 2, n - 1), sideB) << "side B's channels are left as they were";
        }
    }
}

TEST (CrossFaderTest, LaterBlocksUseTheNewGains)
{
    CrossFaderMixerAudioProcessor fader;
    fader.setGains (1, 0);
    auto rampOut = sides (64);
    // This block carries side B's fade-out and is not checked; the next one has constant gains.
    fader.processBlock (rampOut, midi);
    auto a = sides (64);
    fader.processBlock (a, midi);
    EXPECT_EQ (a.getSample (0, 10), sideA) << "side A alone, untouched";

    fader.setGains (0, 1);
    auto fade = sides (64);
    fader.processBlock (fade, midi);
    auto b = sides (64);
    fader.processBlock (b, midi);
    // Side B is read from channel 1, since the mix is written to side A's channels.
    EXPECT_EQ (b.getSample (1, 10), sideB);
}

TEST (CrossFaderTest, GainsOutsideZeroToOneAreIgnored)
{
    CrossFaderMixerAudioProcessor fader;
    EXPECT_EQ (fader.getName(), "CrossFader");
    // These counts do not describe the buffer, which has four channels in the tests above.
    EXPECT_EQ (fader.getTotalNumInputChannels(), 2);
    EXPECT_EQ (fader.getTotalNumOutputChannels(), 1);

    mixertest::ChangeCounter counter;
    counter.watch (fader);

    // Each gain is judged by itself: 1.5 is refused and A stays at 1, while 0.5 is taken for B.
    fader.setGains (1.5f, 0.5f);
    EXPECT_EQ (fader.getGainA(), 1.0f);
    EXPECT_EQ (fader.getGainB(), 0.5f);
    counter.deliver();
    EXPECT_EQ (counter.count (fader), 1);

    fader.setGains (1.0f, 0.5f);
    // NaN compares false with any bound, so it does not count as inside the range.
    fader.setGains (-0.1f, std::numeric_limits<float>::quiet_NaN());
    counter.deliver();
    EXPECT_EQ (counter.count (fader), 1) << "nothing changed, nothing sent";
    EXPECT_EQ (fader.getGainA(), 1.0f);
    EXPECT_EQ (fader.getGainB(), 0.5f);

    fader.setGains (0.0f, 1.0f);
    EXPECT_EQ (fader.getGainA(), 0.0f);
    EXPECT_EQ (fader.getGainB(), 1.0f);
}
