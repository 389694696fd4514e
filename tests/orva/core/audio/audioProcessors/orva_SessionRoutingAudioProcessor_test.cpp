/*
 * Checks how the routing stage places the session's mix on the device outputs, using a mix in
 * which each channel carries its own number. The values that come out then show which channels
 * were added together and at what gain. A preset is chosen either by writing the parameter or
 * through the settings, and the next processed block applies it at once, without a ramp. The
 * parameter runs from 0 to 1 in steps of 0.125, which gives the codes 0 to 8, of which 0 to 5 are
 * named presets.
 */
#include "orva/core/audio/audioProcessors/orva_SessionRoutingAudioProcessor.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "support/orvatest_MessageWaits.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Routing = orva::SessionRoutingAudioProcessor;
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

constexpr int numSamples = 64;

/** The session's mix after the mixer: channel c carries c + 1 (cue 1-2, master 3-4,
    mixer channels 5-6 and 7-8), channels 8-9 carry 9 and 10. */
juce::AudioSampleBuffer makeMix()
{
    // Ten channels are more than the stage's eight inputs, so the tests also see what happens to
    // the two beyond them: they must come out silent.
    juce::AudioSampleBuffer buffer (10, numSamples);
    for (int channel = 0; channel < 10; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), static_cast<float> (channel + 1), numSamples);
    return buffer;
}

// Routes one fresh mix and returns one value per channel. The inner check makes that single value
// stand for the whole block, so a preset that faded in would fail here even if its first sample
// were right.
std::vector<float> routeOnce (Routing& routing)
{
    auto buffer = makeMix();
    juce::MidiBuffer midi;
    routing.processBlock (buffer, midi);

    std::vector<float> firstSamples;
    for (int channel = 0; channel < 10; ++channel)
    {
        // Every sample of a channel carries the same value (no ramp anywhere).
        for (int i = 1; i < numSamples; ++i)
            EXPECT_EQ (buffer.getSample (channel, i), buffer.getSample (channel, 0)) << "channel " << channel;
        firstSamples.push_back (buffer.getSample (channel, 0));
    }
    return firstSamples;
}

class SessionRoutingTest : public testing::Test
{
protected:
    SessionRoutingTest()
    {
        settings.registerSettings (provider);
    }

    // The value is the preset's code times 0.125, for example 0.5 for code 4. It takes effect in
    // the next block, not in this call.
    void selectPreset (Routing& routing, float value)
    {
        routing.setParameter (routing.getRoutingPresetIndex(), value);
    }

    orva::KestruneSettingsProvider provider;
    orva::SettingsManager settings;
};

struct PresetCase
{
    int id;
    const char* name;
    // Each pair is { mix channel, device output }, both from 0: { 4, 0 } sends the channel
    // carrying 5 to the first output.
    Pairs connections;
    std::vector<float> outputs; // device outputs 1-6 then the four silent channels
};

class SessionRoutingPresetTest : public SessionRoutingTest, public testing::WithParamInterface<PresetCase>
{
};

TEST_P (SessionRoutingPresetTest, EachPresetPlacesTheMixOnTheDeviceOutputsFromItsFirstBlock)
{
    const auto& c = GetParam();
    // Each case has its own processor, so no preset can profit from the state left by another.
    Routing routing (&settings);
    routing.prepareToPlay (44100.0, numSamples);

    // The name and the connection list come from static functions, separate from the audio path.
    // Checking both against the same case keeps what is displayed in step with what is heard.
    EXPECT_EQ (Routing::getPresetName (c.id), c.name);
    EXPECT_EQ (Routing::getActiveConnections (c.id), c.connections);

    selectPreset (routing, static_cast<float> (c.id) * 0.125f);
    // The first block must already be fully routed, and the second must give the same result, so
    // nothing may build up or carry over between blocks.
    EXPECT_EQ (routeOnce (routing), c.outputs);
    EXPECT_EQ (routeOnce (routing), c.outputs);
}

// The expected outputs follow from the mix values. Simple Stereo adds cue and master on each side,
// 1 + 3 = 4 and 2 + 4 = 6. Split Mono halves its sums: (3 + 4) / 2 = 3.5 for the master and (1 +
// 2) / 2 = 1.5 for the cue.
INSTANTIATE_TEST_SUITE_P (
    SessionRoutingAudioProcessor, SessionRoutingPresetTest,
    testing::Values (
        PresetCase { 0, "Simple Stereo", { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 3, 1 } }, { 1 + 3, 2 + 4, 0, 0, 0, 0, 0, 0, 0, 0 } },
        PresetCase { 1, "Dual Stereo", { { 2, 0 }, { 3, 1 }, { 0, 2 }, { 1, 3 } }, { 3, 4, 1, 2, 0, 0, 0, 0, 0, 0 } },
        PresetCase { 2, "Reversed Dual Stereo", { { 2, 2 }, { 3, 3 }, { 0, 0 }, { 1, 1 } }, { 1, 2, 3, 4, 0, 0, 0, 0, 0, 0 } },
        // Master and cue in mono at half level, already in the first block.
        PresetCase { 3, "Split Mono", { { 2, 0 }, { 3, 0 }, { 0, 1 }, { 1, 1 } }, { 3.5f, 1.5f, 0, 0, 0, 0, 0, 0, 0, 0 } },
        PresetCase { 4, "External Mixer", { { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 }, { 0, 4 }, { 1, 5 } },
                     { 5, 6, 7, 8, 1, 2, 0, 0, 0, 0 } },
        PresetCase { 5, "Alternate Dual Stereo", { { 2, 0 }, { 3, 1 }, { 0, 4 }, { 1, 5 } }, { 3, 4, 0, 0, 1, 2, 0, 0, 0, 0 } }));

