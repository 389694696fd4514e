// The tap-tempo detector on the real message loop. Taps are stamped from a clock the test
// sets, so the tempos are exact; the detector's own timers are the framework's, so what
// they do is checked by what they send and in which order, each wait under a deadline
// that only a hang misses.

#include "orva/engine/utility/orva_TempoTapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace juce
{
// Failures print the events as a list.
inline void PrintTo (const StringArray& lines, std::ostream* out) { *out << lines.joinIntoString (", "); }
} // namespace juce

namespace
{
using orva::TempoTapper;

/** Every notification as a line, in the order it came, with the tempos it carried. */
class Log : public orva::TempoTapperListener
{
public:
    void tempoTapperOn (const TempoTapper*) override { events.add ("on"); }
    void tempoTapperOff (const TempoTapper*) override { events.add ("off"); }
    void tempoTapped (const TempoTapper*, double bpm) override
    {
        events.add ("tapped");
        tapped.push_back (bpm);
    }
    void transientTempoChanged (const TempoTapper*, double bpm) override
    {
        events.add ("transient");
        transients.push_back (bpm);
    }
    void beat (const TempoTapper*) override { events.add ("beat"); }
    void tappingError (const TempoTapper*) override { events.add ("error"); }

    /** What came since the given event count. */
    juce::StringArray since (int start) const
    {
        juce::StringArray tail;
        for (int i = start; i < events.size(); ++i)
            tail.add (events[i]);
        return tail;
    }

    juce::StringArray events;
    std::vector<double> transients, tapped;
};

juce::StringArray lines (std::initializer_list<const char*> texts)
{
    juce::StringArray a;
    for (auto* t : texts)
        a.add (t);
    return a;
}

/** A detector whose taps are stamped at the times the test gives, listened to by a log. */
class TempoTapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tapper.setClock ([this] { return clock; });
        tapper.addListener (&log);
    }

    void TearDown() override { tapper.removeListener (&log); }

    /** One tap at each time, back to back on the message thread: no timer of the
        detector's can fire between them. */
    void tapAt (std::initializer_list<double> times)
    {
        for (const double t : times)
        {
            clock = origin + t;
            tapper.tap();
        }
    }

    /** Pumps the message loop until the condition holds; false only after a hang. */
    static bool pumpUntil (const std::function<bool()>& condition, double timeoutMs = 20000.0)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    bool pumpUntilOff() { return pumpUntil ([this] { return log.events.contains ("off"); }); }

    // Tap times are offsets from an arbitrary point of the count.
    static constexpr double origin = 100000.0;
    double clock = origin;
    TempoTapper tapper;
    Log log;
};

/** A framework timer started with a period, as a mark between two of the detector's
    periods. Timers started together count down together, so they fire in the order of
    their periods, however late the message loop runs them. */
class Mark : private juce::Timer
{
public:
    Mark (Log& l, int periodMs) : log (l) { startTimer (periodMs); }
    ~Mark() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        log.events.add ("mark");
    }

    Log& log;
};

TEST (TempoTapperPeriods, ForgetPeriodsAreFourBeatsAtTheTopOfTheRangePlusASecond)
{
    const struct
    {
        double start, length;
        int expected;
    } cases[] = { { 1.0, 998.0, 1240 }, { 78.0, 77.0, 2548 }, { 85.8, 84.7, 2408 }, { 20.0, 980.0, 1240 } };

    for (const auto& c : cases)
        EXPECT_EQ (TempoTapper::getForgetPeriodMs ({ c.start, c.length }), c.expected) << c.start << " " << c.length;

    TempoTapper tapper;
    EXPECT_EQ (tapper.getForgetPeriodMs(), 1240);
    EXPECT_EQ (tapper.getTempoRange().start, 1.0);
    EXPECT_EQ (tapper.getTempoRange().length, 998.0);
}

TEST_F (TempoTapperTest, TapsEveryHalfSecondGiveATransient120BeatsAlongAndOneCommitAfterTheForgetPeriod)
{
    tapAt ({ 0, 500, 1000, 1500, 2000, 2500 });

    // A beat at each tap; the running tempo from the fourth tap on, over all intervals.
    EXPECT_EQ (log.events, lines ({ "beat", "on", "beat", "on", "beat", "on", "beat", "transient", "beat", "transient",
                                    "beat", "transient" }));
    EXPECT_EQ (log.transients, (std::vector<double> { 120.0, 120.0, 120.0 }));
    EXPECT_EQ (tapper.getTransientTempo(), 120.0);
    EXPECT_EQ (tapper.getNumTaps(), 6);

    const int afterTaps = log.events.size();
    ASSERT_TRUE (pumpUntilOff());

    // The beat timer (500 ms) beats along until the forget timer (1240 ms) commits. A late
    // message loop runs a beat late and its next one a whole period after that, so it
    // can lose the second beat; it can never fit a third before the commit.
    auto tail = log.since (afterTaps);
    int beats = 0;
    while (beats < tail.size() && tail[beats] == "beat")
        ++beats;
    EXPECT_GE (beats, 1) << tail.joinIntoString (", ");
    EXPECT_LE (beats, 2) << tail.joinIntoString (", ");
    tail.removeRange (0, beats);
    EXPECT_EQ (tail, lines ({ "tapped", "off" })) << "one commit, then rest";
    EXPECT_EQ (log.tapped, (std::vector<double> { 120.0 }));
    EXPECT_EQ (tapper.getCurrentTempo(), 0.0) << "the committed tempo goes with the rest";
    EXPECT_EQ (tapper.getNumTaps(), 0);
}

