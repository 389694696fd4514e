#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "support/refresh_FrameWatcher.h"

#include <thread>

namespace
{
struct CountingDisplay : orva::VuMeterDisplayBase
{
    int redraws = 0;
    void refreshNow (double frameTime) override
    {
        ++redraws;
        VuMeterDisplayBase::refreshNow (frameTime);
    }
};

void letFramesRun()
{
    refreshtest::FrameWatcher frames;
    ASSERT_TRUE (frames.runFrames (2));
}
} // namespace

TEST (VuMeterDisplayBaseTest, StoresPushedValuesPerChannel)
{
    CountingDisplay display;
    display.setValue (0, 0.5f, 0.75f, 1.0f, false);
    display.setValue (1, 0.25f, 0.3f, 0.5f, true);

    using Value = orva::VuMeterDisplayBase::ChannelValue;
    EXPECT_EQ (display.getValue (0), (Value { 0.5f, 0.75f, 1.0f, false }));
    EXPECT_EQ (display.getValue (1), (Value { 0.25f, 0.3f, 0.5f, true }));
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
    audio.join();
    EXPECT_EQ (display.redraws, 0) << "the push itself redraws nothing";

    ASSERT_TRUE (frames.runFrames (1));
    EXPECT_EQ (display.getValue (1).level, 0.125f);
    EXPECT_EQ (display.redraws, 1);
}

TEST (VuMeterDisplayBaseTest, ChannelsOutsideTheTwoAreIgnored)
{
    CountingDisplay display;
    display.setValue (2, 1.0f, 1.0f, 1.0f, true);
    display.setValue (-1, 1.0f, 1.0f, 1.0f, true);
    letFramesRun();
    EXPECT_EQ (display.redraws, 0);
    EXPECT_EQ (display.getValue (0), orva::VuMeterDisplayBase::ChannelValue {});
    EXPECT_EQ (display.getValue (5), orva::VuMeterDisplayBase::ChannelValue {});
}

TEST (VuMeterDisplayBaseTest, VisibilityIsMirroredForTheMeter)
{
    CountingDisplay display;
    EXPECT_FALSE (display.isVisibleToMeter());
    display.setVisible (true);
    EXPECT_TRUE (display.isVisibleToMeter());
    display.setVisible (false);
    EXPECT_FALSE (display.isVisibleToMeter());
}