TEST_F (SessionRoutingTest, TheProcessorIsNamedWithEightInputsAndSixOutputsAndOneParameter)
{
    Routing routing (&settings);
    EXPECT_EQ (routing.getName(), "SessionRouting");
    EXPECT_EQ (routing.getTotalNumInputChannels(), 8);
    EXPECT_EQ (routing.getTotalNumOutputChannels(), 6);
    ASSERT_EQ (routing.getNumParameters(), 1);
    EXPECT_EQ (routing.getParameterName (0), "Routing Preset");
    EXPECT_FALSE (routing.isParameterAutomatable (0));
    // Code 6 lies past the last named preset: its connection list is one to one and its name is
    // empty.
    EXPECT_EQ (Routing::getActiveConnections (6), (Pairs { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } }));
    EXPECT_TRUE (Routing::getPresetName (6).isEmpty());
}

TEST_F (SessionRoutingTest, TheSettingChoosesThePresetAndTheNextBlockAppliesIt)
{
    // This value is set before the processor exists, so the constructor has to read it; the later
    // change to 4 has to reach a processor that is already live.
    settings.setValueOf (4, orva::PropertyValue (1), true);
    Routing routing (&settings);
    routing.prepareToPlay (44100.0, numSamples);
    EXPECT_EQ (routing.getParameter (routing.getRoutingPresetIndex()), 0.125f);
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 3, 4, 1, 2, 0, 0, 0, 0, 0, 0 }));

    settings.setValueOf (4, orva::PropertyValue (4), true);
    // The parameter follows the setting at once, 4 * 0.125 = 0.5, before any block has run.
    EXPECT_EQ (routing.getParameter (routing.getRoutingPresetIndex()), 0.5f);
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 5, 6, 7, 8, 1, 2, 0, 0, 0, 0 }));

    // Other settings leave the routing alone.
    settings.setValueOf (9, orva::PropertyValue (false), true);
    EXPECT_EQ (routing.getParameter (routing.getRoutingPresetIndex()), 0.5f);
}

TEST_F (SessionRoutingTest, CodesBeyondThePresetsKeepSilenceOrResetTheRouting)
{
    Routing routing (&settings);
    routing.prepareToPlay (44100.0, numSamples);
    selectPreset (routing, 0.125f);
    // Dual Stereo has to be applied by a block first, so that there is a routing for code 6 to
    // leave in place.
    routeOnce (routing);

    selectPreset (routing, 0.75f); // 6: nothing changes
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 3, 4, 1, 2, 0, 0, 0, 0, 0, 0 }));

    selectPreset (routing, 0.875f); // 7: every output silent
    EXPECT_EQ (routeOnce (routing), (std::vector<float> (10, 0.0f)));

    // Only the six outputs are connected one to one; mix channels 7 to 10 still come out silent.
    selectPreset (routing, 1.0f); // 8: one to one
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 1, 2, 3, 4, 5, 6, 0, 0, 0, 0 }));
}

TEST_F (SessionRoutingTest, WritingTheCurrentPresetAgainReappliesItWithoutAChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;

    Routing routing (&settings);
    routing.prepareToPlay (44100.0, numSamples);
    routing.addChangeListener (&counter);
    // Messages posted while the processor was set up are delivered now, so the count starts from a
    // clean zero.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    counter.calls = 0;

    selectPreset (routing, 0.875f);
    routeOnce (routing);
    selectPreset (routing, 1.0f);
    // Three changes are made before the message loop runs. JUCE's ChangeBroadcaster merges pending
    // messages, so the listener is called once.
    selectPreset (routing, 0.875f);
    ASSERT_TRUE (orvatest::deliverPosted()) << "the change message was delivered";
    EXPECT_EQ (counter.calls, 1);
    counter.calls = 0;

    // The preset is already 0.875, so this write must restore the silent routing without telling
    // listeners of a change.
    selectPreset (routing, 0.875f);
    EXPECT_EQ (routeOnce (routing), (std::vector<float> (10, 0.0f)));
    // An unwanted message would arrive asynchronously, so it gets 20 ms to show up before the
    // count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (counter.calls, 0);

    routing.removeChangeListener (&counter);
}

// Split Mono runs at half gain and Simple Stereo at full gain. Had the half gain survived the
// switch, the first output would read 2 instead of 1 + 3 = 4.
TEST_F (SessionRoutingTest, SwitchingPresetsBetweenBlocksNeverMixesTwoPresets)
{
    Routing routing (&settings);
    routing.prepareToPlay (44100.0, numSamples);
    selectPreset (routing, 3 * 0.125f);
    EXPECT_EQ (routeOnce (routing)[0], 3.5f);

    selectPreset (routing, 0.0f);
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 4, 6, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

// The settings pointer may be null; the stage then starts on code 0, and writing that same code
// again still leaves it routed.
TEST (SessionRoutingWithoutSettings, StartsOnSimpleStereo)
{
    Routing routing (nullptr);
    routing.prepareToPlay (44100.0, numSamples);
    EXPECT_EQ (routing.getParameter (routing.getRoutingPresetIndex()), 0.0f);
    routing.setParameter (routing.getRoutingPresetIndex(), 0.0f);
    EXPECT_EQ (routeOnce (routing), (std::vector<float> { 4, 6, 0, 0, 0, 0, 0, 0, 0, 0 }));
}
} // namespace
