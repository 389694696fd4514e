/*
 * Builds the parts that a DefaultMixerSkin hands out and compares them with tables of expected
 * values. Each test makes one const skin and takes every new component into a unique_ptr, since
 * the caller owns what the create calls return. Pictures are told apart by resource code, through
 * the skin's own getResourceImageCode. Sliders and meters also carry an OrvaLookAndFeel, which is
 * checked first and detached before the component goes. The last test covers meter placement, a
 * channel without a meter and the size limits of the skin.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include <memory>

using namespace orva;

namespace
{
// Turns a picture name into the code the skin gives it, so that expected pictures can be written
// as names in the tables and compared as integers.
juce::int64 code (const juce::String& name) { return DefaultMixerSkin::getResourceImageCode (name); }

juce::Colour tooltipColour (const juce::Component& c) { return c.findColour (juce::TooltipWindow::textColourId); }

// getLookAndFeel falls back to a parent's or the default look and feel when the component has none
// of its own, so the cast checks the type in effect. Use the result before the component's look
// and feel is reset.
OrvaLookAndFeel& lookAndFeelOf (juce::Component& c)
{
    auto* lookAndFeel = dynamic_cast<OrvaLookAndFeel*> (&c.getLookAndFeel());
    EXPECT_NE (lookAndFeel, nullptr) << c.getName();
    return *lookAndFeel;
}
} // namespace

TEST (DefaultMixerSkin, SwitchesCarryNameTooltipPicturesAndColourPerChannel)
{
    using Id = MixerSkin::ChannelStripId;
    struct Case { int kind; Id id; int channel; const char* name; const char* tip; const char* images; juce::Colour colour; };
    enum { kill, cue, selector };
    // Channel 0 gives side A, the l_ pictures and yellow, while 1 and also 7 give side B, the r_
    // pictures and red. Bass, mid and treble kills share the eq_treb pictures; mute has its own.
    // The unlisted id 9 still yields a button, with an empty name and tooltip.
    const Case cases[] = {
        { kill, MixerSkin::muteSwitchId, 0, "muteA", "Mute A", "l_eq_mute", ksYellow() },
        { kill, MixerSkin::muteSwitchId, 1, "muteB", "Mute B", "r_eq_mute", ksRed() },
        { kill, MixerSkin::killBassSwitchId, 0, "killBassA", "Bass Kill A", "l_eq_treb", ksYellow() },
        { kill, MixerSkin::killMidSwitchId, 1, "killMidB", "Mid Kill B", "r_eq_treb", ksRed() },
        { kill, MixerSkin::killTrebleSwitchId, 7, "killTrebleB", "Treble Kill B", "r_eq_treb", ksRed() },
        { kill, (Id) 9, 0, "", "", "l_eq_treb", ksYellow() },
        { cue, Id {}, 0, "cue A", "Cue Monitor A", "l_mixer_monitor", ksYellow() },
        { cue, Id {}, 1, "cue B", "Cue Monitor B", "r_mixer_monitor", ksRed() },
        { selector, Id {}, 0, "inputModeSelector A", "Input Mode A", "l_lineswitch", ksYellow() },
        { selector, Id {}, 1, "inputModeSelector B", "Input Mode B", "r_lineswitch", ksRed() },
    };
    const DefaultMixerSkin skin;
    for (const auto& c : cases)
    {
        PositionedRectangle rect;
        std::unique_ptr<OrvaButton> b (c.kind == kill  ? skin.createKillSwitch (rect, c.id, c.channel)
                                       : c.kind == cue ? skin.createCueSwitch (rect, c.channel)
                                                       : skin.createInputModeSelector (rect, c.channel));
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getName(), c.name);
        EXPECT_EQ (b->getTooltip(), c.tip) << c.name;
        EXPECT_EQ (tooltipColour (*b), c.colour) << c.name;
        EXPECT_EQ (b->getNumberOfStates(), 2u);
        const juce::String base (c.images);
        const auto off = code (base + "_off"), on = code (base + "_on");
        const auto overOff = code (base + "_overoff"), overOn = code (base + "_overon");
        EXPECT_EQ (b->getImageCode (0), off) << c.name;
        EXPECT_EQ (b->getImageCode (1), on) << c.name;
        if (c.kind == selector)
        {
            // The selector fills its picture slots differently from the kill and cue switches:
            // slot 4 is overOn here but plain on there, and slot 8 keeps the code 0.
            EXPECT_EQ (b->getImageCode (4), overOn);
            EXPECT_EQ (b->getImageCode (5), overOff);
            EXPECT_EQ (b->getImageCode (8), 0);
            EXPECT_TRUE (b->getClickingTogglesState());
        }
        else
        {
            EXPECT_EQ (b->getImageCode (4), on);
            EXPECT_EQ (b->getImageCode (8), overOff);
            EXPECT_EQ (b->getImageCode (9), overOn);
            EXPECT_EQ (b->getImageCode (12), overOn);
            EXPECT_EQ (b->getImageCode (13), overOff);
        }
    }
}

TEST (DefaultMixerSkin, SlidersGetTheirOwnLookAndFeelWithPicturesAndColours)
{
    using Id = MixerSkin::ChannelStripId;
    struct Case { Id id; int channel; const char* name; const char* tip; const char* strip; juce::Colour colour; };
    // The colour and the picture prefix follow the knob's id as well as its channel: the cue
    // volume knob is asked for with channel 0, yet it gets the master pictures and orange instead
    // of the l_ pictures and yellow.
    const Case knobs[] = {
        { MixerSkin::gainKnobId, 0, "gainA", "Gain A", "l_", ksYellow() },
        { MixerSkin::bassKnobId, 1, "bassB", "Bass Level B", "r_", ksRed() },
        { MixerSkin::midKnobId, 0, "midA", "Mid Level A", "l_", ksYellow() },
        { MixerSkin::trebleKnobId, 1, "trebleB", "Treble Level B", "r_", ksRed() },
        { MixerSkin::masterKnobId, -1, "masterGain", "Master Volume", "master_", ksOrange() },
        { MixerSkin::cueVolumeKnobId, 0, "cueVolume", "Cue Volume", "master_", ksOrange() },
    };
    const DefaultMixerSkin skin;
    for (const auto& c : knobs)
    {
        PositionedRectangle rect;
        std::unique_ptr<OrvaSlider> knob (skin.createKnob (rect, c.id, c.channel));
        EXPECT_EQ (knob->getName(), c.name);
        EXPECT_EQ (knob->getTooltip(), c.tip);
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (tooltipColour (*knob), c.colour) << c.name;
        auto& lf = lookAndFeelOf (*knob);
        EXPECT_EQ (lf.numRotarySliderImages(), 64) << c.name;
        EXPECT_EQ (lf.getImage (OrvaLookAndFeel::rotarySliderFirstFrame).getBounds(), juce::Rectangle<int> (39, 39));
        EXPECT_EQ (lf.getImageCode (OrvaLookAndFeel::rotarySliderMask), code (juce::String (c.strip) + "mask")) << c.name;
        EXPECT_EQ (lf.findColour (OrvaLookAndFeel::rotaryValueArcColourId), c.colour) << c.name;
        // The look and feel is detached while the knob is still alive. After this call
        // lookAndFeelOf would find the default one, so the checks on it stand above.
        knob->setLookAndFeel (nullptr);
    }

    PositionedRectangle rect;
    std::unique_ptr<OrvaSlider> crossfader (skin.createCrossfader (rect));
    EXPECT_EQ (crossfader->getName(), "crossFader");
    EXPECT_EQ (crossfader->getTooltip(), "Crossfader");
    EXPECT_EQ (crossfader->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (tooltipColour (*crossfader), ksOrange());
    EXPECT_EQ (lookAndFeelOf (*crossfader).getImageCode (OrvaLookAndFeel::horizontalSliderThumb), code ("slider_crossfader_mobile_off"));
    EXPECT_EQ (lookAndFeelOf (*crossfader).getImageCode (OrvaLookAndFeel::horizontalSliderBackground), code ("slider_crossfader"));
    crossfader->setLookAndFeel (nullptr);

    for (int channel : { 0, 1 })
    {
        std::unique_ptr<OrvaSlider> fader (skin.createVolumeFader (rect, channel));
        EXPECT_EQ (fader->getName(), channel == 0 ? "volume A" : "volume B");
        EXPECT_EQ (fader->getTooltip(), channel == 0 ? "Volume A" : "Volume B");
        EXPECT_EQ (fader->getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (tooltipColour (*fader), channel == 0 ? ksYellow() : ksRed());
        auto& lf = lookAndFeelOf (*fader);
        EXPECT_EQ (lf.getImageCode (OrvaLookAndFeel::verticalSliderBackground), code ("slider_volume"));
        EXPECT_EQ (lf.getImageCode (OrvaLookAndFeel::verticalSliderThumbOver),
                   code (channel == 0 ? "l_slider_volume_mobile_on" : "r_slider_volume_mobile_on"));
        fader->setLookAndFeel (nullptr);
    }
}

TEST (DefaultMixerSkin, MetersArePlacedNamedAndColouredByChannel)
{
    // inParent is the resolved rectangle as x, y, width and height. The two channel meters mirror
    // each other (180 - 148 - 16 = 16), the master is centred (78 + 24 / 2 = 90), and all three
    // end at y = 268.
    struct Case { int channel; const char* name; juce::Rectangle<int> inParent; juce::Colour colour; bool master; };
    // In a 180 x 300 parent.
    const Case cases[] = {
        { 0, "channelVuMeterA", { 16, 146, 16, 122 }, ksYellow(), false },
        { 1, "channelVuMeterB", { 148, 146, 16, 122 }, ksRed(), false },
        { -1, "masterVuMeter", { 78, 28, 24, 240 }, ksOrange(), true },
    };
    const DefaultMixerSkin skin;
    for (const auto& c : cases)
    {
        PositionedRectangle rect;
        std::unique_ptr<VuMeterDisplayBase> meter (skin.createVuMeter (rect, c.channel));
        ASSERT_NE (meter, nullptr);
        EXPECT_EQ (meter->getName(), c.name);
        EXPECT_EQ (rect.resolve (180, 300), c.inParent) << c.name;
        EXPECT_EQ (dynamic_cast<ContinuousStereoClippingVuMeter*> (meter.get()) != nullptr, c.master);
        auto& lf = lookAndFeelOf (*meter);
        // One base colour gives all three: lighter at the top, unchanged at the quarter and darker
        // at the bottom.
        EXPECT_EQ (lf.findColour (OrvaLookAndFeel::vuMeterTopColourId), c.colour.brighter (0.5f));
        EXPECT_EQ (lf.findColour (OrvaLookAndFeel::vuMeterQuarterColourId), c.colour);
        EXPECT_EQ (lf.findColour (OrvaLookAndFeel::vuMeterBottomColourId), c.colour.darker (1.0f));
        meter->setLookAndFeel (nullptr);
    }

    // Channel 2 has no meter: the call returns null and must leave the caller's rectangle as it
    // was, which is why it starts from known absolute numbers.
    auto untouched = PositionedRectangle::fromString ("1 2 3 4");
    EXPECT_EQ (skin.createVuMeter (*untouched, 2), nullptr);
    EXPECT_EQ (untouched->resolve (100, 100), juce::Rectangle<int> (1, 2, 3, 4));

    int w = 0, h = 0;
    skin.getPreferredSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (180, 300));
    // A new constrainer has no such limits, so 180 and 300 can only have come from
    // setBoundsConstrains; they equal the preferred size.
    juce::ComponentBoundsConstrainer constrainer;
    skin.setBoundsConstrains (constrainer);
    EXPECT_EQ (constrainer.getMinimumWidth(), 180);
    EXPECT_EQ (constrainer.getMaximumHeight(), 300);
}
