/*
 * Runs real frames of the shared refresh manager and checks when clients are redrawn, what
 * observers hear and how the rate setting changes the timer period. A typical test marks a Probe,
 * lets a number of frames pass through the FrameWatcher and then compares the redraw count. The
 * manager outlives the single tests, so whoever adds a listener or changes the rate has to undo
 * it: the settings test, for one, begins by expecting 30 frames a second.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/ui/utility/orva_RefreshManager.h"
#include "support/mixer_AllocationCounter.h"
#include "support/mixer_ChangeCounter.h"
#include "support/refresh_FrameWatcher.h"
#include "trace/trace_Trace.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using orva::RefreshManager;

/** A client that counts its redraws; onRefresh runs inside each one. */
struct Probe : orva::Refreshable
{
    // Counts before it calls onRefresh, so a callback can recognise the first redraw by redraws ==
    // 1. Depth is above zero just while the callback runs, which lets other clients see that they
    // are called from inside this redraw, and a recursive redraw would leave maxDepth at 2.
    void refreshNow (double frameTime) override
    {
        ++redraws;
        lastFrameTime = frameTime;
        ++depth;
        maxDepth = std::max (maxDepth, depth);
        if (onRefresh)
            onRefresh (*this, frameTime);
        --depth;
    }

    int redraws = 0;
    double lastFrameTime = -1.0;
    int depth = 0;
    int maxDepth = 0;
    std::function<void (Probe&, double)> onRefresh;
};

/** The process's frame scheduler, past its first frame (whose frame time 0 redraws
    nobody; that rule has its own test process). */
class RefreshManagerTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test counts redraws without a
    // working frame timer.
    void SetUp() override { ASSERT_TRUE (frames.runFrames (1)); }

    RefreshManager& manager = *RefreshManager::getInstance();
    refreshtest::FrameWatcher frames;
};

TEST (RefreshManagerRules, FramePeriodIsTheRoundedQuotientTiesToEven)
{
    struct Row
    {
        float rate;
        int period;
    };

    // 16 and 80 land exactly on a half (62.5, 12.5): ties go to the even neighbour.
    for (const auto& row : { Row { 30.0f, 33 }, Row { 60.0f, 17 }, Row { 25.0f, 40 }, Row { 1.0f, 1000 },
                             Row { 16.0f, 62 }, Row { 80.0f, 12 }, Row { 48.0f, 21 }, Row { 2000.0f, 0 } })
    {
        // The period is 1000 / rate in whole milliseconds: 60 gives 16.67 and so 17, 48 gives
        // 20.83 and so 21. 2000 gives 0.5, a tie that goes to 0, which is why a rate has to be
        // clamped before its period is used.
        SCOPED_TRACE (row.rate);
        EXPECT_EQ (RefreshManager::getFramePeriod (row.rate), row.period);
    }
}

TEST (RefreshManagerRules, RatesAreClampedToTheEditorsRange)
{
    struct Row
    {
        double stored;
        float rate;
    };

    // NaN compares false with both limits, so it needs a rule of its own: it becomes 30, while the
    // infinities go to the nearer limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& row : { Row { 30.0, 30.0f }, Row { 1.0, 1.0f }, Row { 60.0, 60.0f }, Row { 0.0, 1.0f },
                             Row { 0.5, 1.0f }, Row { -25.0, 1.0f }, Row { 61.0, 60.0f }, Row { 2000.0, 60.0f },
                             Row { inf, 60.0f }, Row { -inf, 1.0f }, Row { nan, 30.0f } })
    {
        SCOPED_TRACE (row.stored);
        const float rate = RefreshManager::clampFPS (row.stored);
        EXPECT_EQ (rate, row.rate);
        // The limits 60 and 1 turn into periods of 17 and 1000, so no stored value can produce a
        // timer period of 0.
        EXPECT_GE (RefreshManager::getFramePeriod (rate), 17);
        EXPECT_LE (RefreshManager::getFramePeriod (rate), 1000);
    }
}

