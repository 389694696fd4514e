/*
 * Joins a MixerComponent to a DJMixerAudioProcessor and checks that the two stay in step.
 * Crossfader positions go from the slider or a hold through a curve for each side into the two
 * engine gains. Engine volume changes come back to the knobs as change messages, so deliver has to
 * run before the knobs are read. Other tests resize the panel to move its widgets between the
 * normal and the compact tree, follow the meter displays through destruction, and paint the panel
 * into an image to sample its pixels.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/mixer/orva_RecorderComponent.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_ComponentBox.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/mixer_ChangeCounter.h"

#include <memory>

using orva::MixerComponent;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

void deliver() { mixertest::ChangeCounter::deliver(); }

struct Panel
{
    explicit Panel (int w = 286, int h = 360) : panel (&mixer, 1, orva::DefaultMixerSkin())
    {
        panel.setBounds (0, 0, w, h);
        deliver();
    }

    float gainA() { return mixer.getCrossFaderMixerAudioProcessor().getGainA(); }
    float gainB() { return mixer.getCrossFaderMixerAudioProcessor().getGainB(); }

    // Widgets move between the trees with the panel's height, so the name is looked up in the tree
    // shown now. The equaliser widgets stay behind in the normal tree and are not found here while
    // the compact one is up.
    juce::Component* inSlot (const char* name)
    {
        auto* zone = panel.getMixerZone();
        auto* tree = zone->getShownTree() == 0 ? zone->getNormalBox() : zone->getCompactBox();
        return tree->findComponent (name);
    }

    // Declared before panel because the panel is built on its address, and so destroyed after it,
    // while the panel can still detach its displays from the mixer.
    orva::DJMixerAudioProcessor mixer;
    MixerComponent panel;
};
} // namespace

TEST (MixerComponent, SideCurvesFollowTheirOffsets)
{
    struct Case { float v; double offset; float gain; };
    // A negative offset steepens the line: gain = v / (1 + offset) up to 1, so 0.25 / 0.5 = 0.5
    // and 0.9 is capped. A positive one keeps silence up to the offset, then follows (v - offset)
    // / (1 - offset), so (0.75 - 0.5) / 0.5 = 0.5. At 1.0 the side is silent even at full travel,
    // and at -1.0 it is full even at 0.
    const Case cases[] = {
        { 0.3f, 0.0, 0.3f },  { 0.25f, -0.5, 0.5f }, { 0.5f, -0.5, 1.0f }, { 0.9f, -0.5, 1.0f },
        { 0.25f, 0.5, 0.0f }, { 0.75f, 0.5, 0.5f },  { 1.0f, 1.0, 0.0f },  { 0.0f, -1.0, 1.0f }, { 0.4f, -1.0, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MixerComponent::curveGain (c.v, c.offset), c.gain, 1e-6f) << c.v << " " << c.offset;
}

TEST (MixerComponent, AfterConstructionTheEngineHoldsTheInitialValues)
{
    Panel p;
    auto& m = p.mixer;
    // This is 0.7f widened to double, so the check is exact; the double 0.7 would not match.
    EXPECT_EQ ((double) m.getMasterVolume(), 0.699999988079071);
    EXPECT_EQ (m.getCuevolume(), 1.0f);
    EXPECT_EQ (p.gainA(), 1.0f);
    EXPECT_EQ (p.gainB(), 1.0f);
    for (int ch : { 1, 2 })
    {
        EXPECT_EQ (m.getChannelFaderWithVuMeterAudioProcessor (ch)->getGain(), 1.0f) << ch;
        EXPECT_EQ (m.getGainStageAudioProcessor (ch)->getGain(), 1.0f) << ch;
        EXPECT_EQ (m.getEQAudioProcessor (ch)->getBassGain(), 1.0f) << ch;
        EXPECT_EQ (m.getEQAudioProcessor (ch)->getMidGain(), 1.0f) << ch;
    }
    EXPECT_EQ (m.getChannelSelectorAudioProcessor (1)->getInputMap(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ (m.getChannelSelectorAudioProcessor (2)->getInputMap(), (std::vector<int> { 6, 7 }));
    EXPECT_DOUBLE_EQ (p.panel.getCrossfaderValue(), 0.5);
    EXPECT_EQ (p.panel.getCurveOffset (1), -0.5);
    EXPECT_EQ (p.panel.getCurveOffset (3), 0.0);
    EXPECT_FALSE (p.panel.getWantsKeyboardFocus());
    EXPECT_NE (p.panel.getRecorderComponent(), nullptr);
}

TEST (MixerComponent, PositionsReachTheEngineThroughTheLaw)
{
    struct Case { double x; float a, b; };
    // Side A gets the curve of 1 - x and side B that of x, both with offset -0.5. At 0.75, A is
    // 0.25 / 0.5 = 0.5 and B is capped at 1.0; both sides are full only at the centre.
    const Case cases[] = { { 0.0, 1.0f, 0.0f }, { 0.25, 1.0f, 0.5f }, { 0.5, 1.0f, 1.0f }, { 0.75, 0.5f, 1.0f },
                           { 1.0, 0.0f, 1.0f }, { 0.1, 1.0f, 0.2f } };
    Panel p;
    for (const auto& c : cases)
    {
        p.panel.setCrossfaderGainsFromSliderValue (c.x, true);
        EXPECT_NEAR (p.gainA(), c.a, 1e-6f) << c.x;
        EXPECT_NEAR (p.gainB(), c.b, 1e-6f) << c.x;
        EXPECT_DOUBLE_EQ (p.panel.getCrossfaderValue(), c.x);
    }
    p.panel.setCrossfaderGainsFromSliderValue (0.2, false);
    // 0.1 is the last row of the table, the last position sent with the flag true.
    EXPECT_DOUBLE_EQ (p.panel.getCrossfaderValue(), 0.1) << "the slider stays unless moved";

    // The slider's own moves take the same road.
    p.panel.getCrossfader()->setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.gainA(), 0.5f);

    // The position is still 0.75 from the slider, so side 2 becomes (0.75 - 0.5) / 0.5 = 0.5
    // without a new move.
    p.panel.setCurveOffset (0.5, 2);
    EXPECT_FLOAT_EQ (p.gainB(), 0.5f) << "setting an offset applies the position again";
    for (double x : { 0.0, 0.25, 0.5 })
        EXPECT_EQ (p.panel.getCurveValue ((float) x, 2), 0.0f) << x;
    p.panel.setCurveOffset (0.0, 2);
    EXPECT_EQ (p.panel.getCurveValue (0.3f, 2), 0.3f);
    EXPECT_EQ (p.panel.getCurveValue (0.3f, 3), 0.0f);
}

TEST (MixerComponent, HoldSequences)
{
    // Steps: L/R press, l/r release, number: a position request (slider drag) in tenths.
    struct Case { const char* steps; double slider, position; bool left, right; float a, b; };
    // Each row starts at 0.3, and a and b are the engine gains. The latest press decides the side,
    // the position returns only when no side is held, whatever the order of release, and releasing
    // a side that is not held does nothing. A drag during a hold replaces the remembered position:
    // L8l comes back to 0.8, where A is 0.2 / 0.5 = 0.4 and B is 1.0.
    const Case cases[] = {
        { "L", 0.0, 0.0, true, false, 1.0f, 0.0f },
        { "L8l", 0.8, 0.8, false, false, 0.4f, 1.0f },
        { "LRl", 1.0, 1.0, false, true, 0.0f, 1.0f },
        { "LRlr", 0.3, 0.3, false, false, 1.0f, 0.6f },
        { "LRrl", 0.3, 0.3, false, false, 1.0f, 0.6f },
        { "r", 0.3, 0.3, false, false, 1.0f, 0.6f },
        { "Lr", 0.0, 0.0, true, false, 1.0f, 0.0f },
        { "LL", 0.0, 0.0, true, false, 1.0f, 0.0f },
        { "RL", 0.0, 0.0, true, true, 1.0f, 0.0f },
        { "RLr", 0.0, 0.0, true, false, 1.0f, 0.0f },
        { "R6rL", 0.0, 0.0, true, false, 1.0f, 0.0f },
        { "R6rLl", 0.6, 0.6, false, false, 0.8f, 1.0f },
    };
    for (const auto& c : cases)
    {
        Panel p;
        p.panel.setCrossfaderGainsFromSliderValue (0.3, true);
        for (const char* s = c.steps; *s != 0; ++s)
        {
            switch (*s)
            {
                case 'L': p.panel.setTemporaryCrossfading (true); break;
                case 'R': p.panel.setTemporaryCrossfading (false); break;
                case 'l': p.panel.stopTemporaryCrossfading (true); break;
                case 'r': p.panel.stopTemporaryCrossfading (false); break;
                // A digit d is a slider move to d / 10, sent synchronously so that the panel has
                // taken it before the next step.
                default: p.panel.getCrossfader()->setValue ((*s - '0') / 10.0, juce::sendNotificationSync); break;
            }
        }
        // After a drag in a row that ends with a side still held, as in R6rL, the slider's own
        // value is not compared; the position and the gains still are.
        const bool dragged = juce::String (c.steps).containsAnyOf ("0123456789");
        if (! dragged || ! (c.left || c.right))
            EXPECT_NEAR (p.panel.getCrossfaderValue(), c.slider, 1e-9) << c.steps;
        EXPECT_NEAR (p.panel.getCurrentPosition(), c.position, 1e-9) << c.steps;
        EXPECT_EQ (p.panel.isLeftHeld(), c.left) << c.steps;
        EXPECT_EQ (p.panel.isRightHeld(), c.right) << c.steps;
        EXPECT_NEAR (p.gainA(), c.a, 1e-6f) << c.steps;
        EXPECT_NEAR (p.gainB(), c.b, 1e-6f) << c.steps;
    }
}

TEST (MixerComponent, EngineVolumesShowInTheKnobsWithoutComingBack)
{
    Panel p;
    mixertest::ChangeCounter counter;
    counter.watch (p.mixer);
    p.mixer.setMasterVolume (0.25f);
    p.mixer.setCueVolume (0.5f);
    deliver();
    EXPECT_DOUBLE_EQ (p.panel.getMasterVolumeKnob()->getValue(), 0.25);
    EXPECT_DOUBLE_EQ (p.panel.getCueVolumeKnob()->getValue(), 0.5);
    // If the knobs wrote the engine's values back, another round of delivery would raise the
    // count.
    const int messages = counter.total();
    deliver();
    EXPECT_EQ (counter.total(), messages) << "no round trip";

    p.panel.getMasterVolumeKnob()->setValue (0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.mixer.getMasterVolume(), 0.6f);
}

TEST (MixerComponent, BelowItsThresholdTheCompactTreeTakesAllButTheEqualiserWidgets)
{
    Panel p (286, 360);
    const char* moving[] = { "cueSwitchA", "masterVolume", "cueVolume", "cueSwitchB", "inputModeSelectorAComponent",
                             "meterAView", "faderA", "masterMeterView", "faderB", "inputModeSelectorBComponent",
                             "meterBView", "muteA", "gainKnobA", "muteB", "gainKnobB", "crossfader" };
    const char* staying[] = { "trebleKillA", "trebleKnobA", "midKillA", "midKnobA", "bassKillA", "bassKnobA",
                              "trebleKillB", "trebleKnobB", "midKillB", "midKnobB", "bassKillB", "bassKnobB" };
    auto* zone = p.panel.getMixerZone();
    ASSERT_NE (zone, nullptr);
    for (auto* name : moving)
        EXPECT_NE (zone->getNormalBox()->findComponent (name), nullptr) << name;

    p.panel.setSize (286, 335 - 26 + 250); // the centre zone gives the mixer its height below the recorder
    // A height of 26 + 279 = 305 is low enough for the compact tree, while 360 further down brings
    // the normal one back.
    p.panel.setSize (286, 26 + 279);
    ASSERT_EQ (zone->getShownTree(), 1);
    for (auto* name : moving)
    {
        EXPECT_NE (zone->getCompactBox()->findComponent (name), nullptr) << name;
        EXPECT_EQ (zone->getNormalBox()->findComponent (name), nullptr) << name;
    }
    for (auto* name : staying)
        EXPECT_NE (zone->getNormalBox()->findComponent (name), nullptr) << name << " stays in the hidden tree";

    p.panel.setSize (286, 360);
    ASSERT_EQ (zone->getShownTree(), 0);
    for (auto* name : moving)
        EXPECT_NE (zone->getNormalBox()->findComponent (name), nullptr) << name;
}

TEST (MixerComponent, DestructionFreesEachWidgetOnceWhateverTreeHoldsIt)
{
    // Under the address sanitizer a second delete or a leak fails the run.
    auto mixer = std::make_unique<orva::DJMixerAudioProcessor>();
    {
        // The inner scope ends the panel while the mixer lives on, so the mixer can be asked
        // afterwards whether it still holds a display.
        MixerComponent panel (mixer.get(), 1, orva::DefaultMixerSkin());
        panel.setSize (286, 300); // compact: the equaliser widgets sit in the hidden tree
        deliver();
        EXPECT_NE (panel.getDisplay (-1), nullptr);
    }
    // The displays were detached before they went.
    auto& fader = *mixer->getChannelFaderWithVuMeterAudioProcessor (1);
    EXPECT_EQ (fader.getVuMeterAudioProcessor().getDisplay(), nullptr);

    // A null mixer is accepted: the slider still moves, with no engine to set.
    MixerComponent detached (nullptr, 1, orva::DefaultMixerSkin());
    detached.setCrossfaderGainsFromSliderValue (0.0, true);
    EXPECT_DOUBLE_EQ (detached.getCrossfaderValue(), 0.0);
}

TEST (MixerComponent, TheDisplaysAreAttachedToTheirMeters)
{
    // These checks compare addresses: the mixer's meters must hold the very displays the panel
    // shows. Index -1 asks for the master display.
    Panel p;
    EXPECT_EQ (p.mixer.getChannelFaderWithVuMeterAudioProcessor (1)->getVuMeterAudioProcessor().getDisplay(), p.panel.getDisplay (1));
    EXPECT_EQ (p.mixer.getChannelFaderWithVuMeterAudioProcessor (2)->getVuMeterAudioProcessor().getDisplay(), p.panel.getDisplay (2));
    EXPECT_EQ (p.panel.getDisplay (1)->getName(), "channelVuMeterA");
    EXPECT_NE (dynamic_cast<orva::ContinuousStereoClippingVuMeter*> (p.panel.getDisplay (-1)), nullptr);
}

TEST (MixerComponent, SlotsSizeTheMetersAndKnobs)
{
    Panel p (286, 360);
    // Full tree: channel meters 10 wide, the master 20.
    EXPECT_EQ (p.panel.getDisplay (1)->getWidth(), 10);
    EXPECT_EQ (p.panel.getDisplay (2)->getWidth(), 10);
    EXPECT_EQ (p.panel.getDisplay (-1)->getWidth(), 20);
    auto* meterA = dynamic_cast<orva::ContinuousStereoVuMeter*> (p.panel.getDisplay (1));
    ASSERT_NE (meterA, nullptr);
    EXPECT_EQ (meterA->getLitImage().getWidth(), 4);
    auto* master = dynamic_cast<orva::ContinuousStereoClippingVuMeter*> (p.panel.getDisplay (-1));
    EXPECT_EQ (master->getMeter().getLitImage().getWidth(), 9);
    EXPECT_EQ (master->getClippingIndicator().getLampWidth(), 9);
    EXPECT_EQ (p.inSlot ("gainKnobA")->getBounds().getWidth(), 39);

    // Compact tree: a channel meter takes its cell's whole width.
    p.panel.setSize (286, 26 + 250);
    // The display's parent is its slot and the slot's parent the cell, so the width to match is
    // found two levels up.
    auto* slot = p.panel.getDisplay (1)->getParentComponent();
    ASSERT_NE (slot, nullptr);
    auto* cell = slot->getParentComponent();
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (p.panel.getDisplay (1)->getWidth(), cell->getWidth());
    EXPECT_EQ (p.panel.getDisplay (1)->getBounds().getX(), 0);
}

TEST (MixerComponent, ThePanelPaintsItsKnobsAndMetersAtTheirSlots)
{
    Panel p (286, 360);
    auto& m = p.panel;
    // Level 1 on channel A: its meter lights in yellow tones.
    m.getDisplay (1)->setValue (0, 1.0f, 1.0f, 1.0f, false);
    m.getDisplay (1)->setValue (1, 1.0f, 1.0f, 1.0f, false);
    const auto image = m.createComponentSnapshot (m.getLocalBounds(), false);

    // getBounds is relative to the parent, so the area is converted from the parent's space to the
    // panel's, which is also the image's.
    auto centreOf = [&] (juce::Component* c) { return m.getLocalArea (c->getParentComponent(), c->getBounds()).getCentre(); };
    const auto knob = centreOf (p.inSlot ("gainKnobA"));
    // The knob's disc is the palette grey; the pointer points down-left at the knob's value.
    EXPECT_EQ (image.getPixelAt (knob.x + 8, knob.y - 8), orva::ksGrey()) << "gain knob A's disc";
    const auto meter = m.getLocalArea (m.getDisplay (1)->getParentComponent(), m.getDisplay (1)->getBounds());
    const auto lit = image.getPixelAt (meter.getX() + 1, meter.getCentreY());
    // Limits instead of an exact colour, because the meter shades from a lighter to a darker
    // yellow; strong red and green with little blue will do for the row sampled.
    EXPECT_GT (lit.getRed(), 150);
    EXPECT_GT (lit.getGreen(), 100);
    EXPECT_LT (lit.getBlue(), 80);
    const auto master = m.getLocalArea (m.getDisplay (-1)->getParentComponent(), m.getDisplay (-1)->getBounds());
    // This test sets no level on the master display, so its bar is expected to be unlit.
    EXPECT_EQ (image.getPixelAt (master.getX() + 2, master.getBottom() - 3), juce::Colours::black) << "the dark master bar";

    // Nothing shows the look and feel's missing colour.
    int missing = 0;
    // Scans each pixel, as a single widget without a set colour is enough to show the marker; each
    // match adds 1 to the count.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            missing += image.getPixelAt (x, y) == juce::Colour (0xFFADFF2F);
    EXPECT_EQ (missing, 0);
}
