/*
 * Exercises a time loop with an in point, an out point, a direction and an active flag. A table of
 * edits runs against a complete loop from 1000 to 1500, played forwards or reversed, and compares
 * the resulting range and flags. The separate tests cover the empty and half-built states,
 * construction, containment and inequality. Throughout, the range is stored with its earlier time
 * as start, and the direction decides which end is in and which is out.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_Loop.h"

#include <ostream>

namespace
{
enum class Operation { setIn, setOut, setLength };

// One edit and the state it must leave. The expected start is the earlier end of the range, which
// is the in point when forwards and the out point when reversed.
struct LoopCase
{
    const char* name;
    bool reversed;
    Operation operation;
    double argument;
    double expectedStart;
    double expectedLength;
    // Also the expected result of isValid, because the in point stays set in every case.
    bool expectedOutSet;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on
// failure instead of the raw bytes of the struct.
void PrintTo (const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopEditTest : public ::testing::TestWithParam<LoopCase>
{
};

// Every case starts from the complete loop (1000, 500).
const LoopCase loopCases[] = {
    // name                          reversed  operation             arg    start   length  out set
    { "OutAt1005TooShortRefused",     false, Operation::setOut,    1005.0, 1000.0, 500.0, true },
    { "OutAt1010GivesMinimum",        false, Operation::setOut,    1010.0, 1000.0, 10.0,  true },
    { "OutBeforeStartRefused",        false, Operation::setOut,    900.0,  1000.0, 500.0, true },
    { "OutLaterLengthens",            false, Operation::setOut,    2000.0, 1000.0, 1000.0, true },
    { "InAt1200KeepsOut",             false, Operation::setIn,     1200.0, 1200.0, 300.0, true },
    { "InAt1495ShrinksToMinimum",     false, Operation::setIn,     1495.0, 1490.0, 10.0,  true },
    { "InAtOutShrinksToMinimum",      false, Operation::setIn,     1500.0, 1490.0, 10.0,  true },
    { "InBeforeStartLengthens",       false, Operation::setIn,     900.0,  900.0,  600.0, true },
    { "InAfterOutRestarts",           false, Operation::setIn,     1600.0, 1600.0, 0.0,   false },
    { "LengthKeepsStart",             false, Operation::setLength, 100.0,  1000.0, 100.0, true },
    { "LengthBelowMinimumRefused",    false, Operation::setLength, 9.5,    1000.0, 500.0, true },
    { "ReversedInAt1300KeepsOut",     true,  Operation::setIn,     1300.0, 1000.0, 300.0, true },
    { "ReversedInNearOutShrinks",     true,  Operation::setIn,     1005.0, 1000.0, 10.0,  true },
    { "ReversedInBeforeOutRestarts",  true,  Operation::setIn,     900.0,  900.0,  0.0,   false },
    { "ReversedInLaterLengthens",     true,  Operation::setIn,     1700.0, 1000.0, 700.0, true },
    { "ReversedOutAt1200KeepsIn",     true,  Operation::setOut,    1200.0, 1200.0, 300.0, true },
    { "ReversedOutNearInRefused",     true,  Operation::setOut,    1495.0, 1000.0, 500.0, true },
    { "ReversedOutAfterInRefused",    true,  Operation::setOut,    1600.0, 1000.0, 500.0, true },
    { "ReversedOutEarlierLengthens",  true,  Operation::setOut,    600.0,  600.0,  900.0, true },
    { "ReversedLengthKeepsIn",        true,  Operation::setLength, 100.0,  1400.0, 100.0, true },
    { "ReversedLengthBelowMinimum",   true,  Operation::setLength, 5.0,    1000.0, 500.0, true },
};
} // namespace

// An in point too close to the out point is moved to keep a length of 10, while such an out point
// is refused. Forwards, setIn (1495) leaves 5 before 1500, so the start becomes 1490; setOut
// (1005) leaves 5 after 1000 and changes nothing. An in point beyond the out point starts a new
// loop: setIn (1600) gives start 1600, length 0 and no out point.
TEST_P (LoopEditTest, EditsTheRangeAndKeepsTheFlags)
{
    const auto& c = GetParam();
    orva::Loop loop (1000.0, 500.0);
    // The direction is set before the edit because it decides which end stays fixed. Reversed,
    // setLength (100) keeps the in point at 1500 and moves the start to 1400.
    loop.setReversed (c.reversed);
    // Activated beforehand to show that no edit switches the loop off, not even one that drops the
    // out point.
    loop.setActive (true);

    switch (c.operation)
    {
        case Operation::setIn:     loop.setIn (c.argument); break;
        case Operation::setOut:    loop.setOut (c.argument); break;
        case Operation::setLength: loop.setLength (c.argument); break;
    }

    EXPECT_DOUBLE_EQ (loop.getRange().start, c.expectedStart);
    EXPECT_DOUBLE_EQ (loop.getLength(), c.expectedLength);
    EXPECT_EQ (loop.isOutSet(), c.expectedOutSet);
    EXPECT_TRUE (loop.isInSet());
    EXPECT_EQ (loop.isValid(), c.expectedOutSet);
    EXPECT_TRUE (loop.isActive());
    EXPECT_EQ (loop.isReversed(), c.reversed);
}

INSTANTIATE_TEST_SUITE_P (FromLoop1000To1500, LoopEditTest, ::testing::ValuesIn (loopCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (LoopTest, EmptyLoopHasNothingSet)
{
    const orva::Loop loop;
    EXPECT_EQ (loop, orva::Loop::emptyLoop);
    EXPECT_FALSE (loop.isInSet());
    EXPECT_FALSE (loop.isOutSet());
    EXPECT_FALSE (loop.isValid());
    EXPECT_FALSE (loop.isActive());
    EXPECT_FALSE (loop.isReversed());
    EXPECT_EQ (loop.getRange(), orva::TimeRange (0.0, 0.0));
}

// The constructor raises a short, zero or negative length to 10, unlike setLength, which refuses
// one and keeps the old length. 10.5 passes unchanged.
TEST (LoopTest, ConstructedLoopIsAtLeastTheMinimumLength)
{
    for (double length : { 4.0, 0.0, -20.0, 9.999 })
    {
        orva::Loop loop (1000.0, length);
        EXPECT_DOUBLE_EQ (loop.getLength(), 10.0) << "length " << length;
        EXPECT_TRUE (loop.isValid());
        EXPECT_FALSE (loop.isActive());
    }
    EXPECT_DOUBLE_EQ (orva::Loop (1000.0, 10.5).getLength(), 10.5);
}

// With just the in point the range has length 0 and the loop is not valid. The out point completes
// it: 2500 - 2000 = 500.
TEST (LoopTest, EmptyLoopIsBuiltFromInThenOut)
{
    orva::Loop loop;
    loop.setIn (2000.0);
    EXPECT_TRUE (loop.isInSet());
    EXPECT_FALSE (loop.isOutSet());
    EXPECT_FALSE (loop.isValid());
    EXPECT_EQ (loop.getRange(), orva::TimeRange (2000.0, 0.0));

    loop.setOut (2500.0);
    EXPECT_TRUE (loop.isValid());
    EXPECT_EQ (loop.getRange(), orva::TimeRange (2000.0, 500.0));
}

// Reversing swaps what getIn and getOut return and leaves the stored range alone.
TEST (LoopTest, InAndOutFollowTheDirection)
{
    orva::Loop loop (1000.0, 500.0);
    EXPECT_DOUBLE_EQ (loop.getIn(), 1000.0);
    EXPECT_DOUBLE_EQ (loop.getOut(), 1500.0);

    loop.setReversed (true);
    EXPECT_DOUBLE_EQ (loop.getIn(), 1500.0);
    EXPECT_DOUBLE_EQ (loop.getOut(), 1000.0);
    EXPECT_EQ (loop.getRange(), orva::TimeRange (1000.0, 500.0));
}

TEST (LoopTest, ContainsIncludesBothEndsOfCompleteLoopsOnly)
{
    const orva::Loop loop (1000.0, 500.0);
    for (double t : { 1000.0, 1250.0, 1500.0 })
        EXPECT_TRUE (loop.contains (t)) << t;
    for (double t : { 999.9, 1500.1 })
        EXPECT_FALSE (loop.contains (t)) << t;

    // The time asked for is the in point itself, so the answer is false because the loop is
    // incomplete, not because the time lies outside.
    orva::Loop incomplete;
    incomplete.setIn (1000.0);
    EXPECT_FALSE (incomplete.contains (1000.0));

    orva::Loop outOnly;
    outOnly.setOut (500.0);
    EXPECT_TRUE (outOnly.isOutSet());
    EXPECT_FALSE (outOnly.contains (100.0));
}

// Each copy departs from the base in its own way: moved is (1100, 400), shorter is (1000, 400),
// and active and reversed keep the range and differ by one flag.
TEST (LoopTest, InequalityComparesEveryField)
{
    const orva::Loop base (1000.0, 500.0);
    EXPECT_FALSE (base != orva::Loop (1000.0, 500.0));

    auto moved = base;
    moved.setIn (1100.0);
    auto shorter = base;
    shorter.setLength (400.0);
    auto active = base;
    active.setActive (true);
    auto reversed = base;
    reversed.setReversed (true);
    auto restarted = base;
    restarted.setIn (2000.0); // out point dropped
    // An in point at 0.0 leaves the range at (0, 0), so only the flag tells this loop from the
    // empty one. A comparison of ranges alone would miss it.
    orva::Loop inOnly;
    inOnly.setIn (0.0); // same range as the empty loop, in point set

    for (const auto* other : { &moved, &shorter, &active, &reversed, &restarted })
        EXPECT_TRUE (base != *other);
    EXPECT_TRUE (inOnly != orva::Loop::emptyLoop);
}
