/*
 * Exercises the trace functions and the sinks that receive their events. The functions reach their
 * sinks through a registry shared by the whole process, so a sink left behind by one test would
 * still be called in the next, after its own end; ScopedSink or explicit removeTrace calls prevent
 * that. The halting tests change a process-wide setting as well, which their fixture puts back,
 * and watch the stop itself in a child process.
 */
#include <gtest/gtest.h>

#include "trace/trace_Trace.h"

#include <atomic>
#include <csignal>
#include <ostream>
#include <thread>
#include <vector>

namespace
{
// Keeps a copy of what it receives so that a test can look at it afterwards. It takes no lock, so
// it suits events from one thread; the test with several threads uses a counter instead.
struct RecordingTrace : trace::Trace
{
    std::vector<Event> events;
    // Optional list shared by several sinks: as they all write to it, it shows the order in which
    // they were called.
    std::vector<const RecordingTrace*>* order = nullptr;

    void append (const Event& event) override
    {
        events.push_back (event);
        if (order != nullptr)
            order->push_back (this);
    }
};

/** Registers a sink for the length of a test. */
struct ScopedSink
{
    // Holds a reference only, so the sink has to be declared before this object; it is then
    // destroyed after it has been taken out of the registry.
    explicit ScopedSink (trace::Trace& t) : sink (t) { trace::addTrace (&sink); }
    ~ScopedSink() { trace::removeTrace (&sink); }
    trace::Trace& sink;
};

using TraceFunction = void (*) (const juce::String&, const juce::String&);

struct LevelCase
{
    TraceFunction function;
    int level;
};

// GoogleTest prints a parameter with this operator; without it a failure would show the bytes of
// the struct.
std::ostream& operator<< (std::ostream& out, const LevelCase& c)
{
    return out << "level " << c.level;
}

class TraceLevelTest : public testing::TestWithParam<LevelCase>
{
};

TEST_P (TraceLevelTest, EventReachesSinkWithLevelMessageAndSourceLine)
{
    RecordingTrace sink;
    ScopedSink registration (sink);

    const auto before = juce::Time::getCurrentTime();
    // Both macros stand on one line on purpose: __LINE__ has to give the same number as
    // TRACE_LOCATION. Splitting the line would break the location checks below.
    const int line = __LINE__; GetParam().function ("deck loaded", TRACE_LOCATION);
    const auto after = juce::Time::getCurrentTime();

    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ (sink.events.size(), 1u);
    const auto& event = sink.events.front();
    EXPECT_EQ (event.level, GetParam().level);
    EXPECT_EQ (event.message, "deck loaded");
    EXPECT_EQ (event.location, juce::String (__FILE__) + ":" + juce::String (line));
    EXPECT_TRUE (event.location.endsWith ("trace_Trace_test.cpp:" + juce::String (line)));
    EXPECT_GE (event.time.toMilliseconds(), before.toMilliseconds());
    EXPECT_LE (event.time.toMilliseconds(), after.toMilliseconds());
}

INSTANTIATE_TEST_SUITE_P (Levels, TraceLevelTest,
                          testing::Values (LevelCase { trace::traceDebug, 0 },
                                           LevelCase { trace::traceInfo, 1 },
                                           LevelCase { trace::traceWarning, 2 },
                                           LevelCase { trace::traceError, 3 }));
} // namespace

// Elements of an array have rising addresses, so the expected order is known beforehand.
TEST (TraceRegistryTest, SinksAreCalledInAddressOrderAndHeldOnce)
{
    RecordingTrace sinks[3];
    std::vector<const RecordingTrace*> order;
    for (auto& s : sinks)
        s.order = &order;

    // Registered last to first, twice: still called once each, in address order.
    for (int round = 0; round < 2; ++round)
        for (int i = 2; i >= 0; --i)
            trace::addTrace (&sinks[i]);

    trace::traceInfo ("one", TRACE_LOCATION);
    EXPECT_EQ (order, (std::vector<const RecordingTrace*> { &sinks[0], &sinks[1], &sinks[2] }));

    trace::removeTrace (&sinks[1]);
    trace::removeTrace (&sinks[1]);
    RecordingTrace neverAdded;
    // Removing a sink twice, or one that was never added, must leave the others registered.
    trace::removeTrace (&neverAdded);

    order.clear();
    trace::traceWarning ("two", TRACE_LOCATION);
    EXPECT_EQ (order, (std::vector<const RecordingTrace*> { &sinks[0], &sinks[2] }));
    EXPECT_EQ (sinks[1].events.size(), 1u);
    EXPECT_TRUE (neverAdded.events.empty());

    trace::removeTrace (&sinks[0]);
    trace::removeTrace (&sinks[2]);
    trace::traceError ("three", TRACE_LOCATION);
    // The count of 2 stands for "one" and "two"; "three" came after the removal.
    EXPECT_EQ (sinks[0].events.size(), 2u);
}

