/*
 * Tests a channel strip between real widgets and a real mixer, in both directions. A widget's
 * change passes through the strip's mapping into an audio processor, and an engine change comes
 * back as a change message that moves the widget without calling the engine again. Such messages
 * wait until deliver() runs, so tests flush them before they count or compare. Counters start only
 * after the setup messages are flushed. Widgets that die before their strip must be detached from
 * it first.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/mixer/orva_ChannelStrip.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/mixer_ChangeCounter.h"

#include <memory>

using orva::ChannelStrip;

namespace
{
// Registered during static initialisation, so that it is in place before the tests run. GoogleTest
// owns the object and deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

// Runs what is still queued. Change messages and triggerClick() both work asynchronously, so
// without this call the checks after them would see the old state.
void deliver() { mixertest::ChangeCounter::deliver(); }

/** A toggle switch as the mixer panel makes them. */
std::unique_ptr<orva::OrvaButton> makeSwitch()
{
    auto b = std::make_unique<orva::OrvaButton> ("switch", 2);
    b->setClickingTogglesState (true);
    return b;
}

// The step of 0.001 makes the slider snap. The positions used in these tests, such as 0.25 and
// 0.75, are whole steps and arrive unchanged.
std::unique_ptr<juce::Slider> makeKnob()
{
    auto s = std::make_unique<juce::Slider>();
    s->setRange (0.0, 1.0, 0.001);
    return s;
}

/** Strip A over a real mixer, with all eleven widgets attached. */
struct StripFixture
{
    StripFixture()
        : strip (mixer.getChannelSelectorAudioProcessor (1), mixer.getCueingAudioProcessor (1),
                 mixer.getGainStageAudioProcessor (1), mixer.getEQAudioProcessor (1), mixer.getMutingAudioProcessor (1),
                 mixer.getChannelFaderWithVuMeterAudioProcessor (1), orva::MixerComponent::playerA,
                 orva::MixerComponent::lineA, "A")
    {
        for (auto id : { ChannelStrip::inputModeSelectorId, ChannelStrip::cueSwitchId, ChannelStrip::bassKillId,
                         ChannelStrip::midKillId, ChannelStrip::muteSwitchId, ChannelStrip::trebleKillId })
        {
            buttons[id] = makeSwitch();
            strip.addElement (buttons[id].get(), id);
        }
        for (auto id : { ChannelStrip::bassKnobId, ChannelStrip::trimKnobId, ChannelStrip::midKnobId, ChannelStrip::trebleKnobId,
                         ChannelStrip::volumeFaderId })
        {
            sliders[id] = makeKnob();
            strip.addElement (sliders[id].get(), id);
        }
        // Building the strip and attaching widgets can queue changes. They are flushed before the
        // counter watches, so that tests start from zero.
        deliver();
        counter.watch (*mixer.getGainStageAudioProcessor (1));
        counter.watch (*mixer.getEQAudioProcessor (1));
        counter.watch (*mixer.getMutingAudioProcessor (1));
        counter.watch (*mixer.getCueingAudioProcessor (1));
        counter.watch (*mixer.getChannelSelectorAudioProcessor (1));
        counter.watch (*mixer.getChannelFaderWithVuMeterAudioProcessor (1));
    }

    // Both arrays are indexed by the same ids, but each id fills just one of them. Asking for a
    // button with a knob's id, or the reverse, would dereference null.
    juce::Button& button (ChannelStrip::ElementId id) { return *buttons[id]; }
    juce::Slider& slider (ChannelStrip::ElementId id) { return *sliders[id]; }

    // Must stay ahead of the strip: members are built in declaration order, and the strip's
    // initialiser takes its processors from the mixer. The mixer is also destroyed after the strip
    // and the counter that refer to it.
    orva::DJMixerAudioProcessor mixer;
    // The widgets outlive the strip, which lets them go first.
    std::unique_ptr<orva::OrvaButton> buttons[ChannelStrip::numElements];
    std::unique_ptr<juce::Slider> sliders[ChannelStrip::numElements];
    ChannelStrip strip;
    // Declared last and so destroyed first, while the processors it watches still exist.
    mixertest::ChangeCounter counter;
};
} // namespace

