/*
 * Sends reports of selected media, or of none, to the FocusedMedia singleton and checks what its
 * listeners receive once the reports have been quiet for the quiet time. Deliveries depend on the
 * message loop, so each test reports, runs the loop until a recording listener holds the expected
 * count, and then examines the records. The singleton is shared by the tests, so the fixture
 * unregisters its listeners and lets a pending countdown run out before the next one starts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_FocusedMedia.h"

using namespace orva;

namespace
{
// One callback as a listener saw it. The flag tells a report of nothing from an empty selection,
// since both leave the array empty.
struct Delivery
{
    bool nothing = false;
    juce::Array<MediaReference*> references;
    double at = 0.0; // the clock the countdown reads
};

struct RecordingFocusListener : public FocusedMediaListener
{
    void focusedMediaChanged (juce::Array<MediaReference*> references) override
    {
        // The record is stored before onCall runs, so a callback that reports again or removes its
        // listener finds this delivery already counted.
        deliveries.push_back ({ false, references, juce::Time::getMillisecondCounterHiRes() });
        if (onCall)
            onCall();
    }

    void focusingNothing() override
    {
        deliveries.push_back ({ true, {}, juce::Time::getMillisecondCounterHiRes() });
        if (onCall)
            onCall();
    }

    std::vector<Delivery> deliveries;
    std::function<void()> onCall;
};

void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Runs the message loop until the condition holds, for at most ten quiet times: only a
    countdown that never ends misses that. */
void runUntil (const std::function<bool()>& condition, int timeoutMs = 10 * FocusedMedia::quietTimeMs)
{
    // The count adds up the requested slices, not measured time. The condition is tested before
    // each slice, so one that already holds costs no wait. A timeout returns silently, which is
    // why callers assert the count afterwards.
    for (int waited = 0; waited < timeoutMs && ! condition(); waited += 10)
        runFor (10);
}

class FocusedMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        focus = FocusedMedia::getInstance();
        ASSERT_NE (focus, nullptr);
        focus->addListener (&listener);
    }

    void TearDown() override
    {
        // Unregistering comes before the loop runs, so a leftover report reaches neither listener,
        // and before the fixture's members die, since the singleton outlives them. Some tests
        // never add the second listener or have already removed one, so removing an unregistered
        // listener has to be harmless.
        focus->removeListener (&listener);
        focus->removeListener (&second);
        runFor (300); // let nothing pending spill into the next test
    }

    FocusedMedia* focus = nullptr;
    RecordingFocusListener listener, second;
    // All three hold the same value, so the deliveries tell them apart by address.
    MediaReference a { 0 }, b { 0 }, c { 0 };
};
} // namespace

TEST_F (FocusedMediaTest, ABurstOfReportsGivesOneDeliveryAfterTheLast)
{
    // Reports 150 ms apart while the message loop is held back: a countdown from the
    // first one would be over by the last, and deliver as soon as the loop runs.
    focus->sendListenerFocusedMediaChanged ({ &a });
    juce::Thread::sleep (150);
    focus->sendListenerFocusedMediaChanged ({ &b });
    juce::Thread::sleep (150);
    const auto lastReport = juce::Time::getMillisecondCounterHiRes(); // no later than the countdown's
    focus->sendListenerFocusedMediaChanged ({ &c, &a });

    runUntil ([this] { return ! listener.deliveries.empty(); });
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_FALSE (listener.deliveries[0].nothing);
    // The last report replaces the earlier ones instead of merging with them: b is absent, and c
    // comes before a as reported.
    EXPECT_EQ (listener.deliveries[0].references, juce::Array<MediaReference*> ({ &c, &a }));
    EXPECT_GE (listener.deliveries[0].at - lastReport, (double) FocusedMedia::quietTimeMs)
        << "delivered before the last report had been quiet for the whole quiet time";

    // Waits on, so that a second delivery left over from the earlier reports would show up in the
    // count.
    runFor (300);
    EXPECT_EQ (listener.deliveries.size(), 1u);
}

TEST_F (FocusedMediaTest, OnlyTheLastKindOfReportIsDelivered)
{
    focus->sendListenerFocusedMediaChanged ({ &a });
    focus->sendListenerNoMediaFocused();
    runUntil ([this] { return ! listener.deliveries.empty(); });
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_TRUE (listener.deliveries[0].nothing);

    // The same check in the opposite order, so neither kind of report has priority over the other.
    listener.deliveries.clear();
    focus->sendListenerNoMediaFocused();
    focus->sendListenerFocusedMediaChanged ({ &b });
    runUntil ([this] { return ! listener.deliveries.empty(); });
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_FALSE (listener.deliveries[0].nothing);
    EXPECT_EQ (listener.deliveries[0].references, juce::Array<MediaReference*> ({ &b }));
}

