#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaListenerSet.h"

using namespace orva;

namespace
{
struct Probe
{
    std::function<void (Probe&)> onCall;
    int calls = 0;
};

struct Set
{
    MediaListenerSet<Probe> listeners;

    std::vector<Probe*> callAll()
    {
        std::vector<Probe*> order;
        listeners.callLastToFirst ([&] (Probe& p)
        {
            order.push_back (&p);
            ++p.calls;
            if (p.onCall)
                p.onCall (p);
        });
        return order;
    }
};
} // namespace

TEST (MediaListenerSet, CallsFromTheHighestAddressDownIgnoringNullAndDuplicates)
{
    Probe probes[4];
    Set set;
    set.listeners.add (&probes[2]);
    set.listeners.add (&probes[0]);
    set.listeners.add (&probes[3]);
    set.listeners.add (&probes[1]);
    set.listeners.add (&probes[1]);
    set.listeners.add (nullptr);

    EXPECT_EQ (set.listeners.size(), 4);
    EXPECT_EQ (set.callAll(), (std::vector<Probe*> { &probes[3], &probes[2], &probes[1], &probes[0] }));

    set.listeners.remove (&probes[2]);
    set.listeners.remove (&probes[2]);
    set.listeners.remove (nullptr);
    EXPECT_EQ (set.callAll(), (std::vector<Probe*> { &probes[3], &probes[1], &probes[0] }));
}

TEST (MediaListenerSet, ChangesDuringACallNeverCallTwiceNorSkipTheRest)
{
    struct Case
    {
        const char* what;
        int caller;            // index of the probe whose call changes the set
        std::vector<int> removed, added;
        std::vector<int> expected;
    };

    // Probes 0..4 are registered; 5 is not. Calls go 4, 3, 2, 1, 0.
    const Case cases[] = {
        { "self removal", 3, { 3 }, {}, { 4, 3, 2, 1, 0 } },
        { "removal of a later one", 3, { 1 }, {}, { 4, 3, 2, 0 } },
        { "removal of an earlier one", 2, { 4 }, {}, { 4, 3, 2, 1, 0 } },
        { "removal of every other", 4, { 0, 1, 2, 3, 4 }, {}, { 4 } },
        { "addition above", 1, {}, { 5 }, { 4, 3, 2, 1, 0 } },
    };

    for (auto& c : cases)
    {
        Probe probes[6];
        Set set;
        for (int i = 0; i < 5; ++i)
            set.listeners.add (&probes[i]);

        // Probe 5 sits above the others in address order: an addition above the walk's
        // position is not called in that walk.
        probes[c.caller].onCall = [&] (Probe&)
        {
            for (auto r : c.removed)
                set.listeners.remove (&probes[r]);
            for (auto a : c.added)
                set.listeners.add (&probes[a]);
            probes[c.caller].onCall = nullptr;
        };

        std::vector<Probe*> expected;
        for (auto e : c.expected)
            expected.push_back (&probes[e]);

        EXPECT_EQ (set.callAll(), expected) << c.what;
    }
}

TEST (MediaListenerSet, RemovalWaitsForACallRunningOnAnotherThread)
{
    Probe slow;
    Set set;
    set.listeners.add (&slow);

    std::atomic<bool> inside { false }, finished { false };
    slow.onCall = [&] (Probe&)
    {
        inside = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        finished = true;
    };

    std::thread notifier ([&] { set.callAll(); });

    while (! inside)
        std::this_thread::yield();

    set.listeners.remove (&slow);
    EXPECT_TRUE (finished.load()); // remove returned only after the call ended
    notifier.join();
}

// Workers notify while this thread keeps adding and removing listeners, the way the
// message thread does while an import runs behind its progress window.
TEST (MediaListenerSet, SurvivesNotificationsOnWorkersWhileListenersComeAndGo)
{
    // Both workers may be inside a call to the same listener, so its count is atomic.
    struct SharedProbe
    {
        std::atomic<int> calls { 0 };
    };
    MediaListenerSet<SharedProbe> listeners;
    std::atomic<bool> stop { false };
    std::atomic<long> calls { 0 };

    auto notify = [&]
    {
        while (! stop)
            listeners.callLastToFirst ([&] (SharedProbe& p)
            {
                ++p.calls; // touches the listener: freed memory would show up here
                ++calls;
            });
    };

    std::thread a (notify), b (notify);

    for (int round = 0; round < 2000; ++round)
    {
        auto probe = std::make_unique<SharedProbe>();
        listeners.add (probe.get());
        std::this_thread::yield();
        listeners.remove (probe.get());
    }

    stop = true;
    a.join();
    b.join();
    EXPECT_EQ (listeners.size(), 0);
    EXPECT_GT (calls.load(), 0);
}
