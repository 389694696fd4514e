/*
 * Tests a master meter that only combines two children, clipping lamps above a level meter: its
 * size is divided between them and each pushed value is passed on to both.
 */
#include <gtest/gtest.h>

#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

using orva::ContinuousStereoClippingVuMeter;

TEST (ContinuousStereoClippingVuMeter, LampsSitAboveTheMeterAtTheMixersSize)
{
    orva::OrvaLookAndFeel lookAndFeel;
    ContinuousStereoClippingVuMeter master;
    master.setLookAndFeel (&lookAndFeel);
    master.setBounds (0, 0, 24, 240);

    // Of the 240 rows the lamps take 8 and a gap 2, leaving 230 for the meter. Two lamps with 2
    // columns between them share the width: (24 - 2) / 2 = 11.
    EXPECT_EQ (master.getClippingIndicator().getBounds(), juce::Rectangle<int> (0, 0, 24, 8));
    EXPECT_EQ (master.getMeter().getBounds(), juce::Rectangle<int> (0, 10, 24, 230));
    EXPECT_EQ (master.getClippingIndicator().getLampWidth(), 11);
    EXPECT_EQ (master.getMeter().getLitImage().getBounds(), juce::Rectangle<int> (11, 230));
    master.setLookAndFeel (nullptr);
}

TEST (ContinuousStereoClippingVuMeter, APushReachesBothChildren)
{
    ContinuousStereoClippingVuMeter master;
    master.setValue (1, 0.5f, 0.75f, 0.25f, true);
    const orva::VuMeterDisplayBase::VuMeterValue expected { true, 0.5f, 0.75f, 0.25f };
    EXPECT_EQ (master.getClippingIndicator().getValue (1), expected);
    EXPECT_EQ (master.getMeter().getValue (1), expected);
    EXPECT_EQ (master.getValue (1), orva::VuMeterDisplayBase::VuMeterValue {}) << "the composite keeps nothing";
}
