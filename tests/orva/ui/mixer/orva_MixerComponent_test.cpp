#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

using namespace orva;

TEST (MixerComponent, CrossfaderPositionsReachTheMixerAsGainsOfBothSideCurves)
{
    // Each side keeps full gain over its own half and falls linearly over the other.
    struct Case { double x; float a, b; };
    const Case cases[] = {
        { 0.0, 1.0f, 0.0f }, { 0.25, 1.0f, 0.5f }, { 0.5, 1.0f, 1.0f }, { 0.75, 0.5f, 1.0f }, { 1.0, 0.0f, 1.0f },
        { 1.0 / 30.0, 1.0f, 2.0f / 30.0f },
    };

    DJMixerAudioProcessor mixer;
    MixerComponent panel (&mixer);
    auto& crossfader = mixer.getCrossFaderMixerAudioProcessor();

    for (const auto& c : cases)
    {
        panel.setCrossfaderGainsFromSliderValue (c.x, true);
        EXPECT_NEAR (crossfader.getGainA(), c.a, 1e-6f) << c.x;
        EXPECT_NEAR (crossfader.getGainB(), c.b, 1e-6f) << c.x;
        EXPECT_DOUBLE_EQ (panel.getCrossfaderValue(), c.x);
    }
}

TEST (MixerComponent, OnlyAMovedSliderShowsThePosition)
{
    DJMixerAudioProcessor mixer;
    MixerComponent panel (&mixer);
    EXPECT_DOUBLE_EQ (panel.getCrossfaderValue(), 0.5);

    panel.setCrossfaderGainsFromSliderValue (1.0, false);
    EXPECT_DOUBLE_EQ (panel.getCrossfaderValue(), 0.5);
    EXPECT_FLOAT_EQ (mixer.getCrossFaderMixerAudioProcessor().getGainA(), 0.0f);

    MixerComponent detached (nullptr);
    detached.setCrossfaderGainsFromSliderValue (0.0, true);
    EXPECT_DOUBLE_EQ (detached.getCrossfaderValue(), 0.0);
}

TEST (MixerComponent, SideCurvesFollowTheirOffsets)
{
    struct Case { float v; double offset; float gain; };
    const Case cases[] = {
        { 0.3f, 0.0, 0.3f },  { 0.25f, -0.5, 0.5f }, { 0.5f, -0.5, 1.0f }, { 0.9f, -0.5, 1.0f },
        { 0.25f, 0.5, 0.0f }, { 0.75f, 0.5, 0.5f },  { 1.0f, 1.0, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MixerComponent::curveGain (c.v, c.offset), c.gain, 1e-6f) << c.v << " " << c.offset;
}
