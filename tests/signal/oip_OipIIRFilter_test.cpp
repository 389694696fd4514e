/*
 * Measures OipIIRFilter from outside: an impulse goes through processSamples, and the gain of the
 * response at one frequency is compared with a calculated value. Other tests compare whole output
 * blocks for exact equality. They keep four things apart: the coefficients, the active flag, the
 * delay line and the number of sections, which is fixed at construction. A design call therefore
 * changes no structure; to get a cascade, design one filter and copy it. Processing advances the
 * delay line, so a filter is reset before reuse wherever its history would matter.
 */
#include <gtest/gtest.h>

#include "signal/oip_OipIIRFilter.h"
#include "support/mixer_SignalTools.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using oip::OipIIRFilter;
using mixertest::impulseResponse;
using mixertest::magnitudeAt;

namespace
{
constexpr double fs = 44100.0;
// 32768 samples, about 0.74 s at fs. The lowest cut-off whose gain is measured is 44.1 Hz, with a
// decay time of about 225 samples, so its ring is long over before the response ends.
constexpr int responseLength = 1 << 15;

// Does not reset the filter: the impulse meets whatever the delay line holds, and the filter keeps
// the new history afterwards.
std::vector<float> responseOf (OipIIRFilter& filter)
{
    return impulseResponse ([&] (float* x, int n) { filter.processSamples (x, n); }, responseLength);
}

// Takes the input by value, so one noise block can feed several filters unchanged.
std::vector<float> run (OipIIRFilter& filter, std::vector<float> x)
{
    filter.processSamples (x.data(), static_cast<int> (x.size()));
    return x;
}

/** |H| of an analogue Butterworth of the given order after the bilinear transform. */
double butterworthGain (double f, double fc, int order, bool highPass)
{
    // The bilinear transform bends the frequency axis, hence the ratio of tangents rather than f /
    // fc. At the cut-off the ratio is 1 and the gain 0.7071 for every order.
    const double ratio = std::tan (std::numbers::pi * f / fs) / std::tan (std::numbers::pi * fc / fs);
    const double r = highPass ? 1.0 / ratio : ratio;
    // For 2000 Hz against a 1000 Hz cut-off at order 4, the ratio is about 2.010 and the gain
    // about 0.061.
    return 1.0 / std::sqrt (1.0 + std::pow (r, 2 * order));
}

struct ResponseCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::function<void (OipIIRFilter&)> design;
    double frequency;
    double expectedGain;
    double tolerance = 1e-4; // relative; a direct form of higher order loses more to float coefficients
};

class FilterResponseTest : public testing::TestWithParam<ResponseCase>
{
};
} // namespace

TEST_P (FilterResponseTest, GainAtFrequency)
{
    const auto& c = GetParam();
    OipIIRFilter designed;
    c.design (designed);
    // A copy has the structure the design names (a default filter is a single section).
    OipIIRFilter filter (designed);
    const auto h = responseOf (filter);
    // The tolerance grows with gains above 1 and is absolute below: at 1e-4, a gain of 4 may be
    // off by 4e-4, and a gain of 0.01 by 1e-4.
    EXPECT_NEAR (magnitudeAt (h, c.frequency, fs), c.expectedGain, c.tolerance * std::max (1.0, c.expectedGain));
}

// Half power as a linear gain, about 0.7071.
const double minus3dB = std::sqrt (0.5);

