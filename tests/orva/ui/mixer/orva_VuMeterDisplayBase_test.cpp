/*
 * Checks the store behind a level meter: values are pushed per channel, even from another thread,
 * kept as whole sets, and redrawn by the next frame only if something changed. A counting subclass
 * records the redraws while a frame watcher runs frames on demand, which keeps a push apart from
 * the redraw it causes. Channel bounds, visibility and clamping are checked as well.
 */
#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "support/refresh_FrameWatcher.h"

#include <atomic>
#include <limits>
#include <thread>

namespace
{
struct CountingDisplay : orva::VuMeterDisplayBase
{
    int redraws = 0;
    void refreshNow (double frameTime) override
    {
        ++redraws;
        // Handed on so that the base class still does its own work for the frame.
        VuMeterDisplayBase::refreshNow (frameTime);
    }
};

void letFramesRun()
{
    refreshtest::FrameWatcher frames;
    // One frame is enough for a waiting redraw; the second would expose one that repeats.
    ASSERT_TRUE (frames.runFrames (2));
}
} // namespace

TEST (VuMeterDisplayBaseTest, StoresPushedValuesPerChannel)
{
    CountingDisplay display;
    // The clip flag comes last in a push but first in the stored value.
    display.setValue (0, 0.5f, 0.75f, 1.0f, false);
    display.setValue (1, 0.25f, 0.3f, 0.5f, true);

    using Value = orva::VuMeterDisplayBase::VuMeterValue;
    EXPECT_EQ (display.getValue (0), (Value { false, 0.5f, 0.75f, 1.0f }));
    EXPECT_EQ (display.getValue (1), (Value { true, 0.25f, 0.3f, 0.5f }));
}

TEST (VuMeterDisplayBaseTest, OnlyAChangedValueAsksForARedraw)
{
    CountingDisplay display;
    letFramesRun();
    EXPECT_EQ (display.redraws, 0);

    display.setValue (0, 0.5f, 0.5f, 1.0f, false);
    display.setValue (1, 0.5f, 0.5f, 1.0f, false);
    letFramesRun();
    EXPECT_EQ (display.redraws, 1) << "pushes between two frames make one redraw";

    display.setValue (0, 0.5f, 0.5f, 1.0f, false);
    letFramesRun();
    EXPECT_EQ (display.redraws, 1) << "an unchanged meter costs no redraw";

    // Only the clip flag differs from the stored set, and that alone counts as a change.
    display.setValue (1, 0.5f, 0.5f, 1.0f, true);
    letFramesRun();
    EXPECT_EQ (display.redraws, 2);
}

TEST (VuMeterDisplayBaseTest, APushFromTheAudioThreadIsRedrawnByTheNextFrame)
{
    CountingDisplay display;
    refreshtest::FrameWatcher frames;
    ASSERT_TRUE (frames.runFrames (1));

    std::thread audio ([&] { display.setValue (1, 0.125f, 0.25f, 0.5f, false); });
    // Joined first, so a count of zero cannot merely mean that the push has not happened yet.
    audio.join();
    EXPECT_EQ (display.redraws, 0) << "the push itself redraws nothing";

    ASSERT_TRUE (frames.runFrames (1));
    EXPECT_EQ (display.getValue (1).level, 0.125f);
    EXPECT_EQ (display.redraws, 1);
}

TEST (VuMeterDisplayBaseTest, ChannelsOutsideTheTwoAreIgnored)
{
    CountingDisplay display;
    // 2 and -1 lie just outside channels 0 and 1: such pushes are dropped without a redraw, and
    // reading an outside channel gives a default value.
    display.setValue (2, 1.0f, 1.0f, 1.0f, true);
    display.setValue (-1, 1.0f, 1.0f, 1.0f, true);
    letFramesRun();
    EXPECT_EQ (display.redraws, 0);
    EXPECT_EQ (display.getValue (0), orva::VuMeterDisplayBase::VuMeterValue {});
    EXPECT_EQ (display.getValue (5), orva::VuMeterDisplayBase::VuMeterValue {});
}

TEST (VuMeterDisplayBaseTest, VisibilityIsMirroredForTheMeter)
{
    CountingDisplay display;
    // A JUCE component starts out invisible, and so does the mirrored flag.
    EXPECT_FALSE (display.isVisibleToMeter());
    display.setVisible (true);
    EXPECT_TRUE (display.isVisibleToMeter());
    display.setVisible (false);
    EXPECT_FALSE (display.isVisibleToMeter());
}

TEST (VuMeterDisplayBaseTest, TheChannelCountIsTheConstructors)
{
    orva::VuMeterDisplayBase one (1);
    one.setValue (1, 1.0f, 1.0f, 1.0f, true);
    one.setValue (0, 0.5f, 0.5f, 0.5f, true);
    EXPECT_EQ (one.getNumChannels(), 1);
    EXPECT_EQ (one.getValue (1), orva::VuMeterDisplayBase::VuMeterValue {});
    EXPECT_TRUE (one.getValue (0).clipped);
}

TEST (VuMeterDisplayBaseTest, BarFractionsClampWhatTheMeterMayPass)
{
    struct Case { float value, fraction; };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so a plain clamp could let it through; it has to come
    // out as 0.
    const Case cases[] = { { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { -inf, 0.0f }, { -0.5f, 0.0f }, { 0.0f, 0.0f },
                           { 0.25f, 0.25f }, { 1.0f, 1.0f }, { 1.5f, 1.0f }, { inf, 1.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (orva::VuMeterDisplayBase::toBarFraction (c.value), c.fraction) << c.value;
}

TEST (VuMeterDisplayBaseTest, AReaderSeesTheFourValuesOfOnePushWhileTheWriterRuns)
{
    // The writer pushes value sets whose four fields all derive from one counter; any
    // copy mixing two pushes breaks the relation.
    CountingDisplay display;
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        for (int i = 1; i <= 20000; ++i)
        {
            // Halving and quartering are exact for these floats, so the reader can compare with
            // EXPECT_EQ.
            const float k = (float) (i % 1000) / 1000.0f;
            display.setValue (0, k, k * 0.5f, k * 0.25f, (i % 2) == 0);
        }
        done = true;
    });
    int reads = 0;
    // The second condition forces at least one read even if the writer finishes first.
    while (! done.load() || reads == 0)
    {
        const auto v = display.getValue (0);
        EXPECT_EQ (v.peak, v.level * 0.5f);
        EXPECT_EQ (v.peakHoldFraction, v.level * 0.25f);
        ++reads;
    }
    audio.join();
    // The last push has i = 20000: 20000 % 1000 is 0, so the level is 0, and the even i sets the
    // clip flag.
    const auto last = display.getValue (0);
    EXPECT_FLOAT_EQ (last.level, 0.0f);
    EXPECT_TRUE (last.clipped);
}
