#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"
#include "orva/utility/orva_MessageThreadCall.h"
#include "support/ProgressWindowTestSupport.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the window on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

using namespace orvatest;

namespace
{
/** A task given as a function; `returned` is set only when run() really returned (a
    killed thread never sets it). */
class ScriptedJob : public orva::OrvaThreadWithProgressWindow
{
public:
    explicit ScriptedJob (std::function<void (ScriptedJob&)> taskBody, int stopTimeoutMs = 10000)
        : orva::OrvaThreadWithProgressWindow ("Test Job", true, stopTimeoutMs), body (std::move (taskBody))
    {
    }

    ~ScriptedJob() override
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        threadName = juce::Thread::getCurrentThread()->getThreadName();
        body (*this);
        returned = true;
    }

    std::function<void (ScriptedJob&)> body;
    std::atomic<bool> returned { false };
    juce::String threadName; // written by the worker before it returns, read after
};

} // namespace

TEST (OrvaThreadWithProgressWindow, ATaskThatReturnsAtOnceEndsTheWindowAtAPoll)
{
    // The process's first window loads the fonts, so that the watchdog below covers only
    // the window's poll.
    EXPECT_TRUE (ScriptedJob ([] (ScriptedJob&) {}).runThread (5));

    ScriptedJob job ([] (ScriptedJob&) {});

    // Fifty polls: only a window that never notices the task has returned meets it. It
    // cancels, so that such a fault fails here rather than hanging the run.
    WindowWatcher watchdog (
        [] (orva::ProgressAlertWindow& window) {
            window.exitModalState (1);
            return true;
        },
        5000);

    EXPECT_TRUE (job.runThread (5));
    EXPECT_FALSE (watchdog.hasActed());
    EXPECT_TRUE (job.returned);
    EXPECT_EQ (job.threadName, "Orva Progress Window");
    EXPECT_EQ (findProgressWindow(), nullptr);
}

TEST (OrvaThreadWithProgressWindow, AStatusSetBeforeTheWindowOpensShowsAsItOpens)
{
    juce::WaitableEvent seen;
    juce::String shown;
    bool onDesktop = false;
    ScriptedJob job ([&] (ScriptedJob& self) {
        while (! self.threadShouldExit() && ! seen.wait (5)) {}
    });
    job.setStatusMessage ("Preparing");

    WindowWatcher watcher ([&] (orva::ProgressAlertWindow& window) {
        shown = window.getMessage();
        onDesktop = window.isOnDesktop();
        seen.signal();
        return true;
    });

    EXPECT_TRUE (job.runThread (5));
    EXPECT_EQ (shown, "Preparing");

    // Under Xvfb (orva_ProgressWindowsOnScreen_test.sh) the window is on the desktop.
    if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
        EXPECT_TRUE (onDesktop);
}

class OrvaThreadWithProgressWindowCancel : public ::testing::TestWithParam<CancelBy>
{
};

TEST_P (OrvaThreadWithProgressWindowCancel, CancelAsksTheTaskToStopBetweenItems)
{
    std::atomic<int> started { 0 }, finished { 0 };
    ScriptedJob job ([&] (ScriptedJob& self) {
        while (! self.threadShouldExit())
        {
            ++started;
            juce::Thread::sleep (5); // an item the stop request does not cut short
            self.setProgress (0.5);
            self.setStatusMessage ("item " + juce::String (finished.load()));
            ++finished;
        }
    });

    WindowWatcher watcher ([&] (orva::ProgressAlertWindow& window) {
        if (finished < 3)
            return false;
        cancel (window, GetParam());
        return true;
    });

    EXPECT_FALSE (job.runThread (5));
    EXPECT_TRUE (watcher.hasActed());
    EXPECT_TRUE (job.returned);
    EXPECT_GE (finished.load(), 3);
    EXPECT_EQ (started.load(), finished.load());
}

INSTANTIATE_TEST_SUITE_P (Ways, OrvaThreadWithProgressWindowCancel,
                          ::testing::Values (CancelBy::escape, CancelBy::returnKey, CancelBy::click),
                          [] (const auto& info) { return std::string (toString (info.param)); });

TEST (OrvaThreadWithProgressWindow, ATaskOutlivingItsStopTimeOutIsWaitedForNotKilled)
{
    std::atomic<bool> itemDone { false };
    std::atomic<int> ticksWhileWaiting { 0 };
    const auto waitFor = [] (auto condition) {
        for (int i = 0; i < 10000 && ! condition(); ++i)
            juce::Thread::sleep (1);
    };

    // One long item that ends only after the cancel, eight times the stop time-out later,
    // and only once the message thread has served a few timer ticks meanwhile (a frozen
    // message thread lets the item end at its ten-second deadline, with no ticks).
    ScriptedJob job (
        [&] (ScriptedJob& self) {
            waitFor ([&] { return self.threadShouldExit(); });
            juce::Thread::sleep (400);
            waitFor ([&] { return ticksWhileWaiting >= 3; });
            itemDone = true;
        },
        50);

    bool showingWhileWaiting = false;
    WindowWatcher watcher ([&] (orva::ProgressAlertWindow& window) {
        cancel (window, CancelBy::escape);
        return true;
    });

    // Counts the message thread's timer ticks while the cancelled task finishes.
    struct WaitProbe : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } probe;
    probe.tick = [&] {
        if (! watcher.hasActed())
            return;
        if (! itemDone)
        {
            ++ticksWhileWaiting;
            showingWhileWaiting = showingWhileWaiting || findProgressWindow() != nullptr;
        }
    };
    probe.startTimer (10);

    EXPECT_FALSE (job.runThread (5));
    probe.stopTimer();

    EXPECT_TRUE (itemDone);
    EXPECT_TRUE (job.returned);
    EXPECT_GE (ticksWhileWaiting.load(), 3); // the message thread kept serving
    EXPECT_TRUE (showingWhileWaiting);
}

class OrvaThreadWithProgressWindowLock : public ::testing::TestWithParam<bool>
{
};

TEST_P (OrvaThreadWithProgressWindowLock, AJobWaitingForTheMessageThreadLockEndsAfterACancel)
{
    const bool withExitCheck = GetParam();
    juce::WaitableEvent aboutToLock;
    std::atomic<int> locked { 0 }, returnedRan { 0 };

    ScriptedJob job (
        [&] (ScriptedJob& self) {
            while (! self.threadShouldExit())
            {
                aboutToLock.signal();
                if (withExitCheck)
                {
                    if (orva::MessageThreadCall::run ([&] { ++locked; }))
                        ++returnedRan;
                }
                else
                {
                    const juce::MessageManagerLock lock;
                    if (lock.lockWasGained())
                        ++locked;
                }
                juce::Thread::sleep (2);
            }
        },
        200);

    // The cancel comes while the job is blocked on the lock this very callback holds.
    WindowWatcher watcher ([&] (orva::ProgressAlertWindow& window) {
        if (! aboutToLock.wait (5000))
            return false;
        juce::Thread::sleep (30);
        window.exitModalState (1);
        return true;
    });

    EXPECT_FALSE (job.runThread (5));
    EXPECT_TRUE (job.returned);
    if (withExitCheck)
        EXPECT_EQ (locked.load(), returnedRan.load());
}

INSTANTIATE_TEST_SUITE_P (ExitCheck, OrvaThreadWithProgressWindowLock, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "handedOverWithExitCheck" : "plainLock"); });
