/*
 * Checks how a clock splits a time into large hours and minutes and small seconds, and that it
 * keeps itself up to date. The first test hands it fixed times directly; the second runs real
 * frames and compares the digits with the system time, so it has to allow for a display that lags
 * a little.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_DigitalClock.h"
#include "support/refresh_FrameWatcher.h"
#include "support/ui_RefreshCounting.h"

using namespace orva;

namespace
{
using CountingClock = uitest::RefreshCounting<DigitalClock>;

juce::String hoursAndMinutes (const juce::Time& t)
{
    return juce::String::formatted ("%02d:%02d", t.getHours(), t.getMinutes());
}
} // namespace

TEST (DigitalClock, HoursAndMinutesLargeSecondsSmall)
{
    DigitalClock clock;
    clock.setSize (100, 30);
    // Months count from 0, so this is January. The last argument asks for local time, which makes
    // the expected digits the same in every time zone.
    clock.showTime (juce::Time (2026, 0, 1, 9, 5, 3, 0, true));
    EXPECT_EQ (clock.getLeftDigits().getDigits(), "09:05");
    EXPECT_EQ (clock.getRightDigits().getDigits(), ":03");

    // The last millisecond of the year must not be rounded up to the next minute.
    clock.showTime (juce::Time (2026, 11, 31, 23, 59, 59, 999, true));
    EXPECT_EQ (clock.getLeftDigits().getDigits(), "23:59");
    EXPECT_EQ (clock.getRightDigits().getDigits(), ":59");
    EXPECT_EQ (clock.getRightRatio(), 0.7f);
}

TEST (DigitalClock, FollowsTheLocalTimeEveryHalfSecond)
{
    refreshtest::FrameWatcher frames;
    CountingClock clock;
    clock.setSize (100, 30);
    EXPECT_EQ (clock.getLeftDigits().getDigits(), "") << "shown from its first frame on";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // 1700 ms lies between the third half-second period, at 1500, and the fourth, at 2000.
    ASSERT_TRUE (frames.runFramesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - start > 1700.0; }));
    // Timers may fire their first period early: three periods, maybe a fourth.
    EXPECT_GE (clock.refreshes, 3);
    EXPECT_LE (clock.refreshes, 4);

    const auto now = juce::Time::getCurrentTime();
    const auto shownLeft = clock.getLeftDigits().getDigits();
    // The minute may have turned since the last refresh: at 10:15:00 the clock may still show
    // 10:14, which the time one second earlier allows.
    const auto earlier = now - juce::RelativeTime::seconds (1.0);
    EXPECT_TRUE (shownLeft == hoursAndMinutes (now) || shownLeft == hoursAndMinutes (earlier)) << shownLeft;
    // Drops the leading colon before reading the number.
    const int shownSeconds = clock.getRightDigits().getDigits().substring (1).getIntValue();
    // Adding 60 keeps the age right across a minute's end: with 0 now and 59 shown, (0 - 59 + 60)
    // % 60 = 1.
    const int age = (now.getSeconds() - shownSeconds + 60) % 60;
    EXPECT_LE (age, 1) << "at most a period old";
}