TEST (TraceRegistryTest, EventsFromManyThreadsAllArrive)
{
    struct CountingTrace : trace::Trace
    {
        // Atomic because append may be entered by several threads at once.
        std::atomic<int> count { 0 };
        void append (const Event&) override { count.fetch_add (1); }
    } sink;
    ScopedSink registration (sink);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([] {
            for (int i = 0; i < 250; ++i)
                trace::traceDebug ("tick", TRACE_LOCATION);
        });
    // The threads have to end before the count is read; 4 threads x 250 events give the 1000
    // expected.
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (sink.count.load(), 1000);
}

TEST (CompositeTraceTest, PassesEventsToItsMembersWithoutDuplicates)
{
    trace::CompositeTrace composite;
    RecordingTrace a, b;
    composite.add (&a);
    composite.add (&a);
    composite.add (&b);
    composite.add (nullptr);
    EXPECT_TRUE (composite.contains (&a));

    // One event must reach the first member once although it was added twice, and the null member
    // must not get in the way.
    composite.append ({ juce::Time (1000), trace::warningLevel, "m", "f.cpp:1" });
    EXPECT_EQ (a.events.size(), 1u);
    ASSERT_EQ (b.events.size(), 1u);
    EXPECT_EQ (b.events[0].time.toMilliseconds(), 1000);

    composite.remove (&a);
    EXPECT_FALSE (composite.contains (&a));
    composite.append ({ juce::Time (1001), trace::errorLevel, "m", "f.cpp:2" });
    EXPECT_EQ (a.events.size(), 1u);
    EXPECT_EQ (b.events.size(), 2u);
}

//==============================================================================
// Halting ends a process that has no debugger attached, so it is watched from a
// death test's child process.
class TraceHaltingDeathTest : public testing::Test
{
protected:
    // In this style the child process starts the test anew and runs it up to the statement that
    // should stop it, so what stands before EXPECT_EXIT, such as haltOnErrors(), takes effect
    // there too.
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
    // Without this, an error traced by a later test in the same process would stop the whole run.
    void TearDown() override { trace::continueOnErrors(); }
};

TEST_F (TraceHaltingDeathTest, ErrorsPassByDefault)
{
    RecordingTrace sink;
    ScopedSink registration (sink);
    trace::traceError ("not fatal", TRACE_LOCATION);
    EXPECT_EQ (sink.events.size(), 1u);
}

TEST_F (TraceHaltingDeathTest, AfterHaltOnErrorsWarningsPassAndErrorsStop)
{
    trace::haltOnErrors();
    RecordingTrace sink;
    ScopedSink registration (sink);
    trace::traceWarning ("still fine", TRACE_LOCATION);
    EXPECT_EQ (sink.events.size(), 1u);

    // The event is sent in the child, so the sink in this process does not record it. That is why
    // the last check expects 2 events: "still fine" and "passes again".
    EXPECT_EXIT (trace::traceError ("stop here", TRACE_LOCATION), testing::KilledBySignal (SIGTRAP), "");

    trace::continueOnErrors();
    trace::traceError ("passes again", TRACE_LOCATION);
    EXPECT_EQ (sink.events.size(), 2u);
}

TEST_F (TraceHaltingDeathTest, HaltingTraceStopsAtItsThreshold)
{
    trace::HaltingTrace halting (trace::warningLevel);
    EXPECT_EQ (halting.getThreshold(), trace::warningLevel);

    halting.append ({ juce::Time::getCurrentTime(), trace::infoLevel, "info", "f.cpp:1" });
    // The threshold itself belongs to the levels that stop: infoLevel passed above, warningLevel
    // must not.
    EXPECT_EXIT (halting.append ({ juce::Time::getCurrentTime(), trace::warningLevel, "warning", "f.cpp:2" }),
                 testing::KilledBySignal (SIGTRAP), "");

    trace::HaltingTrace quiet;
    EXPECT_EQ (quiet.getThreshold(), trace::HaltingTrace::neverHalt);
    quiet.append ({ juce::Time::getCurrentTime(), trace::errorLevel, "error", "f.cpp:3" });
}