TEST_F (RefreshManagerTest, TwoRequestsBetweenFramesMakeOneRedraw)
{
    Probe client;
    client.refresh();
    client.refresh();
    ASSERT_TRUE (frames.runFrames (3));

    EXPECT_EQ (client.redraws, 1);
    EXPECT_GT (client.lastFrameTime, 0.0);
    // The redraw happens in the first of the three frames, so its frame time lies before that of
    // the last one.
    EXPECT_LT (client.lastFrameTime, manager.getCurrentFrameTime());
    EXPECT_GT (manager.getCurrentFPS(), 0.0f);
}

TEST_F (RefreshManagerTest, AnAnimatedClientIsRedrawnEveryFrameAndKeepsItsLastRequest)
{
    Probe client;
    client.setAnimated (true);
    EXPECT_TRUE (client.isAnimated());
    ASSERT_TRUE (frames.runFrames (4));
    EXPECT_EQ (client.redraws, 4);

    // Ending the animation does not clear the mark already set. The three frames that follow
    // therefore add one redraw, 4 + 1 = 5, and not three.
    client.setAnimated (false);
    ASSERT_TRUE (frames.runFrames (3));
    EXPECT_EQ (client.redraws, 5) << "the request left by the last animated frame is served once";
}

TEST_F (RefreshManagerTest, AnAutoRefreshedClientIsMarkedByItsOwnTimerUntilStopped)
{
    // Zero and a negative period both have to stop the timer. Each pass uses a new client, so its
    // count starts at 0.
    for (const int stop : { 0, -1 })
    {
        SCOPED_TRACE (stop);
        Probe client;
        // Frames alone redraw it not: five of them take far less than a 10 s period.
        client.setAutoRefresh (10000);
        ASSERT_TRUE (frames.runFrames (5));
        EXPECT_EQ (client.redraws, 0) << "marked by its timer, not every frame";

        // Thirty periods: only a timer that never marks misses the deadline.
        client.setAutoRefresh (200);
        ASSERT_TRUE (frames.runFramesUntil ([&] { return client.redraws >= 3; }, 30 * 200));

        client.setAutoRefresh (stop);
        ASSERT_TRUE (frames.runFrames (1)); // a mark made before the stop
        const int redraws = client.redraws;
        // At 33 ms a frame, eight frames take about 264 ms, longer than the period of 200 ms, so a
        // timer still running would have marked the client again.
        ASSERT_TRUE (frames.runFrames (8));
        EXPECT_EQ (client.redraws, redraws);
    }
}

TEST_F (RefreshManagerTest, ClientsMadeOrDestroyedInAFrameWaitForItsEnd)
{
    // The killer must come before its victim in the set, which is ordered by address.
    auto killer = std::make_unique<Probe>();
    auto victim = std::make_unique<Probe>();
    if (victim.get() < killer.get())
        std::swap (killer, victim);

    int victimRedraws = 0;
    // Counted outside the victim, whose own counter is gone once it is destroyed. The callbacks
    // are set after the swap, so that the roles follow the addresses.
    victim->onRefresh = [&] (Probe&, double) { ++victimRedraws; };
    std::unique_ptr<Probe> born;
    double killingFrameTime = -1.0;
    double bornFirstFrameTime = -1.0;
    killer->onRefresh = [&] (Probe&, double frameTime) {
        killingFrameTime = frameTime;
        victim.reset();
        // The allocator may hand out the memory the victim has just left, so the new client can
        // have the address of the destroyed one within the same frame.
        born = std::make_unique<Probe>();
        born->setAnimated (true);
        born->onRefresh = [&] (Probe& b, double t) {
            // Keeps the first visit only; the animated client is redrawn again in later frames,
            // which would overwrite the time.
            if (b.redraws == 1)
                bornFirstFrameTime = t;
        };
        Probe transient; // made and destroyed in the frame: never registered
        transient.setAnimated (true);
    };

    // Both are marked before the frame, so the victim would be redrawn in it if the killer did not
    // destroy it first.
    victim->refresh();
    killer->refresh();
    // The pointer is tested first, because born stays null until the killer's redraw has run.
    ASSERT_TRUE (frames.runFramesUntil ([&] { return born != nullptr && born->redraws >= 1; }));
    ASSERT_TRUE (frames.runFrames (1));

    EXPECT_EQ (killer->redraws, 1);
    EXPECT_EQ (victimRedraws, 0) << "a client destroyed in a frame is skipped for the rest of it";
    EXPECT_GT (bornFirstFrameTime, killingFrameTime) << "first visited in the frame after the one that made it";
}

