/*
 * Feeds numbers to a NumberDisplay and reads back the text of its two digit groups, the integer
 * part with any sign on the left and the point with the decimals on the right. A table covers
 * rounding, padding, signs and values that are not finite. Separate tests cover the state before
 * the first number, repeated numbers and a number near the top of the float range.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_NumberDisplay.h"

#include <cmath>
#include <limits>

using namespace orva;

namespace
{
struct NumberCase
{
    float number;
    int integerDigits, decimals;
    bool padding, sign;
    const char* left;
    const char* right;
};

// Padding turns 7 into 007. With the sign on, zero gets a blank in the sign's place, and NaN and
// both infinities are shown as zero.
const NumberCase numberCases[] = {
    { 123.456f, 3, 2, true, false, "123", ".46" },
    { 7.5f, 3, 2, true, false, "007", ".50" },
    { 1234.5f, 3, 2, true, false, "234", ".50" }, // the last digits of a number too wide
    { 0.005f, 3, 2, true, false, "000", ".00" },  // half a hundredth in single precision: to even
    { 0.125f, 3, 2, true, false, "000", ".12" },  // 12.5 hundredths: the tie goes to even
    { 0.375f, 3, 2, true, false, "000", ".38" },
    { 99.999f, 3, 2, true, false, "100", ".00" }, // rounded into the next integer
    { -0.001f, 3, 2, false, true, "-0", ".00" },  // the sign follows the unrounded number
    { 0.0f, 3, 2, false, true, " 0", ".00" },
    { -0.0f, 3, 2, false, true, " 0", ".00" },
    { 8.0f, 3, 2, false, true, "+8", ".00" },
    { -12.5f, 3, 0, false, true, "-12", "." },    // 0 decimals: the point alone, 12.5 to even
    { 13.5f, 3, 0, false, true, "+14", "." },
    { 42.0f, 0, 1, false, false, "", ".0" },      // no integer digits
    { std::numeric_limits<float>::quiet_NaN(), 3, 2, false, true, " 0", ".00" },
    { std::numeric_limits<float>::infinity(), 3, 2, false, true, " 0", ".00" },
    { -std::numeric_limits<float>::infinity(), 3, 2, true, false, "000", ".00" },
};

// Empty on purpose: it only ties the parameter type to a suite name, and each row of the table
// becomes a test of its own.
class NumberDisplayTable : public ::testing::TestWithParam<NumberCase> {};
} // namespace

TEST_P (NumberDisplayTable, ShowsTheRoundedNumberInItsTwoGroups)
{
    const auto& c = GetParam();
    // Built with 0, so the rows for 0 also show that a first number equal to the constructor's is
    // still displayed.
    NumberDisplay display (0.0f, c.integerDigits, c.decimals, c.padding, c.sign);
    display.setSize (200, 40);
    display.setNumber (c.number);
    EXPECT_EQ (display.getLeftDigits().getDigits(), juce::String (c.left)) << c.number;
    EXPECT_EQ (display.getRightDigits().getDigits(), juce::String (c.right)) << c.number;
}

INSTANTIATE_TEST_SUITE_P (Numbers, NumberDisplayTable, ::testing::ValuesIn (numberCases));

TEST (NumberDisplay, EmptyUntilTheFirstNumberAndAnEqualNumberChangesNothing)
{
    NumberDisplay display (55.0f, 3, 2, true, false);
    display.setSize (200, 40);
    EXPECT_EQ (display.getLeftDigits().getDigits(), "") << "the constructor's number is not shown";
    EXPECT_EQ (display.getLeftRatio(), 1.0f);
    EXPECT_EQ (display.getRightRatio(), 0.7f);

    display.setNumber (1.0f);
    EXPECT_EQ (display.getLeftDigits().getDigits(), "001");
    EXPECT_EQ (display.getRightDigits().getDigits(), ".00");

    // A cell changed behind the display's back is left alone by an equal number.
    auto* cell = display.getLeftDigits().getCell (0);
    // A digit the display would never write itself, so it survives only if the cell is not
    // rewritten.
    cell->setDigit ('x');
    display.setNumber (1.0f);
    EXPECT_EQ (cell->getDigit(), (juce::juce_wchar) 'x');
    // 2 is padded to 002, so the first cell goes from x to 0.
    display.setNumber (2.0f);
    EXPECT_EQ (cell->getDigit(), (juce::juce_wchar) '0');
}

TEST (NumberDisplay, ANumberTooLargeToScaleShowsItsLastDigitsAndNoFraction)
{
    // Two decimals would need a factor of 100, and 3.0e40 is past the largest float, about 3.4e38.
    const float big = 3.0e38f;
    NumberDisplay display (0.0f, 3, 2, false, true);
    display.setSize (200, 40);
    display.setNumber (big);
    // The remainder is taken in double before the cast, since the number itself is far too large
    // for an int.
    EXPECT_EQ (display.getLeftDigits().getDigits(), "+" + juce::String ((int) std::fmod ((double) big, 1000.0)));
    EXPECT_EQ (display.getRightDigits().getDigits(), ".00");
}