TEST (ChannelStrip, ANewStripSelectsTheDeckInputAndTheSelectorShowsOff)
{
    orva::DJMixerAudioProcessor mixer;
    auto* selector = mixer.getChannelSelectorAudioProcessor (2);
    const std::vector<int> line (orva::MixerComponent::lineB.begin(), orva::MixerComponent::lineB.end());
    // Starts the channel on the line input, so the deck input found later must have been selected
    // by the strip's constructor.
    selector->setInputMap (line);
    mixertest::ChangeCounter counter;
    // Flushes the change just made. Otherwise it could be counted as the strip's own broadcast.
    deliver();
    counter.watch (*selector);

    ChannelStrip strip (selector, mixer.getCueingAudioProcessor (2), mixer.getGainStageAudioProcessor (2),
                        mixer.getEQAudioProcessor (2), mixer.getMutingAudioProcessor (2),
                        mixer.getChannelFaderWithVuMeterAudioProcessor (2), orva::MixerComponent::playerB,
                        orva::MixerComponent::lineB, "B");
    EXPECT_EQ (selector->getInputMap(), (std::vector<int> { 6, 7 }));
    auto selectorSwitch = makeSwitch();
    // Set to the wrong state without telling anyone, so that attaching it has something to
    // correct.
    selectorSwitch->setToggleState (true, juce::dontSendNotification);
    strip.addElement (selectorSwitch.get(), ChannelStrip::inputModeSelectorId);
    deliver();
    // At least one, not exactly one, since how many messages arrive is not the point here.
    EXPECT_GE (counter.count (*selector), 1) << "the selection is broadcast";
    EXPECT_FALSE (selectorSwitch->getToggleState());
    // The switch was declared after the strip and is destroyed before it, so the strip has to let
    // go of it now.
    strip.removeAllElements();
}

TEST (ChannelStrip, WidgetValuesReachTheEngineThroughTheMappings)
{
    struct Case { ChannelStrip::ElementId id; double value; float expected; };
    // Trim, mid and treble fit a gain of twice the position, as in 0.75 to 1.5. Bass does so only
    // up to the centre; above it the gain climbs more slowly, by 0.8 per unit: 0.75 gives 1 + 0.25
    // * 0.8 = 1.2, and the top gives 1.4 instead of 2.0. The fader passes its value through.
    const Case cases[] = {
        { ChannelStrip::trimKnobId, 0.5, 1.0f },    { ChannelStrip::trimKnobId, 1.0, 2.0f },
        { ChannelStrip::bassKnobId, 0.5, 1.0f },    { ChannelStrip::bassKnobId, 0.75, 1.2f },
        { ChannelStrip::bassKnobId, 1.0, 1.4f },    { ChannelStrip::bassKnobId, 0.25, 0.5f },
        { ChannelStrip::midKnobId, 0.25, 0.5f },    { ChannelStrip::trebleKnobId, 0.75, 1.5f },
        { ChannelStrip::volumeFaderId, 0.3, 0.3f },
    };
    for (const auto& c : cases)
    {
        // A new mixer and strip for each row, so no gain is left over from the row before.
        StripFixture f;
        // Synchronous, so the engine has the value when this returns and deliver() is not needed.
        f.slider (c.id).setValue (c.value, juce::sendNotificationSync);
        auto& m = f.mixer;
        const float engine = c.id == ChannelStrip::trimKnobId   ? m.getGainStageAudioProcessor (1)->getGain()
                             : c.id == ChannelStrip::bassKnobId ? m.getEQAudioProcessor (1)->getBassGain()
                             : c.id == ChannelStrip::midKnobId  ? m.getEQAudioProcessor (1)->getMidGain()
                             : c.id == ChannelStrip::trebleKnobId ? m.getEQAudioProcessor (1)->getTrebleGain()
                                                                  : m.getChannelFaderWithVuMeterAudioProcessor (1)->getGain();
        EXPECT_NEAR (engine, c.expected, 1e-6f) << c.id << " " << c.value;
    }
}

