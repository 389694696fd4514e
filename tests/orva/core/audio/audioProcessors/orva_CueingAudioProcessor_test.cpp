/*
 * Checks a processor that adds a channel pair, scaled by the cue volume, onto the cue bus in the
 * same buffer while cueing is on. A new volume is reached by a ramp over the next block that is
 * mixed, starting from the volume used before. Blocks processed with cueing off leave both the bus
 * and that starting volume as they were.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_CueingAudioProcessor.h"
#include "support/mixer_ChangeCounter.h"

using orva::CueingAudioProcessor;

namespace
{
juce::MidiBuffer midi;

/** Channels 0-1 the cue bus at busValue, 2-3 the channel at channelValue. */
juce::AudioBuffer<float> cueBuffer (int n, float busValue, float channelValue)
{
    juce::AudioBuffer<float> buffer (4, n);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), c < 2 ? busValue : channelValue, n);
    return buffer;
}
} // namespace

TEST (CueingTest, OffLeavesTheCueBusAloneWhateverTheVolume)
{
    CueingAudioProcessor cue (2);
    EXPECT_EQ (cue.getName(), "Cueing");
    EXPECT_FALSE (cue.isCueing());

    cue.setCueVolume (0.5f);
    auto buffer = cueBuffer (16, 0.25f, 1.0f);
    cue.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (buffer.getSample (c, 15), 0.25f);
    EXPECT_EQ (buffer.getSample (2, 0), 1.0f) << "the channel itself is never changed";
}

TEST (CueingTest, OnAddsTheChannelAndRampsVolumeChanges)
{
    CueingAudioProcessor cue (2);
    cue.setCueing (true);

    auto unity = cueBuffer (8, 0.25f, 0.5f);
    cue.processBlock (unity, midi);
    // At the initial volume of 1 the sum is 0.25 + 0.5.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (unity.getSample (1, i), 0.75f);

    cue.setCueVolume (0.0f);
    auto ramp = cueBuffer (4, 0.0f, 1.0f);
    cue.processBlock (ramp, midi);
    // From 1 to 0 over four samples the step is 1/4. The ramp begins at the old volume, so its
    // last sample is still one step above the target.
    const float expected[] = { 1.0f, 0.75f, 0.5f, 0.25f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (ramp.getSample (0, i), expected[i]);

    // Both volumes 0: nothing is added.
    auto silent = cueBuffer (4, 0.125f, 1.0f);
    cue.processBlock (silent, midi);
    EXPECT_EQ (silent.getSample (0, 3), 0.125f);

    // Switched off while the volume changes: the previous volume keeps its value.
    cue.setCueing (false);
    cue.setCueVolume (1.0f);
    auto off = cueBuffer (4, 0.0f, 1.0f);
    cue.processBlock (off, midi);
    cue.setCueing (true);
    auto back = cueBuffer (4, 0.0f, 1.0f);
    cue.processBlock (back, midi);
    EXPECT_EQ (back.getSample (0, 0), 0.0f) << "fades in from the volume it had";
    // The ramp now rises from 0 in steps of 1/4: 0, 0.25, 0.5, 0.75.
    EXPECT_FLOAT_EQ (back.getSample (0, 3), 0.75f);
}

TEST (CueingTest, ChangeMessagesOnlyForChanges)
{
    CueingAudioProcessor cue (2);
    mixertest::ChangeCounter counter;
    counter.watch (cue);

    // Both calls repeat the initial state, off and volume 1, so no message is due.
    cue.setCueing (false);
    cue.setCueVolume (1.0f);
    counter.deliver();
    EXPECT_EQ (counter.count (cue), 0);

    cue.setCueing (true);
    // Delivered between the two changes so that each one counts, since JUCE merges change messages
    // that are still pending.
    counter.deliver();
    cue.setCueVolume (0.5f);
    counter.deliver();
    EXPECT_EQ (counter.count (cue), 2);
    EXPECT_EQ (cue.getCueVolume(), 0.5f);
}