TEST_F (RefreshManagerTest, ARequestForAnotherClientInsideAFrameRedrawsItAtOnce)
{
    Probe other;
    Probe asking;
    int askingDepthSeen = 0;
    // Reads 1 if this redraw runs inside the asking client's own, and 0 if the request had merely
    // waited for the other client's turn in the frame.
    other.onRefresh = [&] (Probe&, double) { askingDepthSeen = asking.depth; };
    asking.onRefresh = [&] (Probe&, double) { other.refresh(); };

    asking.refresh();
    ASSERT_TRUE (frames.runFramesUntil ([&] { return asking.redraws == 1; }));
    // Two more frames would show a second redraw if the immediate one had left the other client
    // marked.
    ASSERT_TRUE (frames.runFrames (2));

    EXPECT_EQ (asking.redraws, 1);
    EXPECT_EQ (other.redraws, 1) << "redrawn once, and its own flag left clean";
    EXPECT_EQ (askingDepthSeen, 1) << "inside the asking client's redraw";
    EXPECT_EQ (other.lastFrameTime, asking.lastFrameTime);
}

TEST_F (RefreshManagerTest, AClientAskingForItselfIsRedrawnInTheNextFrameWithoutRecursion)
{
    Probe client;
    std::vector<double> frameTimes;
    client.onRefresh = [&] (Probe& self, double frameTime) {
        frameTimes.push_back (frameTime);
        // Marks the client while its redraw is still running. If the mark were cleared after
        // refreshNow instead of before it, this request would be lost and the count would stay at
        // 1.
        self.refresh();
    };

    client.refresh();
    ASSERT_TRUE (frames.runFramesUntil ([&] { return client.redraws >= 4; }));

    EXPECT_EQ (client.maxDepth, 1);
    // Strictly rising times show that no two redraws shared a frame.
    for (size_t i = 1; i < frameTimes.size(); ++i)
        EXPECT_GT (frameTimes[i], frameTimes[i - 1]) << "one redraw per frame";
}

/** Sleeps in its redraw, long enough for a worker's requests to land during it. */
struct SlowClient : orva::Refreshable
{
    void refreshNow (double) override
    {
        // Notes how many requests had been made when this redraw began. Request number n counts as
        // served once a redraw starts with a value of at least n; a redraw already under way does
        // not count. The snapshot comes before the redrawing flag, so a request made after the
        // worker has seen the flag cannot be included in it.
        seenAtStart.store (requestsMade.load());
        redrawing.store (true);
        juce::Thread::sleep (8);
        redrawing.store (false);
    }

    // Atomic because the worker counts requests while the redraw reads them on another thread, and
    // the flag goes the other way.
    std::atomic<int> requestsMade { 0 };
    std::atomic<int> seenAtStart { -1 };
    std::atomic<bool> redrawing { false };
};

