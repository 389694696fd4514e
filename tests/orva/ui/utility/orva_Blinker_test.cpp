/*
 * Checks blinking against real frames: a recorder element writes down each callback with its phase
 * and frame number, and the tests read that list. The fixture ties both recorders to one list and
 * one frame tracker, and each test starts blinking, waits for a number of calls and then compares
 * the entries. The blinkers from getInstance are shared between tests, so a test must leave them
 * without elements. The last test needs no frames and pumps the message loop itself.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_Blinker.h"
#include "support/refresh_FrameWatcher.h"

#include <memory>
#include <vector>

using namespace orva;

namespace
{
/** Tells whether the scheduler is inside a frame, and numbers the frames. */
struct FrameTracker : refreshtest::FrameWatcher
{
    // The flag is set before the base handler runs, so whatever runs from that handler already
    // counts as inside the frame.
    void frameStart (const RefreshManager* m, double t) override
    {
        inFrame = true;
        FrameWatcher::frameStart (m, t);
    }
    void frameStop (const RefreshManager* m, double t) override
    {
        inFrame = false;
        FrameWatcher::frameStop (m, t);
    }
    bool inFrame = false;
};

struct Call
{
    int element;
    bool lit;
    int frame;
};

// Needs calls and tracker set before a callback can arrive, since blinkCallback dereferences both.
// A default-made recorder may be attached only while no frame runs.
struct Recorder : BlinkingElement
{
    void blinkCallback (bool lit) override
    {
        EXPECT_TRUE (tracker->inFrame) << "blinks land inside frames";
        calls->push_back ({ id, lit, tracker->started });
        ++count;
    }

    int id = 0;
    int count = 0;
    std::vector<Call>* calls = nullptr;
    FrameTracker* tracker = nullptr;
};

struct BlinkerTest : ::testing::Test
{
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i)
        {
            elements[i].id = i;
            elements[i].calls = &calls;
            elements[i].tracker = &tracker;
        }

        // Past the process's first frame, whose frame time 0 redraws nobody.
        ASSERT_TRUE (tracker.runFrames (1));
    }

    // Runs after a failed assertion too, so a shared blinker does not keep pointers to elements
    // that are about to be destroyed.
    void TearDown() override
    {
        for (auto& e : elements)
            e.stopBlinking();
    }

    // Here n is the total since the list was last cleared, not a number of further calls.
    bool runUntilCalls (size_t n, int timeoutMs = 5000)
    {
        return tracker.runFramesUntil ([&] { return calls.size() >= n; }, timeoutMs);
    }

    FrameTracker tracker;
    std::vector<Call> calls;
    // Declared last and so destroyed first, while the list and the tracker they point to still
    // exist.
    Recorder elements[2];
};

// Expects an empty call list and an idle blinker, as it reads calls[0] to calls[2]. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void expectPhases (BlinkerTest& test, Blinker& blinker, int period)
{
    auto& element = test.elements[0];
    // Read before the start, so that the first callback must carry exactly the next number.
    const int frameAtStart = test.tracker.started;
    blinker.startBlinking (&element);
    EXPECT_TRUE (element.isLit()) << "an idle blinker starts lit";
    EXPECT_TRUE (blinker.isTimerRunning());
    EXPECT_EQ (blinker.getTimerInterval(), period) << "a phase lasts one period";

    ASSERT_TRUE (test.runUntilCalls (1));
    EXPECT_TRUE (test.calls[0].lit);
    EXPECT_EQ (test.calls[0].frame, frameAtStart + 1) << "lit at the next frame";

    // Each timer tick turns the phase, and the frame after it calls the element once.
    // Ten periods' time is a deadline that only a timer that never ticks misses.
    ASSERT_TRUE (test.runUntilCalls (3, 10 * period));
    // An exact count: one call for the start and one for each of two phase changes. A blinker that
    // called its element in each frame would have more by now.
    EXPECT_EQ (test.calls.size(), 3u);
    EXPECT_FALSE (test.calls[1].lit);
    EXPECT_TRUE (test.calls[2].lit);
    EXPECT_GT (test.calls[1].frame, test.calls[0].frame);
    EXPECT_GT (test.calls[2].frame, test.calls[1].frame);

    element.stopBlinking();
    EXPECT_FALSE (blinker.isTimerRunning()) << "the last element stops the timer";
    EXPECT_FALSE (element.isLit());
    const size_t callsWhenStopped = test.calls.size();
    // The condition is never true, so frames run for the whole time. At a period of 500 that is
    // 600 ms, enough for one more tick if the timer were still going.
    test.tracker.runFramesUntil ([] { return false; }, period + 100);
    EXPECT_EQ (test.calls.size(), callsWhenStopped) << "no call once stopped";
}
} // namespace

TEST_F (BlinkerTest, SlowAndFastBlinkersAlternateTheirPhases)
{
    ASSERT_NE (SlowBlinker::getInstance(), nullptr);
    EXPECT_EQ (SlowBlinker::getInstance(), SlowBlinker::getInstance());
    EXPECT_EQ (SlowBlinker::getInstance()->getPeriod(), 500);
    EXPECT_EQ (FastBlinker::getInstance()->getPeriod(), 300);
    EXPECT_FALSE (SlowBlinker::getInstance()->isTimerRunning()) << "idle with no element";

    expectPhases (*this, *SlowBlinker::getInstance(), 500);
    // The helper indexes the list from zero, so the first blinker's calls must go.
    calls.clear();
    expectPhases (*this, *FastBlinker::getInstance(), 300);
}