// The gain argument of shelves and peaks acts squared: 2 gives 4 at the far end of a shelf or the
// centre of a peak, and 2 at the shelf frequency itself; 0.1 gives 0.01. Anti-aliasing takes no
// sample rate, so its cut-off is a fraction of fs: a quarter for ratio 2, and 0.001, or 44.1 Hz,
// for the tiny ratio. Orders 3 and 4 without biquads follow a true Butterworth of that order,
// unlike the cascades tested further down.
INSTANTIATE_TEST_SUITE_P (
    Designs, FilterResponseTest,
    testing::Values (
        ResponseCase { "LowPassAtCutOff", [] (auto& f) { f.makeLowPass (fs, 500, 2, false); }, 500, minus3dB },
        ResponseCase { "LowPassAtDc", [] (auto& f) { f.makeLowPass (fs, 500, 2, false); }, 0, 1.0 },
        ResponseCase { "LowPassBiquadChoiceIgnoredAtOrder2", [] (auto& f) { f.makeLowPass (fs, 500, 2, true); }, 500, minus3dB },
        ResponseCase { "HighPassAtCutOff", [] (auto& f) { f.makeHighPass (fs, 100, 2, false); }, 100, minus3dB },
        ResponseCase { "HighPassAtNyquist", [] (auto& f) { f.makeHighPass (fs, 100, 2, false); }, fs / 2, 1.0 },
        ResponseCase { "LowShelfAtDc", [] (auto& f) { f.makeLowShelf (fs, 200, 1, 2); }, 0, 4.0 },
        ResponseCase { "LowShelfAtFrequency", [] (auto& f) { f.makeLowShelf (fs, 200, 1, 2); }, 200, 2.0 },
        ResponseCase { "LowShelfAtNyquist", [] (auto& f) { f.makeLowShelf (fs, 200, 1, 2); }, fs / 2, 1.0 },
        ResponseCase { "LowShelfCutAtDc", [] (auto& f) { f.makeLowShelf (fs, 200, 1, 0.1f); }, 0, 0.01 },
        ResponseCase { "HighShelfAtDc", [] (auto& f) { f.makeHighShelf (fs, 200, 1, 2); }, 0, 1.0 },
        ResponseCase { "HighShelfAtFrequency", [] (auto& f) { f.makeHighShelf (fs, 200, 1, 2); }, 200, 2.0 },
        ResponseCase { "HighShelfAtNyquist", [] (auto& f) { f.makeHighShelf (fs, 200, 1, 2); }, fs / 2, 4.0 },
        ResponseCase { "PeakAtCentre", [] (auto& f) { f.makeBandPass (fs, 1000, 1, 2); }, 1000, 4.0 },
        ResponseCase { "PeakAtDc", [] (auto& f) { f.makeBandPass (fs, 1000, 1, 2); }, 0, 1.0 },
        ResponseCase { "PeakAtNyquist", [] (auto& f) { f.makeBandPass (fs, 1000, 1, 2); }, fs / 2, 1.0 },
        ResponseCase { "AntiAliasingForRatio2", [] (auto& f) { f.createAntiAliasingFilterForRatio (2); }, fs / 4, minus3dB },
        ResponseCase { "AntiAliasingFloor", [] (auto& f) { f.createAntiAliasingFilterForRatio (0.001); }, fs * 0.001, minus3dB },
        ResponseCase { "DirectOrder4LowPassAtCutOff", [] (auto& f) { f.makeLowPass (fs, 1000, 4, false); }, 1000, minus3dB, 1e-3 },
        ResponseCase { "DirectOrder4LowPassAtTwiceCutOff", [] (auto& f) { f.makeLowPass (fs, 1000, 4, false); }, 2000,
                       butterworthGain (2000, 1000, 4, false), 1e-3 },
        ResponseCase { "DirectOrder3HighPassAtCutOff", [] (auto& f) { f.makeHighPass (fs, 300, 3, false); }, 300, minus3dB, 1e-3 },
        ResponseCase { "DirectOrder3HighPassBelowCutOff", [] (auto& f) { f.makeHighPass (fs, 300, 3, false); }, 150,
                       butterworthGain (150, 300, 3, true), 1e-3 },
        ResponseCase { "DirectOrder3HighPassAtNyquist", [] (auto& f) { f.makeHighPass (fs, 300, 3, false); }, fs / 2, 1.0, 1e-3 }),
    [] (const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// Non-zero input still gives exact zeros, so a filter passes no sound until it has been given
// coefficients.
TEST (OipIIRFilterTest, DefaultFilterOutputsSilence)
{
    OipIIRFilter filter;
    const auto out = run (filter, mixertest::noise (1000));
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
}

TEST (OipIIRFilterTest, StructureIsFixedAtConstruction)
{
    OipIIRFilter cascadeDesign;
    // Order 6 with biquads names three second-order sections, each with the coefficients of an
    // order 2 low pass at the same cut-off.
    cascadeDesign.makeLowPass (fs, 1000, 6, true);

    OipIIRFilter single;
    single.makeLowPass (fs, 1000, 2, false);

    // A default filter has one section: it filters with the first of the three.
    EXPECT_EQ (responseOf (cascadeDesign), responseOf (single));

    // A copy builds the three-section cascade the design names.
    OipIIRFilter copy (cascadeDesign);
    copy.reset();
    // Three identical sections of -3.0103 dB each add up to -9.0309 dB at the cut-off; a true
    // sixth-order Butterworth would read -3.01 dB there.
    EXPECT_NEAR (mixertest::toDecibels (magnitudeAt (responseOf (copy), 1000, fs)), -9.0309, 1e-3);

    // Copying coefficients into an existing filter keeps its one section.
    OipIIRFilter receiver;
    receiver.copyCoefficientsFrom (copy);
    // The comparison above left a history in this filter, while the receiver starts from zeros.
    single.reset();
    EXPECT_EQ (responseOf (receiver), responseOf (single));

    // And a cascade filter keeps its three sections when given a single-section design.
    OipIIRFilter cascade (copy);
    // The cut-off is the same as before, so three running sections still give -9.03 dB; a single
    // one would give -3.01 dB.
    cascade.makeLowPass (fs, 1000, 2, false);
    cascade.reset();
    EXPECT_NEAR (mixertest::toDecibels (magnitudeAt (responseOf (cascade), 1000, fs)), -9.0309, 1e-3);
}

TEST (OipIIRFilterTest, CopyTakesCoefficientsAndFlagButNotTheDelayLine)
{
    OipIIRFilter source;
    source.makeHighPass (fs, 200, 2, false);
    // Fills the source's delay line, so a copy that took it over would differ from the fresh
    // reference below.
    run (source, mixertest::noise (300));

    OipIIRFilter copy (source);
    EXPECT_TRUE (copy.isActive());

    OipIIRFilter reference;
    reference.makeHighPass (fs, 200, 2, false);
    EXPECT_EQ (responseOf (copy), responseOf (reference)) << "the copy starts from a zero delay line";

    source.makeInactive();
    OipIIRFilter inactiveCopy (source);
    EXPECT_FALSE (inactiveCopy.isActive());
}

TEST (OipIIRFilterTest, ShelfAndPeakFrequenciesBelowTwoHertzAreDesignedAtTwo)
{
    using Design = void (OipIIRFilter::*) (double, double, double, float);
    // The three designs share one signature, so a member pointer lets one loop cover them.
    for (Design design : { &OipIIRFilter::makeLowShelf, &OipIIRFilter::makeHighShelf, &OipIIRFilter::makeBandPass })
    {
        OipIIRFilter atTwo;
        (atTwo.*design) (fs, 2.0, 0.7, 1.5f);
        const auto expected = responseOf (atTwo);

        // Both values must end in the very coefficients of 2 Hz, which is why the responses are
        // compared exactly.
        for (double f : { 0.0, 1.0 })
        {
            OipIIRFilter low;
            (low.*design) (fs, f, 0.7, 1.5f);
            EXPECT_EQ (responseOf (low), expected) << "frequency " << f;
        }
    }
}

TEST (OipIIRFilterTest, AntiAliasingRatiosAboveAndBelowOneAgree)
{
    OipIIRFilter down, up;
    // A ratio and its inverse give one design: 2 and 0.5 both put the cut-off at a quarter of the
    // sample rate.
    down.createAntiAliasingFilterForRatio (2);
    up.createAntiAliasingFilterForRatio (0.5);
    EXPECT_EQ (responseOf (down), responseOf (up));
}

TEST (OipIIRFilterTest, InactiveFilterLeavesSamplesUntouched)
{
    OipIIRFilter filter;
    filter.makeLowPass (fs, 500, 2, false);
    filter.makeInactive();
    EXPECT_FALSE (filter.isActive());

    // An active filter would raise 0 and 1e-30 to 1e-25 before filtering, so these two values show
    // that the inactive path skips that step as well.
    const std::vector<float> input { 0.0f, 1e-30f, -0.25f, 0.75f };
    EXPECT_EQ (run (filter, input), input);

    filter.makeLowShelf (fs, 200, 1, 2);
    EXPECT_FALSE (filter.isActive()) << "a shelf design keeps the flag";
    filter.makeBandPass (fs, 200, 1, 2);
    filter.makeHighShelf (fs, 200, 1, 2);
    filter.setCoefficients (1, 0, 0, 1, 0, 0);
    filter.createAntiAliasingFilterForRatio (2);
    EXPECT_FALSE (filter.isActive());

    // Only the low pass and high pass designs switch the filter on again; the five calls above
    // leave the flag as it was.
    filter.makeLowPass (fs, 500, 2, false);
    EXPECT_TRUE (filter.isActive());
    filter.makeInactive();
    filter.makeHighPass (fs, 500, 2, false);
    EXPECT_TRUE (filter.isActive());
}

TEST (OipIIRFilterTest, TinyInputsAreRaisedBeforeFiltering)
{
    OipIIRFilter identity;
    identity.setCoefficients (2, 0, 0, 2, 0, 0); // divided by a0: passes the input

    // Magnitudes below 1e-25 are raised to it with their sign kept, so -1e-30 becomes -1e-25. Both
    // zeros become +1e-25, as -0.0 is not less than zero. From 2e-25 upwards values pass
    // unchanged.
    const std::vector<float> input { 0.0f, -0.0f, 1e-26f, -1e-30f, 2e-25f, -3e-25f, 0.5f };
    const std::vector<float> expected { 1e-25f, 1e-25f, 1e-25f, -1e-25f, 2e-25f, -3e-25f, 0.5f };
    EXPECT_EQ (run (identity, input), expected);

    // Zeros through a low pass settle at 1e-25 times its gain at 0 Hz, never at 0.
    OipIIRFilter lowPass;
    lowPass.makeLowPass (fs, 500, 2, false);
    // 20000 samples give the start-up transient time to die out. The gain at 0 Hz is 1, so the
    // output settles at 1e-25, far above the denormal range.
    const auto out = run (lowPass, std::vector<float> (20000, 0.0f));
    EXPECT_NEAR (out.back(), 1e-25f, 1e-30f);
}

TEST (OipIIRFilterTest, NothingHappensForEmptyBlocks)
{
    OipIIRFilter filter;
    filter.makeLowPass (fs, 500, 2, false);
    float sample = 0.0f;
    filter.processSamples (&sample, 0);
    // A negative count is treated as empty. Raising even one sample would turn the 0 into 1e-25
    // and fail the check below.
    filter.processSamples (&sample, -4);
    EXPECT_EQ (sample, 0.0f);
}

TEST (OipIIRFilterTest, ResetClearsStateAndDesignsKeepIt)
{
    const auto warmUp = mixertest::noise (700, 3);
    const auto input = mixertest::noise (500, 9);

    OipIIRFilter fresh;
    fresh.makeBandPass (fs, 3000, 0.8, 1.7f);
    const auto expected = run (fresh, input);

    OipIIRFilter used;
    used.makeLowPass (fs, 800, 2, false);
    run (used, warmUp);
    // Only the coefficients are replaced; what the low pass left in the delay line still colours
    // the next output.
    used.makeBandPass (fs, 3000, 0.8, 1.7f);
    EXPECT_NE (run (used, input), expected) << "the design keeps the delay line";
    used.reset();
    EXPECT_EQ (run (used, input), expected);

    // Redesigning with the same coefficients in mid-stream is seamless.
    OipIIRFilter continuous, redesigned;
    continuous.makeLowShelf (fs, 150, 1, 1.8f);
    redesigned.makeLowShelf (fs, 150, 1, 1.8f);
    auto whole = input;
    continuous.processSamples (whole.data(), 500);
    auto pieces = input;
    // The 500 samples are split into 200 and 300 with a redesign in between. If a design cleared
    // the delay line, the pieces would part from the whole at sample 200.
    redesigned.processSamples (pieces.data(), 200);
    redesigned.makeLowShelf (fs, 150, 1, 1.8f);
    redesigned.processSamples (pieces.data() + 200, 300);
    EXPECT_EQ (pieces, whole);
}

TEST (OipIIRFilterTest, CopyCoefficientsKeepsTheReceiversDelayLine)
{
    const auto warmUp = mixertest::noise (400, 5);
    const auto input = mixertest::noise (300, 6);

    OipIIRFilter design;
    design.makeHighShelf (fs, 4000, 1, 1.3f);

    OipIIRFilter a, b;
    a.makeHighShelf (fs, 4000, 1, 1.3f);
    b.makeLowPass (fs, 300, 2, false);
    // Switched off on purpose: the check after the copy then shows that the active flag travels
    // with the coefficients.
    b.makeInactive();
    run (a, warmUp);
    b.copyCoefficientsFrom (a);
    EXPECT_TRUE (b.isActive());
    // The reset followed by the same warm-up gives b the history of a, which the coefficient copy
    // did not bring along.
    b.reset();
    run (b, warmUp);

    // Both carry the same history now; a coefficient copy must not disturb it.
    b.copyCoefficientsFrom (design);
    EXPECT_EQ (run (a, input), run (b, input));
}

TEST (OipIIRFilterTest, ZeroLeadingCoefficientGivesNoInfiniteOutput)
{
    OipIIRFilter filter;
    // This design leaves the filter active, and setCoefficients keeps the flag, so the samples
    // below are filtered rather than passed through.
    filter.makeLowPass (fs, 500, 2, false);
    // The fourth argument is the leading coefficient by which the others are divided; here it is
    // 0, and the output must still be finite.
    filter.setCoefficients (1, 0.5, 0, 0, 0.2, 0);
    for (float v : responseOf (filter))
        ASSERT_TRUE (std::isfinite (v));
}

TEST (OipIIRFilterTest, OrdersTheListCannotHoldAreRefused)
{
    struct Case
    {
        int order;
        bool useBiquads;
        bool accepted;
    };
    // The limits fit a list of 128 entries: a direct form of order 127 needs 128 coefficients,
    // while biquads take three per section, so order 84 needs 42 * 3 = 126 and order 86 needs 43 *
    // 3 = 129. With biquads, order 1 makes no whole section and is refused, though the direct form
    // accepts it.
    for (const Case c : { Case { 0, true, false }, Case { 1, true, false }, Case { 84, true, true },
                          Case { 86, true, false }, Case { 0, false, false }, Case { 1, false, true },
                          Case { 127, false, true }, Case { 128, false, false }, Case { -2, false, false } })
    {
        for (bool highPass : { false, true })
        {
            OipIIRFilter filter;
            auto design = [&] {
                if (highPass)
                    filter.makeHighPass (fs, 1000, c.order, c.useBiquads);
                else
                    filter.makeLowPass (fs, 1000, c.order, c.useBiquads);
            };
            if (c.accepted)
                EXPECT_NO_THROW (design()) << c.order;
            else
                EXPECT_THROW (design(), std::invalid_argument) << c.order;
        }
    }
}

TEST (OipIIRFilterTest, CascadeOfIdenticalSectionsSteepensTheSlope)
{
    OipIIRFilter design;
    // Order 8 with biquads means four equal sections, and only the copy made next runs all of
    // them.
    design.makeLowPass (fs, 2000, 8, true);
    OipIIRFilter cascade (design);
    cascade.reset();
    const auto h = responseOf (cascade);
    const double single = butterworthGain (5000, 2000, 2, false);
    // Gains in series multiply: one section gives about 0.147 at 5000 Hz, so four give about
    // 4.7e-4. The tolerance has to be this small to mean anything against such a value.
    EXPECT_NEAR (magnitudeAt (h, 5000, fs), std::pow (single, 4), 1e-6);
    EXPECT_NEAR (magnitudeAt (h, 0, fs), 1.0, 1e-4);
}
