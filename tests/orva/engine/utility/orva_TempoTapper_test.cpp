// The tap-tempo detector on the real message loop: taps come from a framework timer at
// fixed intervals and the detector's own timers fire as they would in the program.

#include "orva/engine/utility/orva_TempoTapper.h"
#include "support/orvatest_TimerSlack.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using orva::TempoTapper;

double now() { return juce::Time::getMillisecondCounterHiRes(); }

/** Every notification with the time it came, relative to the first tap. */
class Log : public orva::TempoTapperListener
{
public:
    struct Event
    {
        juce::String what;
        double bpm;
        double time;
    };

    void tempoTapperOn (const TempoTapper*) override { add ("on"); }
    void tempoTapperOff (const TempoTapper*) override { add ("off"); }
    void tempoTapped (const TempoTapper*, double bpm) override { add ("tapped", bpm); }
    void transientTempoChanged (const TempoTapper*, double bpm) override { add ("transient", bpm); }
    void beat (const TempoTapper*) override { add ("beat"); }
    void tappingError (const TempoTapper*) override { add ("error"); }

    std::vector<Event> of (const juce::String& what) const
    {
        std::vector<Event> found;
        for (const auto& e : events)
            if (e.what == what)
                found.push_back (e);
        return found;
    }

    double start = 0.0;
    std::vector<Event> events;

private:
    void add (const juce::String& what, double bpm = 0.0) { events.push_back ({ what, bpm, now() - start }); }
};

/** Taps the detector n times, one every interval ms, from a message-thread timer. */
class Tapper : private juce::Timer
{
public:
    Tapper (TempoTapper& t, int count, int intervalMs, std::vector<double>& tapTimes, double start)
        : tapper (t), remaining (count), times (tapTimes), origin (start)
    {
        tapOnce();
        startTimer (intervalMs);
    }

    bool finished() const noexcept { return remaining == 0; }

private:
    void timerCallback() override
    {
        tapOnce();
        if (remaining == 0)
            stopTimer();
    }

    void tapOnce()
    {
        times.push_back (now() - origin);
        tapper.tap();
        --remaining;
    }

    TempoTapper& tapper;
    int remaining;
    std::vector<double>& times;
    double origin;
};

void pumpFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

TEST (TempoTapper, ForgetPeriodsAreFourBeatsAtTheTopOfTheRangePlusASecond)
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

TEST (TempoTapper, TapsEveryHalfSecondGiveATransient120BeatsAlongAndOneCommitAfterTheForgetPeriod)
{
    TempoTapper tapper;
    Log log;
    tapper.addListener (&log);
    std::vector<double> taps;
    log.start = now();

    {
        Tapper run (tapper, 6, 500, taps, log.start);
        while (! run.finished())
            pumpFor (5);
        EXPECT_NEAR (tapper.getTransientTempo(), 60000.0 * (double) (taps.size() - 1) / (taps.back() - taps.front()), 0.5);
        pumpFor (2000);
    }

    ASSERT_EQ (taps.size(), 6u);
    const auto transients = log.of ("transient");
    ASSERT_EQ (transients.size(), 3u) << "from the fourth tap on";
    // The tempo of the taps as they came: a loaded machine runs the tap timer late, and
    // the detector rightly measures the taps it got, not the ones the test meant.
    const auto tempoUpTo = [&] (size_t tap) { return 60000.0 * (double) tap / (taps[tap] - taps[0]); };
    for (size_t i = 0; i < transients.size(); ++i)
    {
        EXPECT_NEAR (transients[i].bpm, tempoUpTo (3 + i), 0.5) << "tap " << 4 + i;
        EXPECT_NEAR (transients[i].bpm, 120.0, 12.0);
    }
    // At the fourth tap itself, not at a later beat 500 ms on; a sanitized build on a busy
    // machine can be preempted between the tap and its listener.
    EXPECT_NEAR (transients.front().time, taps[3], orvatest::timerSlack (5.0));

    const auto tapped = log.of ("tapped");
    ASSERT_EQ (tapped.size(), 1u);
    EXPECT_NEAR (tapped[0].bpm, tempoUpTo (taps.size() - 1), 0.5);
    EXPECT_NEAR (tapped[0].time - taps.back(), 1240.0, orvatest::timerSlack (40.0));
    EXPECT_EQ (tapper.getCurrentTempo(), 0.0) << "the committed tempo goes with the rest";

    // A beat at each tap, and from the fourth tap one every 500 ms until the commit.
    const auto beats = log.of ("beat");
    std::vector<double> afterLastTap;
    for (const auto& b : beats)
        if (b.time > taps.back() + 1.0 && b.time < tapped[0].time)
            afterLastTap.push_back (b.time - taps.back());
    ASSERT_EQ (afterLastTap.size(), 2u);
    EXPECT_NEAR (afterLastTap[0], 500.0, orvatest::timerSlack (40.0));
    EXPECT_NEAR (afterLastTap[1], 1000.0, orvatest::timerSlack (40.0));
    EXPECT_GE (beats.size(), 8u);

    EXPECT_EQ (log.events.back().what, "off");
}

