#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

#include <thread>

namespace
{
struct CountingDisplay : orva::VuMeterDisplayBase
{
    int changes = 0;
    void displayValuesChanged() override { ++changes; }
};

void letTimersRun()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3 * 1000 / orva::VuMeterDisplayBase::repaintCheckHz);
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

TEST (VuMeterDisplayBaseTest, OnlyAChangedValueAsksForARepaint)
{
    CountingDisplay display;
    letTimersRun();
    EXPECT_EQ (display.changes, 0);

    display.setValue (0, 0.5f, 0.5f, 1.0f, false);
    display.setValue (1, 0.5f, 0.5f, 1.0f, false);
    letTimersRun();
    EXPECT_EQ (display.changes, 1) << "pushes between two ticks make one repaint";

    display.setValue (0, 0.5f, 0.5f, 1.0f, false);
    letTimersRun();
    EXPECT_EQ (display.changes, 1) << "an unchanged meter costs no repaint";

    display.setValue (1, 0.5f, 0.5f, 1.0f, true);
    letTimersRun();
    EXPECT_EQ (display.changes, 2);
}

TEST (VuMeterDisplayBaseTest, PushesFromAnotherThreadAreSeen)
{
    CountingDisplay display;
    std::thread audio ([&] { display.setValue (1, 0.125f, 0.25f, 0.5f, false); });
    audio.join();
    letTimersRun();
    EXPECT_EQ (display.getValue (1).level, 0.125f);
    EXPECT_EQ (display.changes, 1);
}

TEST (VuMeterDisplayBaseTest, ChannelsOutsideTheTwoAreIgnored)
{
    CountingDisplay display;
    display.setValue (2, 1.0f, 1.0f, 1.0f, true);
    display.setValue (-1, 1.0f, 1.0f, 1.0f, true);
    letTimersRun();
    EXPECT_EQ (display.changes, 0);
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