TEST (ChannelStrip, SwitchesReachTheEngineAndTheRecorder)
{
    StripFixture f;
    auto& m = f.mixer;
    f.button (ChannelStrip::muteSwitchId).triggerClick();
    f.button (ChannelStrip::cueSwitchId).triggerClick();
    f.button (ChannelStrip::bassKillId).triggerClick();
    f.button (ChannelStrip::midKillId).triggerClick();
    f.button (ChannelStrip::trebleKillId).triggerClick();
    f.button (ChannelStrip::inputModeSelectorId).triggerClick();
    deliver();
    EXPECT_TRUE (m.getMutingAudioProcessor (1)->isMuted());
    EXPECT_TRUE (m.getCueingAudioProcessor (1)->isCueing());
    EXPECT_TRUE (m.getEQAudioProcessor (1)->getKillBass());
    EXPECT_TRUE (m.getEQAudioProcessor (1)->getKillMid());
    EXPECT_TRUE (m.getEQAudioProcessor (1)->getKillTreble());
    // The selector switched on means the line input, channels 4 and 5 for strip A. Switched off it
    // means the deck, 2 and 3.
    EXPECT_EQ (m.getChannelSelectorAudioProcessor (1)->getInputMap(), (std::vector<int> { 4, 5 }));
    EXPECT_TRUE (orva::Recorder::getInstance()->isLineA());
    EXPECT_FALSE (orva::Recorder::getInstance()->isLineB());

    // Only these two are clicked again, to show that a second click undoes the first. The recorder
    // is one instance for the whole process, so this also leaves its line A flag off for later
    // tests.
    f.button (ChannelStrip::muteSwitchId).triggerClick();
    f.button (ChannelStrip::inputModeSelectorId).triggerClick();
    deliver();
    EXPECT_FALSE (m.getMutingAudioProcessor (1)->isMuted());
    EXPECT_EQ (m.getChannelSelectorAudioProcessor (1)->getInputMap(), (std::vector<int> { 2, 3 }));
    EXPECT_FALSE (orva::Recorder::getInstance()->isLineA());
}

TEST (ChannelStrip, EngineChangesShowInTheWidgetsAndNoCallComesBack)
{
    StripFixture f;
    auto& m = f.mixer;
    // Engine-side changes, as the mixer commands make them.
    m.setGain (1.0f, 1);        // trim gain 2.0
    // The mixer takes a knob position and the processor keeps the mapped gain. The widget must get
    // 0.75 back from 1.2, so this also exercises the inverse mapping.
    m.setBassGain (0.75f, 1);   // 1.2
    m.setMidGain (0.25f, 1);
    m.setKillTreble (true, 1);
    m.setMute (true, 1);
    m.getCueingAudioProcessor (1)->setCueing (true);
    m.setVolume (0.4f, 1);
    const std::vector<int> line { 4, 5 };
    m.getChannelSelectorAudioProcessor (1)->setInputMap (line);
    deliver();
    const int afterChanges = f.counter.total();
    // Without this, the later comparison of totals would also pass if nothing had been broadcast
    // at all.
    EXPECT_GT (afterChanges, 0);

    EXPECT_DOUBLE_EQ (f.slider (ChannelStrip::trimKnobId).getValue(), 1.0);
    EXPECT_NEAR (f.slider (ChannelStrip::bassKnobId).getValue(), 0.75, 1e-6);
    EXPECT_NEAR (f.slider (ChannelStrip::midKnobId).getValue(), 0.25, 1e-6);
    EXPECT_NEAR (f.slider (ChannelStrip::volumeFaderId).getValue(), 0.4, 1e-6);
    EXPECT_TRUE (f.button (ChannelStrip::trebleKillId).getToggleState());
    EXPECT_TRUE (f.button (ChannelStrip::muteSwitchId).getToggleState());
    EXPECT_TRUE (f.button (ChannelStrip::cueSwitchId).getToggleState());
    EXPECT_TRUE (f.button (ChannelStrip::inputModeSelectorId).getToggleState());
    EXPECT_EQ (f.buttons[ChannelStrip::muteSwitchId]->getCurrentState(), 1u) << "the picture follows";

    // If updating a widget had called into the engine, that change would still be queued after the
    // first delivery. A second one brings it out, and the total would grow.
    deliver();
    EXPECT_EQ (f.counter.total(), afterChanges) << "no copy into a widget called back into the engine";
}

