#include <gtest/gtest.h>

#include "orva/core/audio/scratch/orva_ScratchGain.h"
#include "support/DeckSourceFixtures.h"

#include <cmath>

using orva::ScratchGain;

namespace
{
struct GainCase
{
    ScratchGain::SpeedGainFunctionKind kind;
    double speed;
    float gain;
};

const GainCase gainCases[] = {
    { ScratchGain::phonoSpeedGain, 0.0, 0.0f },   { ScratchGain::phonoSpeedGain, 0.5, 0.5f },
    { ScratchGain::phonoSpeedGain, 1.0, 1.0f },   { ScratchGain::phonoSpeedGain, 2.0, 1.3238f },
    { ScratchGain::quickSpeedGain, 0.05, 0.5f },  { ScratchGain::quickSpeedGain, 0.1, 1.0f },
    { ScratchGain::quickSpeedGain, 3.0, 1.0f },   { ScratchGain::logSpeedGain, 0.0, 0.0f },
    { ScratchGain::logSpeedGain, 1.0, 1.0f },     { ScratchGain::logSpeedGain, 0.5, 0.74036f },
    { ScratchGain::logSpeedGain, 20.0, 2.25768f }, { ScratchGain::logSpeedGain, 1.04, 1.01536f },
    { ScratchGain::logSpeedGain, 0.96, 0.98408f },
};
} // namespace

class SpeedGainTable : public testing::TestWithParam<GainCase>
{
};

TEST_P (SpeedGainTable, GivesTheGainForTheSpeed)
{
    const auto& c = GetParam();
    EXPECT_NEAR (ScratchGain::getSpeedGainFunction (c.kind) (c.speed), c.gain, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Functions, SpeedGainTable, testing::ValuesIn (gainCases));

TEST (ScratchGainTest, ARampEndsExactlyOnItsTarget)
{
    ScratchGain gain;
    gain.setSpeedGainFunction (ScratchGain::phonoSpeedGain);

    auto buffer = decktest::filledBuffer (4, 1.0f);
    gain.process (buffer, 0.5);
    const float ramp[] = { 0.875f, 0.75f, 0.625f, 0.5f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), ramp[i]);
        EXPECT_FLOAT_EQ (buffer.getSample (1, i), ramp[i]);
    }
    EXPECT_EQ (gain.getGain(), 0.5f);

    // The next block at the same speed does not ramp again.
    buffer = decktest::filledBuffer (4, 1.0f);
    gain.process (buffer, 0.5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 0.5f);
}

TEST (ScratchGainTest, ASteadyHalfSpeedScratchStaysScaledBy0_7404)
{
    ScratchGain gain;
    for (int block = 0; block < 5; ++block)
    {
        auto buffer = decktest::filledBuffer (256, 1.0f);
        gain.process (juce::AudioSourceChannelInfo (buffer), 0.5);
        EXPECT_NEAR (buffer.getSample (0, 255), 0.7404f, 1e-4) << block;
        if (block > 0)
            EXPECT_NEAR (buffer.getSample (1, 0), 0.7404f, 1e-4) << block;
    }
    EXPECT_NEAR (gain.getGain(), std::log10 (5.5), 1e-6);
}

TEST (ScratchGainTest, NormalSpeedLeavesTheSignalAlone)
{
    ScratchGain gain;
    auto buffer = decktest::filledBuffer (64, 0.3f);
    buffer.setSample (0, 10, 1e-25f);
    gain.process (buffer, 1.0);
    EXPECT_EQ (buffer.getSample (0, 0), 0.3f);
    EXPECT_EQ (buffer.getSample (0, 10), 1e-25f);
}

TEST (ScratchGainTest, TinySamplesLeaveAsExactZero)
{
    ScratchGain gain;
    auto buffer = decktest::filledBuffer (8, 1e-25f);
    gain.process (buffer, 0.5); // ramping
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 0.0f);

    buffer = decktest::filledBuffer (8, -1e-25f);
    gain.process (buffer, 0.5); // steady
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (buffer.getSample (1, i), 0.0f);

    EXPECT_EQ (orva::zeroSnap (1e-23f), 1e-23f);
    EXPECT_EQ (orva::zeroSnap (-5e-25f), 0.0f);
}

TEST (ScratchGainTest, OnlyTheGivenRangeIsScaled)
{
    ScratchGain gain;
    auto buffer = decktest::filledBuffer (16, 1.0f);
    gain.process (buffer, 4, 8, 0.0);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0f);
    EXPECT_EQ (buffer.getSample (0, 11), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 12), 1.0f);
    gain.process (buffer, 0, 0, 1.0); // an empty range changes nothing
    EXPECT_EQ (gain.getGain(), 0.0f);
}
