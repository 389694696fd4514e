/*
 * Checks the arithmetic and the notification order of a time view: when a value counts as changed,
 * how scale, length and width depend on each other, and where a scroll function puts the window.
 * The recording view is its own listener, so hooks and notices land in one trace and their order
 * can be compared. A new current time first moves the start and is then stored and told itself.
 * Tests clear the trace after their set-up so that it holds the calls under test.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_TimeView.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace orva;

namespace
{
/** A view that records its hooks and its listeners' calls in one trace. */
class RecordingView : public TimeView, public TimeViewListener
{
public:
    // Registers the view with itself, which places the notices between the hook lines in the same
    // trace.
    RecordingView() { addListener (this); }

    void timeViewParameterChanged (TimeViewParameter parameter, double value) override
    {
        // The parameter is written as its number: 0 is the start, 3 the current time and 4 the
        // direction.
        trace.push_back ("told " + std::to_string (parameter) + " " + std::to_string (value));
    }

    std::vector<std::string> trace;

protected:
    void startTimeChanged (double v) override { trace.push_back ("start " + std::to_string (v)); }
    void timeLengthChanged (double v) override { trace.push_back ("length " + std::to_string (v)); }
    void timeScaleChanged (double v) override { trace.push_back ("scale " + std::to_string (v)); }
    void currentTimeChanged (double v) override { trace.push_back ("current " + std::to_string (v)); }
    void timeDirectionChanged (bool r) override { trace.push_back (std::string ("direction ") + (r ? "1" : "0")); }
};

// Two to the power of -52, the distance from 1.0 to the next double above it.
constexpr double tiny = 2.220446049250313e-16;
} // namespace