TEST_F (TempoTapperTest, ThreeTapsAndAPauseCommitNothingAndRestAfterTheForgetPeriod)
{
    tapAt ({ 0, 400, 800 });
    EXPECT_EQ (tapper.getNumTaps(), 3);
    ASSERT_TRUE (pumpUntilOff());

    EXPECT_EQ (log.events, lines ({ "beat", "on", "beat", "on", "beat", "off" }));
    EXPECT_EQ (tapper.getNumTaps(), 0);
}

TEST_F (TempoTapperTest, TapsTooFastForTheRangeErrAtTheFourthTapAndRestAForgetPeriodLater)
{
    tapper.setTempoRange (78.0, 155.0);
    log.events.clear();

    // 300 ms apart (200 BPM): the fifth and sixth taps fall in the error and are ignored.
    tapAt ({ 0, 300, 600, 900 });
    // Between the error period (1000 ms) and the forget period (2548 ms) of this range.
    Mark mark (log, 1774);
    tapAt ({ 1200, 1500 });

    ASSERT_TRUE (pumpUntilOff());
    EXPECT_EQ (log.events, lines ({ "beat", "on", "beat", "on", "beat", "on", "beat", "error", "mark", "off" }))
        << "the error from the fourth tap lasts the forget period that tap started";
    EXPECT_TRUE (log.transients.empty());
    EXPECT_TRUE (log.tapped.empty());
}

TEST_F (TempoTapperTest, AFifthTapOutOfRangeErrsForOneSecondAndCommitsNothing)
{
    tapper.setTempoRange (78.0, 155.0);
    log.events.clear();

    tapAt ({ 0, 500, 1000, 1500 });
    ASSERT_EQ (log.transients, (std::vector<double> { 120.0 }));

    // The fifth tap at once: the mean interval falls to 375 ms, 160 BPM.
    tapAt ({ 1500 });
    Mark mark (log, 1774);

    ASSERT_TRUE (pumpUntilOff());
    EXPECT_EQ (log.since (log.events.indexOf ("transient")), lines ({ "transient", "beat", "error", "off" }))
        << "an error from a later tap lasts the error period: the rest comes before the mark";
    EXPECT_TRUE (log.tapped.empty());
    ASSERT_TRUE (pumpUntil ([this] { return log.events.contains ("mark"); }));
    EXPECT_EQ (log.events[log.events.size() - 1], "mark") << "nothing after the rest";
}

TEST_F (TempoTapperTest, TheSameRangeChangesNothingAndAnotherAbandonsTheTaps)
{
    tapAt ({ 0, 500 });
    tapper.setTempoRange (1.0, 999.0);
    EXPECT_EQ (tapper.getNumTaps(), 2);
    EXPECT_FALSE (log.events.contains ("off"));

    tapper.setTempoRange (78.0, 155.0);
    EXPECT_EQ (tapper.getNumTaps(), 0);
    EXPECT_EQ (log.events, lines ({ "beat", "on", "beat", "off" }));
    EXPECT_EQ (tapper.getTempoRange().start, 78.0);
    EXPECT_EQ (tapper.getTempoRange().length, 77.0);
}

TEST_F (TempoTapperTest, TapsOnOneMillisecondAreOutOfAnyRange)
{
    // Four taps at one time: an infinite tempo.
    tapAt ({ 0, 0, 0, 0 });
    EXPECT_EQ (log.events, lines ({ "beat", "on", "beat", "on", "beat", "on", "beat", "error" }));
    EXPECT_TRUE (log.transients.empty());
}

TEST (TempoTapperClock, WithoutAClockOfItsOwnTheDetectorTimesTapsByTheFrameworksCounter)
{
    // Two taps at least 2 ms apart: a finite tempo of at most 30000 BPM, which a clock
    // standing still (an infinite tempo) would not give.
    const auto tempoOfTwoTaps = [] (TempoTapper& tapper)
    {
        tapper.tap();
        juce::Thread::sleep (2);
        tapper.tap();
        return tapper.getTransientTempo();
    };

    TempoTapper tapper;
    const double framework = tempoOfTwoTaps (tapper);
    EXPECT_GT (framework, 0.0);
    EXPECT_LE (framework, 30000.0);

    tapper.setTempoRange (78.0, 155.0); // rests, forgetting the taps
    tapper.setClock ([] { return 5.0; });
    tapper.setClock (nullptr);
    const double restored = tempoOfTwoTaps (tapper);
    EXPECT_GT (restored, 0.0);
    EXPECT_LE (restored, 30000.0) << "a cleared clock is the framework's counter again";
}
} // namespace
