/*
 * Pins small numeric helpers at their edges: the logarithm constant that converts natural logs to
 * another base, strict ordering, comparison of doubles with a tolerance, and equality of integer
 * ranges.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_MathTools.h"
#include "orva/utility/orva_Ranges.h"

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

using namespace orva;

TEST (BaseLog, HoldsTheNaturalLogarithmOfItsBase)
{
    EXPECT_DOUBLE_EQ (BaseLog<10>::value, std::log (10.0));
    EXPECT_DOUBLE_EQ (std::log (1000.0) / BaseLog<10>::value, 3.0);
}

TEST (IsSortedUnique, AcceptsOnlyStrictlyIncreasingSequences)
{
    EXPECT_TRUE (isSortedUnique (std::vector<int> {}));
    EXPECT_TRUE (isSortedUnique (std::vector<int> { 4 }));
    EXPECT_TRUE (isSortedUnique (std::deque<long long> { -3, 0, 7 }));
    EXPECT_FALSE (isSortedUnique (std::deque<long long> { 0, 7, 7 }));
    EXPECT_FALSE (isSortedUnique (std::vector<int> { 2, 1 }));
}

TEST (Differs, ToleratesTwoToTheMinus52AndTreatsNaNAsAChange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1.0 + 2^-52 is the next double above 1.0, so the difference equals the tolerance exactly and
    // still counts as equal.
    EXPECT_FALSE (differs (1.0, 1.0 + 2.220446049250313e-16));
    EXPECT_TRUE (differs (0.0, 1e-15));
    EXPECT_TRUE (differs (nan, nan));
    EXPECT_TRUE (differs (1.0, nan));
}

TEST (IntRange, IsAStartAndALength)
{
    constexpr IntRange empty;
    EXPECT_EQ (empty.start, 0);
    EXPECT_EQ (empty.length, 0);
    EXPECT_EQ (IntRange (3, 4), IntRange (3, 4));
    EXPECT_NE (IntRange (3, 4), IntRange (3, 5));
}