TEST (TimeView, AChangeOfAtMostTwoToTheMinus52IsNoneAndANaNAlwaysIs)
{
    RecordingView view;
    view.setCurrentTime (100.0);
    view.trace.clear();

    view.setCurrentTime (100.0);
    // Half of that step is lost in rounding at 100, so the view is given exactly 100 again.
    view.setCurrentTime (100.0 + tiny / 2);
    // A new view has a scale and a length of 1. This scale differs by exactly the limit, which
    // still counts as no change.
    view.setTimeScale (1.0 + tiny);
    view.setTimeLength (1.0);
    EXPECT_TRUE (view.trace.empty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    view.setTimeLength (nan);
    EXPECT_FALSE (view.trace.empty());
    view.trace.clear();
    // A NaN never compares equal or close to anything, so storing one does not silence the next.
    view.setTimeLength (nan);
    EXPECT_FALSE (view.trace.empty()) << "a NaN is a change even against a NaN";
}

TEST (TimeView, HooksComeBeforeListenersAndTheStartHookBeforeTheCurrentTimeHook)
{
    RecordingView view;
    view.setTimeScale (1.0);
    view.trace.clear();
    view.setCurrentTime (42.0);
    // With no scroll function set, the window starts at the current time itself, hence 42 for both
    // values.
    const std::vector<std::string> expected { "start 42.000000", "told 0 42.000000", "current 42.000000", "told 3 42.000000" };
    EXPECT_EQ (view.trace, expected);
}

TEST (TimeView, ResizingKeepsTheScaleOrWithScaleOnResizeTheLength)
{
    RecordingView view;
    view.setTimeScale (2.0);
    view.setTimeSize (500);
    // Length is width * scale: 500 * 2 = 1000, then 250 * 2 = 500 after the resize.
    EXPECT_DOUBLE_EQ (view.getTimeLength(), 1000.0);
    view.setTimeSize (250);
    EXPECT_DOUBLE_EQ (view.getTimeLength(), 500.0);
    EXPECT_DOUBLE_EQ (view.getTimeScale(), 2.0);

    RecordingView scaling;
    scaling.setTimeScale (2.0);
    scaling.setTimeSize (500);
    // Turned on after the first size, so the length of 1000 is already set; halving the width then
    // keeps it and doubles the scale, 1000 / 250 = 4.
    scaling.setScaleOnResize (true);
    scaling.setTimeSize (250);
    EXPECT_DOUBLE_EQ (scaling.getTimeLength(), 1000.0);
    EXPECT_DOUBLE_EQ (scaling.getTimeScale(), 4.0);
}

TEST (TimeView, WithoutAWidthScaleAndLengthAreIndependent)
{
    RecordingView view;
    view.setTimeScale (3.0);
    EXPECT_DOUBLE_EQ (view.getTimeLength(), 1.0);
    view.setTimeLength (700.0);
    EXPECT_DOUBLE_EQ (view.getTimeScale(), 3.0);
    view.trace.clear();
    // Both updates need a width to derive one value from the other, so without one they leave the
    // values alone and tell nobody.
    view.updateTimeScale();
    view.updateTimeLength();
    EXPECT_TRUE (view.trace.empty());
}

namespace
{
// One scroll set-up with the window start and the head's place in the window, as a share of the
// length, that it must give.
struct ScrollCase
{
    MultiScrollFunction::ScrollMode mode;
    double first, second; // margin and page, or forward and reverse positions
    double length, scale, current;
    bool reversed;
    double start, position;
};

class ScrollCases : public testing::TestWithParam<ScrollCase>
{
};
} // namespace

TEST_P (ScrollCases, TheWindowStartsWhereTheScrollFunctionSays)
{
    const auto c = GetParam();
    MultiScrollFunction function;
    function.mode = c.mode;
    // Both functions get the same pair of numbers, and the mode decides which function is asked;
    // the fixed cases do not depend on the pair.
    function.paged = PagedScrollFunction (c.first, c.second);
    function.sliding = SlidingScrollFunction (c.first, c.second);

    RecordingView view;
    // The view has no width, so scale and length can be set freely side by side. The current time
    // comes last because its change is what places the window.
    view.setTimeScale (c.scale);
    view.setTimeLength (c.length);
    view.setScrollFunction (&function);
    view.setReversed (c.reversed);
    view.setCurrentTime (c.current);

    EXPECT_NEAR (view.getStartTime(), c.start, 1e-9);
    EXPECT_NEAR (function.getNormalizedCurrentPosition (c.current, c.length, c.scale, c.reversed), c.position, 1e-9);
    view.setScrollFunction (nullptr);
}

// Sliding starts at current - position * length, cut toward zero to a multiple of the scale: 1234
// - 500 = 734 becomes 730 and -1734 becomes -1730. The reversed case takes the second position,
// 5000 - 700 = 4300. Paged at 1234 is on the page starting at 800 - 100 = 700, which puts the head
// at 534 / 1000. A fixed window does not follow, so its position may pass 1.
INSTANTIATE_TEST_SUITE_P (
    TimeView, ScrollCases,
    testing::Values (ScrollCase { MultiScrollFunction::slidingScroll, 0.5, 0.5, 1000, 10, 1234, false, 730, 0.5 },
                     ScrollCase { MultiScrollFunction::slidingScroll, 0.5, 0.5, 1000, 10, 1234, true, 730, 0.5 },
                     ScrollCase { MultiScrollFunction::slidingScroll, 0.3, 0.7, 1000, 1, 5000, false, 4700, 0.3 },
                     ScrollCase { MultiScrollFunction::slidingScroll, 0.3, 0.7, 1000, 1, 5000, true, 4300, 0.7 },
                     ScrollCase { MultiScrollFunction::slidingScroll, 0.5, 0.5, 1000, 10, -1234, false, -1730, 0.5 },
                     ScrollCase { MultiScrollFunction::pagedScroll, 0.1, 0.8, 1000, 1, 1234, false, 700, 0.534 },
                     ScrollCase { MultiScrollFunction::pagedScroll, 0.1, 0.8, 1000, 1, 1600, false, 1500, 0.1 },
                     ScrollCase { MultiScrollFunction::pagedScroll, 0.1, 0.8, 1000, 1, 1234, true, 700, 0.534 },
                     ScrollCase { MultiScrollFunction::fixedScroll, 0.1, 0.8, 1000, 1, 1234, false, 0, 1.234 },
                     ScrollCase { MultiScrollFunction::fixedScroll, 0.1, 0.8, 1000, 1, 250, true, 0, 0.25 }));

TEST (TimeView, ReversingMovesTheWindowAtOnceAndTheSameDirectionDoesNothing)
{
    SlidingScrollFunction function (0.3, 0.7);
    RecordingView view;
    view.setTimeLength (1000.0);
    view.setScrollFunction (&function);
    view.setCurrentTime (5000.0);
    view.trace.clear();

    // The head's place changes from 0.3 to 0.7 of 1000 ms, so the start drops from 4700 to 4300
    // without a new current time, and the start is told before the direction.
    view.setReversed (true);
    EXPECT_DOUBLE_EQ (view.getStartTime(), 4300.0);
    const std::vector<std::string> expected { "start 4300.000000", "told 0 4300.000000", "direction 1", "told 4 1.000000" };
    EXPECT_EQ (view.trace, expected);

    view.trace.clear();
    view.setReversed (true);
    EXPECT_TRUE (view.trace.empty());
    view.setScrollFunction (nullptr);
}

TEST (TimeView, SetStartTimeQuantisesTowardZeroAndScaleOnResizeIsAlwaysTold)
{
    RecordingView view;
    view.setTimeScale (10.0);
    // At a scale of 10 the start is kept on multiples of 10, and the cut goes toward zero on both
    // sides: -1234 gives -1230, not -1240.
    view.setStartTime (-1234.0);
    EXPECT_DOUBLE_EQ (view.getStartTime(), -1230.0);
    EXPECT_DOUBLE_EQ (view.scaleQuantized (1239.0), 1230.0);

    view.trace.clear();
    view.setScaleOnResize (false);
    view.setScaleOnResize (false);
    // One notice per call, although the second call repeats the same value.
    EXPECT_EQ (view.trace.size(), 2u);
}

TEST (TimeView, ListenersAddedTwiceAreToldTwiceAndUnknownOnesAreNotRemoved)
{
    struct Counter : TimeViewListener
    {
        void timeViewParameterChanged (TimeViewParameter, double) override { ++calls; }
        int calls = 0;
    } counter, stranger;

    RecordingView view;
    view.addListener (&counter);
    view.addListener (&counter);
    view.removeListener (&stranger);
    view.setCurrentTime (5.0);
    // One registration gets 2 notices for the single time change, so two get 4; removing the
    // stranger took neither of them off.
    EXPECT_EQ (counter.calls, 4); // start and current, twice each
}

TEST (TimeViewDirtyFlags, NamesItsFlags)
{
    EXPECT_STREQ (TimeViewDirtyFlags::toString (TimeViewDirtyFlags::dirtyStartTime), "dirtyStartTime");
    EXPECT_STREQ (TimeViewDirtyFlags::toString (TimeViewDirtyFlags::dirtyTimeDirection), "dirtyTimeDirection");
    // A fresh set of flags has the scale flag clear.
    TimeViewDirtyFlags flags;
    EXPECT_FALSE (flags.isDirty (TimeViewDirtyFlags::dirtyTimeScale));
    flags.setDirtyFlag (TimeViewDirtyFlags::dirtyTimeScale);
    EXPECT_TRUE (flags.isDirty (TimeViewDirtyFlags::dirtyTimeScale));
}