TEST_F (FocusedMediaTest, AnEmptySelectionIsASelection)
{
    focus->sendListenerFocusedMediaChanged ({});
    runUntil ([this] { return ! listener.deliveries.empty(); });
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_FALSE (listener.deliveries[0].nothing);
    EXPECT_TRUE (listener.deliveries[0].references.isEmpty());
}

TEST_F (FocusedMediaTest, AListenerAddedWhileAReportIsPendingReceivesIt)
{
    focus->sendListenerFocusedMediaChanged ({ &a });
    focus->addListener (&second);
    // Added twice on purpose: the single delivery asserted below means a duplicate registration is
    // not called twice.
    focus->addListener (&second);
    runUntil ([this] { return ! second.deliveries.empty(); });

    ASSERT_EQ (second.deliveries.size(), 1u);
    EXPECT_EQ (second.deliveries[0].references, juce::Array<MediaReference*> ({ &a }));
    EXPECT_EQ (listener.deliveries.size(), 1u);
}

TEST_F (FocusedMediaTest, AListenerThatRemovesItselfIsCalledOnce)
{
    focus->addListener (&second);
    // Both removals happen inside a delivery, while the listeners are being called. The first one
    // leaving must not make the second one miss its call.
    listener.onCall = [this] { focus->removeListener (&listener); };
    second.onCall = [this] { focus->removeListener (&second); };

    focus->sendListenerNoMediaFocused();
    runUntil ([this] { return ! listener.deliveries.empty() && ! second.deliveries.empty(); });
    EXPECT_EQ (listener.deliveries.size(), 1u);
    EXPECT_EQ (second.deliveries.size(), 1u);

    focus->sendListenerNoMediaFocused();
    // No delivery is expected, so there is no condition to wait for and the loop runs for a fixed
    // time.
    runFor (350);
    EXPECT_EQ (listener.deliveries.size(), 1u);
    EXPECT_EQ (second.deliveries.size(), 1u);
}

TEST_F (FocusedMediaTest, AReportMadeInsideADeliveryStartsANewCountdown)
{
    listener.onCall = [this]
    {
        listener.onCall = nullptr;
        focus->sendListenerFocusedMediaChanged ({ &b });
    };

    focus->sendListenerFocusedMediaChanged ({ &a });
    // The second delivery needs a countdown of its own after the first, hence the explicit, longer
    // limit.
    runUntil ([this] { return listener.deliveries.size() >= 2; }, 4000);
    ASSERT_EQ (listener.deliveries.size(), 2u);
    EXPECT_EQ (listener.deliveries[1].references, juce::Array<MediaReference*> ({ &b }));
}

TEST_F (FocusedMediaTest, PendingMediaTheCollectionDeletesAreDroppedAndNoneLeftReportsNothing)
{
    // The table models free their references when the collection deletes the media; a
    // context menu or the missing-media manager deletes without reporting again.
    auto* collection = OrvaMediaLibrary::getInstance();
    MediaReference one { 101 }, two { 102 };
    const auto ids = [] (std::initializer_list<int> values) {
        Vector<int> list;
        for (auto v : values)
            list.add (v);
        return list;
    };

    focus->sendListenerFocusedMediaChanged ({ &one, &two });
    // Deleted while the report is still pending: 101 takes out the first reference, 7 matches
    // neither, and the second reference is delivered alone.
    collection->removeMedias (ids ({ 101, 7 }));
    runUntil ([&] { return listener.deliveries.size() == 1; });
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_FALSE (listener.deliveries[0].nothing);
    EXPECT_EQ (listener.deliveries[0].references, juce::Array<MediaReference*> ({ &two }));

    focus->sendListenerFocusedMediaChanged ({ &one, &two });
    collection->removeMedias (ids ({ 102, 101 }));
    // The records are not cleared between steps, so the expected count climbs from 1 to 4 through
    // this test.
    runUntil ([&] { return listener.deliveries.size() == 2; });
    ASSERT_EQ (listener.deliveries.size(), 2u);
    EXPECT_TRUE (listener.deliveries[1].nothing);

    focus->sendListenerFocusedMediaChanged ({ &one });
    // Closing the session drops the pending selection without naming ids, and listeners are told
    // that nothing is focused.
    collection->sendListenerSessionClosed();
    runUntil ([&] { return listener.deliveries.size() == 3; });
    ASSERT_EQ (listener.deliveries.size(), 3u);
    EXPECT_TRUE (listener.deliveries[2].nothing);

    // Deleting other media leaves a pending selection alone.
    focus->sendListenerFocusedMediaChanged ({ &one });
    collection->removeMedias (ids ({ 5 }));
    runUntil ([&] { return listener.deliveries.size() == 4; });
    ASSERT_EQ (listener.deliveries.size(), 4u);
    EXPECT_EQ (listener.deliveries[3].references, juce::Array<MediaReference*> ({ &one }));
}

