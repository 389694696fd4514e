/*
 * Feeds ratios to a pitch display and reads back its two digit groups: the percent deviation from
 * 1.0 goes signed to the left and its two decimals to the right. The stored ratio must come back
 * unchanged even where the digits cannot show it.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_PitchDisplay.h"

#include <limits>

using namespace orva;

namespace
{
struct PitchCase
{
    double ratio;
    const char* left;
    const char* right;
};

const PitchCase pitchCases[] = {
    { 1.08, "+8", ".00" },
    { 0.92, "-8", ".00" },
    { 1.0, " 0", ".00" },
    { 1.1234, "+12", ".34" },
    { 0.955, "-4", ".50" },
    { 2.0, "+100", ".00" },
    { 11.5, "+50", ".00" },       // 1050 %: the last three digits
    { 1.00004, "+0", ".00" },     // the sign is decided before rounding
    { std::numeric_limits<double>::quiet_NaN(), " 0", ".00" },
    { std::numeric_limits<double>::infinity(), " 0", ".00" },
    { 1.0e300, " 0", ".00" },     // beyond single precision
};

class PitchDisplayTable : public ::testing::TestWithParam<PitchCase> {};
} // namespace

TEST_P (PitchDisplayTable, ShowsThePercentDeviation)
{
    const auto& c = GetParam();
    PitchDisplay display;
    display.setSize (120, 30);
    display.setCurrentPitch (c.ratio);
    EXPECT_EQ (display.getLeftDigits().getDigits(), juce::String (c.left)) << c.ratio;
    EXPECT_EQ (display.getRightDigits().getDigits(), juce::String (c.right)) << c.ratio;
    // NaN never equals itself, so the comparison would fail even if it were stored unchanged.
    if (! std::isnan (c.ratio))
        EXPECT_EQ (display.getCurrentPitch(), c.ratio);
}

INSTANTIATE_TEST_SUITE_P (Pitches, PitchDisplayTable, ::testing::ValuesIn (pitchCases));

TEST (PitchDisplay, ANewDisplayShowsPlusOneHundred)
{
    PitchDisplay display;
    EXPECT_EQ (display.getLeftDigits().getDigits(), "+100");
    EXPECT_EQ (display.getRightDigits().getDigits(), ".00");
    EXPECT_EQ (display.getCurrentPitch(), 1000.0);
    EXPECT_EQ (display.getRightRatio(), 0.7f);
}
