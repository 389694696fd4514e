/*
 * Checks the text that a log turns into: a "time value" line for an entry, in ascending time, with
 * numbers in the form %.9g gives. Each test fills a log, sends it through format() and compares
 * the whole string, so a wrong space or line end fails as well.
 */
#include <gtest/gtest.h>

#include "trace/trace_GnuPlotLogFormatter.h"

#include <cstdio>

namespace
{
std::string format (const trace::Log& log)
{
    juce::MemoryOutputStream stream;
    trace::GnuPlotLogFormatter().formatLog (log, stream);
    // The stream's own size sets the string's length, so a stray null byte would show in the
    // comparison.
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

std::string printfLine (double time, double value)
{
    char expected[128];
    std::snprintf (expected, sizeof (expected), "%.9g %.9g\n", time, value);
    return expected;
}
} // namespace

TEST (GnuPlotLogFormatterTest, OneLineOfTimeBlankValue)
{
    trace::Log log;
    log.addColumn ("Refresh Time");
    log.add (1500.25, 0, 16.5);
    EXPECT_EQ (format (log), "1500.25 16.5\n");
}

TEST (GnuPlotLogFormatterTest, AscendingTimeWithEqualTimesInOrderAdded)
{
    trace::Log log;
    log.addColumn ("Refresh Activity");
    log.addColumn ("Refresh Time");
    log.add (10, 0, 1);
    log.add (5, 1, 2);
    log.add (5, 0, 3);
    // The two entries at time 5 keep the order they were added in, 2 before 3, although the first
    // went to column 1 and the second to column 0.
    EXPECT_EQ (format (log), "5 2\n5 3\n10 1\n");
}

TEST (GnuPlotLogFormatterTest, WritesNothingWithoutColumnNamesOrEntries)
{
    trace::Log unnamed;
    unnamed.add (1, 0, 1);
    unnamed.add (2, 0, 2);
    EXPECT_EQ (format (unnamed), "");

    trace::Log empty;
    EXPECT_EQ (empty.addColumn ("a"), 0);
    EXPECT_EQ (empty.addColumn ("b"), 1);
    EXPECT_EQ (format (empty), "");
}

TEST (GnuPlotLogFormatterTest, NumbersHaveAtMostNineSignificantDigits)
{
    const double cases[][2] { { 0.0, 0.0 },
                              { 1.0 / 3.0, -2.0 / 3.0 },
                              { 123456789012.0, 1e-5 },
                              { 1.5e300, -2.5e-300 },
                              { 1234567.891234, 100.0 },
                              { -0.5, 99999999.95 } };

    for (const auto& c : cases)
    {
        trace::Log log;
        log.addColumn ("x");
        log.add (c[0], 0, c[1]);
        EXPECT_EQ (format (log), printfLine (c[0], c[1]));
    }

    trace::Log log;
    log.addColumn ("x");
    log.add (1.0 / 3.0, 0, 123456789012.0);
    // A literal here, where the loop takes its expectation from snprintf: twelve digits are
    // rounded to nine and get an exponent.
    EXPECT_EQ (format (log), "0.333333333 1.23456789e+11\n");
}
