/*
 * Runs the gain ramps on short buffers of known samples and the EQ helpers on single control
 * values, comparing results with hand-computed numbers. The two ramps end differently:
 * applyGainRamp scales a buffer in place and reaches the target on its last sample, while
 * addWithGainRamp mixes a source into a destination and stops one step before the target, so a
 * following block can start on it. The functions are called directly, with no setup or order
 * between tests.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace orva;

namespace
{
struct RampCase
{
    float from, to;
    int n;
};

// Unit samples turn the output of a multiplying ramp into the gain curve itself, so it can be read
// straight from the buffer.
std::vector<float> ones (int n)
{
    return std::vector<float> (static_cast<size_t> (n), 1.0f);
}
} // namespace

TEST (GainRampTest, MultiplyingRampRunsFromPreviousToTargetOverTheBlock)
{
    // The one-sample case fixes a choice: from 0.3 to 0.9 it must give 0.9, so the target wins
    // over the start.
    for (const RampCase c : { RampCase { 1, 0, 512 }, RampCase { 0, 1, 512 }, RampCase { 0.25f, 0.75f, 7 },
                              RampCase { 2, 0.5f, 100 }, RampCase { 0.3f, 0.9f, 1 }, RampCase { 0.7f, 0.2f, 2 } })
    {
        auto x = ones (c.n);
        applyGainRamp (x.data(), c.n, c.from, c.to);

        EXPECT_EQ (x.back(), c.to) << "the last sample gets the target exactly";
        if (c.n > 1)
            EXPECT_FLOAT_EQ (x.front(), c.from);
        // The step divides by n - 1: 0.25 to 0.75 over 7 samples moves 0.5 / 6 at a time and
        // passes 0.5 at k = 3.
        for (int k = 1; k < c.n - 1; ++k)
            EXPECT_NEAR (x[size_t (k)], c.from + k * (c.to - c.from) / (c.n - 1), 1e-6f);
    }
}

TEST (GainRampTest, MultiplyingRampEndingAtOneLeavesTheLastSampleBitIdentical)
{
    std::vector<float> x { 0.123456789f, -0.987654321f, 0.333333343f };
    const auto last = x.back();
    applyGainRamp (x.data(), 3, 0.0f, 1.0f);
    EXPECT_EQ (x.front(), 0.0f);
    EXPECT_EQ (x.back(), last);
}

TEST (GainRampTest, EqualGainsScaleByTheConstant)
{
    const std::vector<float> input { 0.5f, -0.25f, 1e-3f };
    for (float g : { 1.0f, 0.0f, 0.5f, 1.5f })
    {
        auto x = input;
        applyGainRamp (x.data(), 3, g, g);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ (x[i], input[i] * g) << "gain " << g;
    }

    // NaN times 0 is still NaN, so a ramp that multiplied here would leave the bad sample in the
    // buffer.
    auto nan = input;
    nan[1] = std::numeric_limits<float>::quiet_NaN();
    applyGainRamp (nan.data(), 3, 0.0f, 0.0f);
    EXPECT_EQ (nan[1], 0.0f) << "gain 0 clears, it does not multiply";
}

TEST (GainRampTest, AddingRampStopsOneStepShortOfTheTarget)
{
    // With one sample this ramp gives the start gain, 0.2, where the multiplying ramp gives the
    // target.
    for (const RampCase c : { RampCase { 0, 1, 512 }, RampCase { 1, 0, 128 }, RampCase { 0.5f, 0.75f, 4 },
                              RampCase { 0.2f, 0.6f, 1 } })
    {
        auto destination = ones (c.n);
        const auto source = ones (c.n);
        addWithGainRamp (source.data(), destination.data(), c.n, c.from, c.to);
        // The step divides by n: 0.5 to 0.75 over 4 samples adds 0.5, 0.5625, 0.625 and 0.6875.
        // The destination began at 1, which is taken off again.
        for (int k = 0; k < c.n; ++k)
            EXPECT_NEAR (destination[size_t (k)] - 1.0f, c.from + k * (c.to - c.from) / c.n, 1e-6f);
    }

    // Side B fading in from 0 over 512 samples reaches (n - 1) / n on the last one.
    std::vector<float> mix (512, 0.0f);
    addWithGainRamp (ones (512).data(), mix.data(), 512, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (mix.back(), 511.0f / 512.0f);
}

TEST (GainRampTest, AddingRampWithEqualGains)
{
    const std::vector<float> source { 0.5f, -0.25f, 0.125f };
    for (float g : { 0.0f, 1.0f, 0.5f })
    {
        std::vector<float> destination { 1.0f, 1.0f, 1.0f };
        addWithGainRamp (source.data(), destination.data(), 3, g, g);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (destination[i], 1.0f + source[i] * g);
    }
}

TEST (GainRampTest, EmptyBlocksAreLeftAlone)
{
    float x = 0.5f, y = 0.25f;
    applyGainRamp (&x, 0, 1.0f, 0.0f);
    addWithGainRamp (&y, &x, -1, 0.0f, 1.0f);
    EXPECT_EQ (x, 0.5f);
}

namespace
{
// Ordered as gain at control 0, at control 1, then at the centre. Control 0.75 lies halfway
// between 1.0 and 1.4 and gives 1.2.
const std::array<float, 3> bassMapping { 0.0f, 1.4f, 1.0f };

struct MappingCase
{
    const char* what;
    float control;
    float expected;
};
} // namespace

TEST (EqControlsTest, KnobPositionsMapToFilterSettings)
{
    for (const MappingCase c : {
             MappingCase { "bass", 0.0f, 0.0f }, MappingCase { "bass", 0.25f, 0.5f }, MappingCase { "bass", 0.5f, 1.0f },
             MappingCase { "bass", 0.75f, 1.2f }, MappingCase { "bass", 1.0f, 1.4f },
             MappingCase { "mid", 0.0f, 0.0f }, MappingCase { "mid", 0.5f, 1.0f }, MappingCase { "mid", 1.0f, 2.0f },
             MappingCase { "q", 0.0f, 0.2f }, MappingCase { "q", 1.0f, 3.0f }, MappingCase { "q", 0.5f, 1.6f } })
    {
        const std::string what = c.what;
        const float got = what == "bass" ? eqControls::bassGain (c.control, bassMapping)
                        : what == "mid"  ? eqControls::midOrTrebleGain (c.control)
                                         : eqControls::quality (c.control);
        EXPECT_FLOAT_EQ (got, c.expected) << what << " at " << c.control;
    }
}

TEST (EqControlsTest, FrequencyIsAFractionOfTheSampleRate)
{
    // Exact equality needs the product rounded to float: 0.1f widened to double times 44100.0 is
    // about 4410.00007.
    EXPECT_EQ (eqControls::frequency (0.1f, 44100.0), 4410.0);
    EXPECT_DOUBLE_EQ (eqControls::frequency (0.5f, 48000.0), 24000.0);
    EXPECT_EQ (eqControls::frequency (0.0f, 44100.0), 0.0);
}

TEST (EqControlsTest, EffectiveGainNeverFallsBelowTheKillGain)
{
    struct Case
    {
        float gain;
        bool killed;
        float expected;
    };
    // A kill yields the floor of 0.1 even from gain 2, and NaN must end at the floor too, so the
    // order of the comparison matters.
    for (const Case c : { Case { 1.0f, false, 1.0f }, Case { 1.0f, true, 0.1f }, Case { 0.0f, false, 0.1f },
                          Case { 0.1f, false, 0.1f }, Case { 0.11f, false, 0.11f }, Case { 2.0f, true, 0.1f },
                          Case { std::numeric_limits<float>::quiet_NaN(), false, 0.1f } })
        EXPECT_EQ (eqControls::effectiveGain (c.gain, c.killed, 0.1f), c.expected) << c.gain << " " << c.killed;
}