TEST (TempoTapper, ThreeTapsAndAPauseCommitNothingAndRestAfterTheForgetPeriod)
{
    TempoTapper tapper;
    Log log;
    tapper.addListener (&log);
    std::vector<double> taps;
    log.start = now();

    {
        Tapper run (tapper, 3, 400, taps, log.start);
        pumpFor (800 + 1400);
    }

    EXPECT_TRUE (log.of ("transient").empty());
    EXPECT_TRUE (log.of ("tapped").empty());
    const auto offs = log.of ("off");
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_NEAR (offs[0].time - taps.back(), 1240.0, orvatest::timerSlack (40.0));
}

TEST (TempoTapper, TapsTooFastForTheRangeErrAtTheFourthTapAndRestAForgetPeriodLater)
{
    TempoTapper tapper;
    tapper.setTempoRange (78.0, 155.0);
    Log log;
    tapper.addListener (&log);
    std::vector<double> taps;
    log.start = now();

    {
        // Six taps at 300 ms (200 BPM): the fifth and sixth fall in the error and are ignored.
        Tapper run (tapper, 6, 300, taps, log.start);
        pumpFor (300 * 5 + 2548 - 900 + 400);
    }

    const auto errors = log.of ("error");
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_NEAR (errors[0].time, taps[3], 5.0);
    EXPECT_TRUE (log.of ("transient").empty());
    EXPECT_TRUE (log.of ("tapped").empty());
    EXPECT_EQ (log.of ("beat").size(), 4u) << "taps in the error state are ignored";

    const auto offs = log.of ("off");
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_NEAR (offs[0].time - taps[3], 2548.0, orvatest::timerSlack (40.0));
}

TEST (TempoTapper, AFifthTapOutOfRangeErrsForOneSecondAndCommitsNothing)
{
    TempoTapper tapper;
    tapper.setTempoRange (78.0, 155.0);
    Log log;
    tapper.addListener (&log);
    log.start = now();

    std::vector<double> taps;
    {
        Tapper run (tapper, 4, 500, taps, log.start);
        while (! run.finished())
            pumpFor (5);
    }
    ASSERT_EQ (log.of ("transient").size(), 1u);

    // The fifth tap at once: the mean interval falls to 375 ms, 160 BPM.
    juce::Thread::sleep (0);
    const double fifth = now() - log.start;
    tapper.tap();
    pumpFor (1600);

    const auto errors = log.of ("error");
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (log.of ("tapped").empty());
    const auto offs = log.of ("off");
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_NEAR (offs[0].time - fifth, 1000.0, orvatest::timerSlack (40.0));
}

TEST (TempoTapper, TheSameRangeChangesNothingAndAnotherAbandonsTheTaps)
{
    TempoTapper tapper;
    Log log;
    tapper.addListener (&log);

    tapper.tap();
    tapper.tap();
    tapper.setTempoRange (1.0, 999.0);
    EXPECT_EQ (tapper.getNumTaps(), 2);
    EXPECT_TRUE (log.of ("off").empty());

    tapper.setTempoRange (78.0, 155.0);
    EXPECT_EQ (tapper.getNumTaps(), 0);
    EXPECT_EQ (log.of ("off").size(), 1u);
    EXPECT_EQ (tapper.getTempoRange().start, 78.0);
    EXPECT_EQ (tapper.getTempoRange().length, 77.0);
}

TEST (TempoTapper, TapsOnOneMillisecondAreOutOfAnyRange)
{
    TempoTapper tapper;
    Log log;
    tapper.addListener (&log);

    for (int i = 0; i < 4; ++i)
        tapper.tap();

    // Four taps within a millisecond or two: a tempo of tens of thousands or infinity.
    EXPECT_EQ (log.of ("error").size(), 1u);
    EXPECT_TRUE (log.of ("transient").empty());
}
} // namespace