TEST (ChannelStrip, AClickOrMoveThatMatchesTheEngineSendsNothing)
{
    StripFixture f;
    auto& m = f.mixer;
    // The engine is muted behind the switch's back, then the switch is turned on.
    m.getMutingAudioProcessor (1)->getVolumeStageAudioProcessor().getGainStageAudioProcessor().internalSetGain (0.0f);
    f.counter.reset();
    // The switch really goes from off to on and notifies the strip, which must notice that the
    // engine is already muted and send nothing.
    f.button (ChannelStrip::muteSwitchId).setToggleState (true, juce::sendNotificationSync);
    f.slider (ChannelStrip::volumeFaderId).setValue (1.0, juce::sendNotificationSync); // the engine's value already
    deliver();
    EXPECT_EQ (f.counter.count (*m.getMutingAudioProcessor (1)), 0);
    EXPECT_EQ (f.counter.count (*m.getChannelFaderWithVuMeterAudioProcessor (1)), 0);
}

TEST (ChannelStrip, RemovedAndForeignWidgetsAreIgnored)
{
    StripFixture f;
    auto& eq = *f.mixer.getEQAudioProcessor (1);
    f.strip.removeElement (f.sliders[ChannelStrip::bassKnobId].get());
    // Position 0.0 would mean a gain of 0, so the unchanged 1.0 shows that the strip no longer
    // listens.
    f.slider (ChannelStrip::bassKnobId).setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.getBassGain(), 1.0f);
    EXPECT_EQ (f.strip.getElement (ChannelStrip::bassKnobId), nullptr);

    // Never attached, so both calls must pass without effect and leave the attached widgets in
    // their places.
    juce::Slider stranger;
    f.strip.removeElement (&stranger);
    f.strip.sliderValueChanged (&stranger);
    EXPECT_NE (f.strip.getElement (ChannelStrip::midKnobId), nullptr);

    // A widget replaced at its place is no longer heard.
    auto other = makeKnob();
    juce::Slider* first = f.sliders[ChannelStrip::midKnobId].get();
    f.strip.addElement (other.get(), ChannelStrip::midKnobId);
    first->setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.getMidGain(), 1.0f);
    other->setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.getMidGain(), 0.5f);
    // The replacement knob is a local declared after the fixture and dies before its strip, unlike
    // the fixture's own widgets.
    f.strip.removeAllElements();
}

TEST (ChannelStrip, BassGainsReadBackAsKnobPositions)
{
    struct Case { float gain, knob; };
    // The inverse of the bass mapping. Above a gain of 1.0 it is 0.5 + (gain - 1) / 0.8, so 1.2
    // gives 0.75; below, it is half the gain, so 0.5 gives 0.25. The gain of 1.0 is where the two
    // parts meet.
    for (const auto& c : { Case { 1.2f, 0.75f }, Case { 1.0f, 0.5f }, Case { 0.5f, 0.25f }, Case { 0.0f, 0.0f }, Case { 1.4f, 1.0f } })
        EXPECT_NEAR (ChannelStrip::bassGainToKnob (c.gain), c.knob, 1e-6f) << c.gain;
    EXPECT_FLOAT_EQ (ChannelStrip::trimGainToKnob (2.0f), 1.0f);
}
