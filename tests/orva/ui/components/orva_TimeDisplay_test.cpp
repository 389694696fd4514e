/*
 * Checks how a signed time in seconds becomes the two digit strings of a display, minutes and
 * seconds on the left and milliseconds on the right. A table of cases drives one parameterised
 * test, which gives a fresh display one time and reads both strings back. Two further tests cover
 * the state before a time is set and the early exit for an equal time.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_TimeDisplay.h"

#include <limits>

using namespace orva;

namespace
{
struct TimeCase
{
    // The value goes to juce::RelativeTime as it stands, so the table can hold NaN, infinities and
    // minus zero as well as ordinary times.
    double seconds;
    const char* left;
    const char* right;
};

constexpr double infinity = std::numeric_limits<double>::infinity();

// The left text opens with a sign place, a space or a minus. 3725.25 s gives 3725 / 60 = 62
// minutes, remainder 5, and 250 ms. Whole seconds and minutes are clamped separately: 4294967295
// seconds leave 15 after division by 60, hence the 15 beside a clamped minute count.
const TimeCase timeCases[] = {
    { 0.0, " 00:00", ":000" },
    { -1.5, "-00:01", ":500" },
    { 3725.25, " 62:05", ":250" },
    { 6000.0, " 100:00", ":000" },            // minutes are never wrapped into hours
    { 59.9999, " 00:59", ":999" },            // truncated, never rounded into the next second
    { 0.0004, " 00:00", ":000" },
    { -0.0004, "-00:00", ":000" },            // the sign follows t, the digits its magnitude
    { -0.0, " 00:00", ":000" },
    { -3599.25, "-59:59", ":250" },
    { std::numeric_limits<double>::quiet_NaN(), " 00:00", ":000" },
    { infinity, " 4294967295:15", ":000" },   // clamped to 32 bits unsigned
    { -infinity, "-4294967295:15", ":000" },
    { 1.0e300, " 4294967295:15", ":000" },    // milliseconds beyond 64 bits show 0
    { 9.0e15, " 4294967295:15", ":000" },     // below 2^63 ms: the true milliseconds (none)
    { 9.2e15, " 4294967295:15", ":000" },
    { 4294967295.5, " 71582788:15", ":500" }, // seconds at the clamp, minutes far below it
};

class TimeDisplayTable : public ::testing::TestWithParam<TimeCase> {};
} // namespace

TEST_P (TimeDisplayTable, ShowsTheSignedTruncatedTime)
{
    const auto& c = GetParam();
    TimeDisplay display;
    display.setSize (200, 40);
    display.setCurrentTime (juce::RelativeTime (c.seconds));
    EXPECT_EQ (display.getLeftDigits().getDigits(), juce::String (c.left)) << c.seconds;
    EXPECT_EQ (display.getRightDigits().getDigits(), juce::String (c.right)) << c.seconds;
}

INSTANTIATE_TEST_SUITE_P (Times, TimeDisplayTable, ::testing::ValuesIn (timeCases));

TEST (TimeDisplay, ANewDisplayShowsZeroWithHalfHighMilliseconds)
{
    TimeDisplay display;
    EXPECT_EQ (display.getLeftDigits().getDigits(), " 00:00");
    EXPECT_EQ (display.getRightDigits().getDigits(), ":000");
    EXPECT_EQ (display.getLeftRatio(), 1.0f);
    EXPECT_EQ (display.getRightRatio(), 0.5f);

    display.setSize (200, 40);
    // The right ratio of 0.5 applied to the height of 40 gives 20.
    EXPECT_EQ (display.getRightDigits().getHeight(), 20);
}

TEST (TimeDisplay, AnEqualTimeChangesNothing)
{
    TimeDisplay display;
    display.setSize (200, 40);
    display.setCurrentTime (juce::RelativeTime (1.25));
    auto* cell = display.getRightDigits().getCell (1);
    ASSERT_EQ (cell->getDigit(), (juce::juce_wchar) '2');
    // A mark written straight into the cell shows whether the digits are set again. The same 1.25
    // s must leave the x alone, while 1.5 s overwrites it with 5, the first digit after the colon.
    cell->setDigit ('x');
    display.setCurrentTime (juce::RelativeTime (1.25));
    EXPECT_EQ (cell->getDigit(), (juce::juce_wchar) 'x');
    display.setCurrentTime (juce::RelativeTime (1.5));
    EXPECT_EQ (cell->getDigit(), (juce::juce_wchar) '5');
}