TEST_F (RefreshManagerTest, ARequestMadeDuringARedrawGetsALaterRedraw)
{
    SlowClient client;
    std::atomic<bool> done { false }, giveUp { false };

    std::thread worker ([&] {
        for (int i = 0; i < 200; ++i)
        {
            // Counted before the request is made. The other way round, a redraw could start
            // between the two steps and note the old number, and the final wait could then miss a
            // request that had been served.
            client.requestsMade.fetch_add (1);
            client.refresh();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        // The last request lands wholly inside a redraw that has begun.
        for (bool inside = false; ! inside && ! giveUp.load();)
        {
            // Keeps the client dirty so that a redraw begins; only the request below counts.
            while (! client.redrawing.load() && ! giveUp.load())
            {
                client.refresh();
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
            client.requestsMade.fetch_add (1);
            client.refresh();
            // Still redrawing after the request, so the request fell inside the redraw. If the
            // redraw ended in between, the loop tries again with a new request.
            inside = client.redrawing.load();
        }
        done.store (true);
    });

    // Frames have to go on while the worker runs, since it waits for a redraw to begin. Its first
    // 200 requests alone take at least 200 ms, about six frames.
    const bool finished = frames.runFramesUntil ([&] { return done.load(); }, 10000);
    giveUp.store (true); // without frames the worker would wait for a redraw for ever
    worker.join();
    // Checked only after the join: a fatal failure leaves the function, and destroying a thread
    // that is still joinable ends the process.
    ASSERT_TRUE (finished);

    // The worker has ended, so this number is final.
    const int last = client.requestsMade.load();
    EXPECT_TRUE (frames.runFramesUntil ([&] { return client.seenAtStart.load() >= last; }, 2000))
        << "a redraw began after the last request; it was made during a redraw";
}

TEST_F (RefreshManagerTest, AFrameAndRequestsOffTheMessageThreadAllocateNothing)
{
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "needs the sanitizer build's allocation hooks";

    Probe animated, dirty, clean;
    animated.setAnimated (true);
    manager.refreshNow(); // growth of anything lazily sized happens here, not below

    dirty.refresh();
    int frameAllocations = -1;
    {
        mixertest::AllocationCounter::Scope scope;
        // Runs a frame directly on this thread, so that the scope covers that frame and no waiting
        // for the timer.
        manager.refreshNow();
        // Read into a variable first, so that the work of the test macros stays outside the
        // counted scope. The initial -1 cannot pass for a count of 0.
        frameAllocations = scope.count();
    }
    EXPECT_EQ (frameAllocations, 0);
    // Shows that the frame without allocations did redraw a marked client and was not simply
    // empty.
    EXPECT_EQ (dirty.redraws, 1);

    int requestAllocations = -1;
    std::thread audio ([&] {
        // Opened inside the thread, so what it costs to create the thread is not counted.
        mixertest::AllocationCounter::Scope scope;
        for (int i = 0; i < 100; ++i)
            clean.refresh();
        requestAllocations = scope.count();
    });
    audio.join();
    EXPECT_EQ (requestAllocations, 0);
}

/** Records the order in which observers hear of frames. */
struct OrderedObserver : orva::RefreshManagerCallback
{
    struct Event
    {
        const OrderedObserver* observer;
        bool start;
        double frameTime;
    };

    explicit OrderedObserver (std::vector<Event>& e) : events (e) {}
    void frameStart (const RefreshManager*, double t) override { events.push_back ({ this, true, t }); }
    void frameStop (const RefreshManager*, double t) override { events.push_back ({ this, false, t }); }

    // One list shared by both observers, so the order between them can be seen as well as the
    // order within each. It has to outlive them.
    std::vector<Event>& events;
};

TEST_F (RefreshManagerTest, ObserversHearEachFramesStartAndStopInListOrder)
{
    std::vector<OrderedObserver::Event> events;
    auto first = std::make_unique<OrderedObserver> (events);
    auto second = std::make_unique<OrderedObserver> (events);
    // Makes first the one with the lower address. They are then added the other way round, so the
    // expected order can come only from the addresses and not from the order of adding.
    if (second.get() < first.get())
        std::swap (first, second);

    Probe client;
    double frameTimeSeenByClient = -1.0;
    client.onRefresh = [&] (Probe&, double t) { frameTimeSeenByClient = t; };
    client.refresh();

    manager.addListener (second.get());
    manager.addListener (first.get());
    ASSERT_TRUE (frames.runFrames (1));
    // The manager lives on after the test, so both must be taken off before they are destroyed.
    manager.removeListener (first.get());
    manager.removeListener (second.get());

    // The checks below index the first four events, so fewer must end the test here.
    ASSERT_GE (events.size(), 4u);
    const std::vector<std::pair<const OrderedObserver*, bool>> expected {
        { first.get(), true }, { second.get(), true }, { first.get(), false }, { second.get(), false }
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (events[i].observer, expected[i].first) << i;
        EXPECT_EQ (events[i].start, expected[i].second) << i;
    }
    // Observers, clients and the manager's getter agree on one time for the frame.
    EXPECT_EQ (events[0].frameTime, frameTimeSeenByClient);
    EXPECT_EQ (events[0].frameTime, manager.getCurrentFrameTime());
    EXPECT_GE (events[2].frameTime, events[0].frameTime) << "stop carries the frame's end";
}

/** Collects warnings reported through the trace sinks. */
struct WarningSink : trace::Trace
{
    // Registered for exactly as long as it lives. The count is never reset, so each row below
    // compares it with the value it had before.
    WarningSink() { trace::addTrace (this); }
    ~WarningSink() override { trace::removeTrace (this); }
    void append (const Event& event) override
    {
        if (event.level == trace::warningLevel)
            ++warnings;
    }
    std::atomic<int> warnings { 0 };
};

TEST_F (RefreshManagerTest, SettingFiveSetsTheRateAndTheFramePeriod)
{
    using Id = orva::KestruneSettingsProvider::SettingId;
    orva::SettingsManager settings;
    orva::KestruneSettingsProvider provider;
    settings.registerSettings (provider);
    mixertest::ChangeCounter changes;
    changes.watch (manager);
    WarningSink sink;

    settings.addListener (&manager); // hears the stored 30 at once: nothing changes
    changes.deliver();
    EXPECT_EQ (changes.total(), 0);
    EXPECT_EQ (manager.getTargetFPS(), 30.0f);
    EXPECT_EQ (manager.juce::Timer::getTimerInterval(), 33);

    struct Row
    {
        orva::PropertyValue stored;
        float rate;
        int period;
        // Two separate outcomes: broadcast says that the rate really changed, clamped that the
        // stored value was not usable as it stood and gave a warning.
        bool broadcast;
        bool clamped;
    };

    // In order, each row from the state the one before left. A stored value that differs
    // but gives the current rate reaches the scheduler and changes nothing.
    const Row rows[] = {
        { 60.0, 60.0f, 17, true, false },    { 60, 60.0f, 17, false, false },   { 25, 25.0f, 40, true, false },
        { 0.0, 1.0f, 1000, true, true },     { -3.0, 1.0f, 1000, false, true }, { 2000.0, 60.0f, 17, true, true },
        { "fast", 30.0f, 33, true, true },   { 30.0, 30.0f, 33, false, false },
    };
    // The row with -3.0 shows the two flags apart: it clamps to 1, the rate that 0.0 had already
    // set, so there is a warning but no broadcast. The text "fast" is no number and falls back to
    // 30 with a warning, after which a stored 30.0 changes nothing.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stored.asString());
        changes.reset();
        const int warningsBefore = sink.warnings.load();
        settings.setValueOf (Id::refreshRate, row.stored, true);
        changes.deliver();

        EXPECT_EQ (manager.getTargetFPS(), row.rate);
        EXPECT_EQ (manager.juce::Timer::getTimerInterval(), row.period);
        EXPECT_EQ (changes.count (manager), row.broadcast ? 1 : 0);
        EXPECT_EQ (sink.warnings.load() - warningsBefore, row.clamped ? 1 : 0);
    }

    changes.reset();
    manager.setTargetFPS (48.0f);
    // The same rate again must not broadcast, so the count below stays at 1.
    manager.setTargetFPS (48.0f);
    changes.deliver();
    EXPECT_EQ (manager.juce::Timer::getTimerInterval(), 21);
    EXPECT_EQ (changes.count (manager), 1);

    // A rate set directly is clamped in the same way as one from the settings.
    manager.setTargetFPS (0.0f);
    EXPECT_EQ (manager.getTargetFPS(), 1.0f);
    // Puts back the rate that the tests sharing this manager start from.
    manager.setTargetFPS (30.0f);
    EXPECT_EQ (manager.juce::Timer::getTimerInterval(), 33);

    settings.removeListener (&manager);
}
} // namespace