TEST_F (BlinkerTest, ASecondElementJoinsTheRunningPhaseAndCallsGoLastToFirst)
{
    auto& blinker = *FastBlinker::getInstance();
    // The set is ordered by address; the callbacks go from the highest to the lowest.
    auto* low = &elements[0];
    // Array elements have rising addresses, so the element with id 1 must be called before the one
    // with id 0.
    auto* high = &elements[1];

    blinker.startBlinking (low);
    ASSERT_TRUE (runUntilCalls (1));
    blinker.startBlinking (high);
    EXPECT_EQ (blinker.getNumElements(), 2);
    EXPECT_TRUE (high->isLit()) << "it takes the current phase";
    // One call came from the first element's start; the next two belong to the first phase change,
    // which turns the lit phase dark for both.
    ASSERT_TRUE (runUntilCalls (3));

    EXPECT_EQ (high->count, 1) << "its first call comes at the next phase change";
    EXPECT_EQ (calls[1].element, 1);
    EXPECT_EQ (calls[2].element, 0);
    EXPECT_EQ (calls[1].frame, calls[2].frame) << "in the same frame";
    EXPECT_FALSE (calls[1].lit);
    EXPECT_FALSE (calls[2].lit);

    high->stopBlinking();
    EXPECT_TRUE (blinker.isTimerRunning()) << "one element left";
    low->stopBlinking();
    EXPECT_FALSE (blinker.isTimerRunning());
}

TEST_F (BlinkerTest, AttachingTwiceGivesOneEntryAndARestartIsLit)
{
    auto& blinker = *SlowBlinker::getInstance();
    auto& element = elements[0];
    blinker.startBlinking (&element);
    blinker.startBlinking (&element);
    EXPECT_EQ (blinker.getNumElements(), 1);
    EXPECT_EQ (element.getBlinker(), &blinker);

    // The second call is the dark one. Stopping there makes the restart below meaningful, since a
    // blinker stopped while lit would look lit anyway.
    ASSERT_TRUE (runUntilCalls (2));
    ASSERT_FALSE (calls[1].lit);
    element.stopBlinking();
    EXPECT_EQ (element.getBlinker(), nullptr) << "stopping once detaches it";
    EXPECT_EQ (blinker.getNumElements(), 0);
    EXPECT_FALSE (blinker.isLit()) << "the phase is kept";

    blinker.startBlinking (&element);
    EXPECT_TRUE (blinker.isLit()) << "the next element restarts it lit";
    ASSERT_TRUE (runUntilCalls (3));
    EXPECT_TRUE (calls[2].lit);
}

TEST_F (BlinkerTest, StoppingADetachedElementAndDestroyingABlinkingOne)
{
    auto& blinker = *SlowBlinker::getInstance();
    Recorder idle;
    idle.stopBlinking();
    EXPECT_FALSE (idle.isLit());

    blinker.startBlinking (&elements[0]);
    // The blinker is asked to remove an element it does not hold, and must leave its own element
    // and timer alone.
    blinker.stopBlinking (&idle);
    EXPECT_EQ (idle.getBlinker(), nullptr);
    EXPECT_TRUE (blinker.isTimerRunning()) << "its own element still blinks";

    {
        // Its list and tracker are null, which works because no frame runs before it is destroyed.
        Recorder shortLived;
        blinker.startBlinking (&shortLived);
        EXPECT_EQ (blinker.getNumElements(), 2);
    }
    EXPECT_EQ (blinker.getNumElements(), 1) << "a destroyed element was detached first";

    blinker.stopBlinking (&elements[0]);
    blinker.stopBlinking (&idle);
    EXPECT_FALSE (blinker.isTimerRunning());
}

TEST_F (BlinkerTest, ADestroyedBlinkerDetachesItsElements)
{
    // An own instance, because the shared ones cannot be destroyed here. TearDown later stops both
    // elements again, which a detached element accepts.
    auto blinker = std::make_unique<Blinker> (100);
    blinker->startBlinking (&elements[0]);
    blinker->startBlinking (&elements[1]);
    blinker.reset();
    EXPECT_EQ (elements[0].getBlinker(), nullptr);
    EXPECT_EQ (elements[1].getBlinker(), nullptr);
    EXPECT_FALSE (elements[0].isLit());
}

TEST (Flasher, OneFlashedOffPerFlash)
{
    struct Light : Flasher
    {
        void flashedOn() override { ++ons; }
        void flashedOff() override { ++offs; }
        int ons = 0, offs = 0;
    } light;

    EXPECT_FALSE (light.isOn());
    for (int flash = 1; flash <= 2; ++flash)
    {
        light.flash();
        EXPECT_TRUE (light.isOn());
        EXPECT_EQ (light.ons, flash);
        // The off callback belongs to the end of a flash: when the second one starts, ons is 2 and
        // offs still 1.
        EXPECT_EQ (light.offs, flash - 1);
        // Until the flash's timer ends it; the deadline only catches one that never does.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000;
        while (light.isOn() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_FALSE (light.isOn());
        EXPECT_EQ (light.offs, flash);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        EXPECT_EQ (light.offs, flash) << "nothing further until the next flash";
    }
}
