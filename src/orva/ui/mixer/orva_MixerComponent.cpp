/*
 * Builds the mixer panel and ties its controls to the audio mixer. The constructor asks the skin
 * for widgets, places them in named slots, hands the channel controls to two strips and registers
 * the command words. Sliders arrive through sliderValueChanged, keys and MIDI through
 * internalPerform; crossfader moves from both meet in setCrossfaderGainsFromSliderValue, which
 * turns a position into two gains. Change messages from the mixer bring the master and cue knobs
 * up to date. The destructor detaches the meters and strips before it deletes widgets.
 */
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/mixer/orva_CrossfaderCurvesDisplay.h"
#include "orva/ui/mixer/orva_DefaultRecorderSkin.h"
#include "orva/ui/mixer/orva_MixerLabel.h"
#include "orva/ui/mixer/orva_MixerSkin.h"
#include "orva/ui/mixer/orva_RecorderComponent.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

constexpr const char* mixerCategory = "Mixer";

/** Text, default key and visibility of one parameter id. */
struct CommandRow
{
    // Must be the row's place in the table counted from 1, because internalGetCommandInfo reads
    // row id - 1. A gap or a swapped pair would give commands each other's text and keys.
    int id;
    // Both texts are kept untranslated and pass through tr when the command information is asked
    // for.
    const char* shortName;
    const char* description;
    int key; // 0: none
    // Keeps the command out of the key editor; it can still be performed.
    bool hidden;
};

// clang-format off
const CommandRow commandRows[] = {
    { 1, "Master Volume", "Master Volume", 0, true },
    { 2, "Cue Volume", "Cue Volume", 0, true },
    { 3, "Crossfader", "Crossfader", 0, true },
    { 4, "Crossfader Left", "Crossfader Left", juce::KeyPress::leftKey, false },
    { 5, "Crossfader Right", "Crossfader Right", juce::KeyPress::rightKey, false },
    { 6, "Volume A", "Volume - channel A", 0, true },
    { 7, "Gain A Inc/Dec", "Gain Inc/Dec - channel A", 0, true },
    { 8, "Gain A", "Gain - channel A", 0, true },
    { 9, "Mute A", "Mute - channel A", 0, false },
    { 10, "Bass Gain A", "Bass Gain - channel A", 0, true },
    { 11, "Bass Q A", "Bass Q - channel A", 0, true },
    { 12, "Bass Freq. A", "Bass Cut-Off Freq. - channel A", 0, true },
    { 13, "Kill Bass A", "Kill Bass - channel A", 0, false },
    { 14, "Middle Gain A", "Middle Gain - channel A", 0, true },
    { 15, "Middle Q A", "Middle Q - channel A", 0, true },
    { 16, "Middle Freq. A", "Middle Center Freq. - channel A", 0, true },
    { 17, "Kill Middle A", "Kill Middle - channel A", 0, false },
    { 18, "Treble Gain A", "Treble Gain - channel A", 0, true },
    { 19, "Treble Q A", "Treble Q - channel A", 0, true },
    { 20, "Treble Freq. A", "Treble Cut-Off Freq. - channel A", 0, true },
    { 21, "Kill Treble A", "Kill Treble - channel A", 0, false },
    { 22, "Cue A", "Cue - channel A", 'a', false },
    { 23, "Input Mode A", "Input Mode - channel A", 0, true },
    { 24, "Volume B", "Volume - channel B", 0, true },
    { 25, "Gain B Inc/Dec", "Gain Inc/Dec - channel B", 0, true },
    { 26, "Gain B", "Gain - channel B", 0, true },
    { 27, "Mute B", "Mute - channel B", 0, false },
    { 28, "Bass Gain B", "Bass Gain - channel B", 0, true },
    { 29, "Bass Q B", "Bass Q - channel B", 0, true },
    { 30, "Bass Freq. B", "Bass Cut-Off Freq. - channel B", 0, true },
    { 31, "Kill Bass B", "Kill Bass - channel B", 0, false },
    { 32, "Middle Gain B", "Middle Gain - channel B", 0, true },
    { 33, "Middle Q B", "Middle Q - channel B", 0, true },
    { 34, "Middle Freq. B", "Middle Center Freq. - channel B", 0, true },
    { 35, "Kill Middle B", "Kill Middle - channel B", 0, false },
    { 36, "Treble Gain B", "Treble Gain - channel B", 0, true },
    { 37, "Treble Q B", "Treble Q - channel B", 0, true },
    { 38, "Treble Freq. B", "Treble Cut-Off Freq. - channel B", 0, true },
    { 39, "Kill Treble B", "Kill Treble - channel B", 0, false },
    { 40, "Cue B", "Cue - channel B", 'b', false },
    { 41, "Input Mode B", "Input Mode - channel B", 0, true },
};

// (action, parameter id) of the registered words, in their order.
const std::pair<unsigned char, unsigned char> registeredWords[] = {
    { 15, 1 }, { 15, 2 }, { 15, 6 }, { 5, 9 },
    { 0, 8 }, { 0, 10 }, { 0, 14 }, { 0, 18 }, { 0, 26 }, { 0, 28 }, { 0, 32 }, { 0, 36 },
    { 15, 7 }, { 15, 25 },
    { 13, 8 }, { 13, 10 }, { 13, 14 }, { 13, 18 }, { 13, 26 }, { 13, 28 }, { 13, 32 }, { 13, 36 },
    { 15, 8 }, { 15, 10 }, { 15, 14 }, { 15, 18 }, { 15, 26 }, { 15, 28 }, { 15, 32 }, { 15, 36 },
    { 15, 11 }, { 15, 12 }, { 5, 13 }, { 15, 15 }, { 15, 16 }, { 5, 17 }, { 15, 19 }, { 15, 20 }, { 5, 21 },
    { 5, 22 }, { 5, 23 }, { 15, 24 }, { 5, 27 }, { 15, 29 }, { 15, 30 }, { 5, 31 }, { 15, 33 }, { 15, 34 },
    { 5, 35 }, { 15, 37 }, { 15, 38 }, { 5, 39 }, { 5, 40 }, { 5, 41 }, { 15, 3 }, { 14, 3 }, { 0, 3 }, { 7, 4 }, { 7, 5 },
};
// clang-format on

template <typename T>
T* channelStage (DJMixerAudioProcessor* mixer, T* (DJMixerAudioProcessor::*getter) (int), int channel)
{
    // Without a mixer every stage is null, so the panel can be built with no audio engine behind
    // it.
    return mixer != nullptr ? (mixer->*getter) (channel) : nullptr;
}

ChannelStrip makeStrip (DJMixerAudioProcessor* m, int channel)
{
    using D = DJMixerAudioProcessor;
    // Channels count from 1 here, as in the mixer: 1 is A, 2 is B. The skin and getStrip count
    // from 0, so check which numbering a call expects.
    const bool a = channel == 1;
    return ChannelStrip (channelStage (m, &D::getChannelSelectorAudioProcessor, channel),
                         channelStage (m, &D::getCueingAudioProcessor, channel),
                         channelStage (m, &D::getGainStageAudioProcessor, channel), channelStage (m, &D::getEQAudioProcessor, channel),
                         channelStage (m, &D::getMutingAudioProcessor, channel),
                         channelStage (m, &D::getChannelFaderWithVuMeterAudioProcessor, channel),
                         a ? MixerComponent::playerA : MixerComponent::playerB, a ? MixerComponent::lineA : MixerComponent::lineB,
                         a ? "A" : "B");
}

/** The slot takes the widget; a refused one is already deleted and must not be kept. */
template <typename Widget>
Widget* place (ComponentBox* tree, Widget* widget, const juce::String& slot)
{
    // A skin may return no widget for a control. Callers must go on with the returned pointer, not
    // with the one they passed in.
    if (widget == nullptr)
        return nullptr;
    // With no box to take the widget over, it would leak unless deleted here.
    if (tree == nullptr)
    {
        delete widget;
        return nullptr;
    }
    return tree->insertComponent (widget, slot) ? widget : nullptr;
}

void prepareSlider (juce::Slider* slider, double doubleClickValue)
{
    if (slider == nullptr)
        return;
    // The range has to be in place before a start value is set, since the slider fits each value
    // to the range it has at that moment.
    slider->setRange (0.0, 1.0, MixerComponent::sliderIncrement);
    slider->setDoubleClickReturnValue (true, doubleClickValue);
}

void prepareSwitch (juce::Button* button)
{
    if (button == nullptr)
        return;
    button->setClickingTogglesState (true);
    // The switch acts when the mouse goes down, not when it is released.
    button->setTriggeredOnMouseDown (true);
}

/** Mutes or opens a channel's mute stage, broadcasting as the strip's switch does. */
void setMuted (MutingAudioProcessor& muting, bool muted)
{
    auto& stage = muting.getVolumeStageAudioProcessor();
    // Muted is a gain of 0 and open a gain of 1, so any other gain this stage had is replaced.
    stage.getGainStageAudioProcessor().internalSetGain (muted ? 0.0f : 1.0f);
    // Both the inner stage and the muting processor send a message, so listeners of either one
    // learn of the change.
    stage.sendChangeMessage();
    muting.sendChangeMessage();
}
} // namespace

/** The panel's widgets; null where the layout had no slot. */
struct MixerComponent::Widgets
{
    // These pointers do not own the widgets while the panel lives: the boxes hold them. The
    // destructor collects them from here and deletes them before the boxes go.
    OrvaSlider* crossfader = nullptr;
    OrvaSlider* masterVolume = nullptr;
    OrvaSlider* cueVolume = nullptr;
    // Per strip, indexed by ChannelStrip::ElementId.
    std::array<std::array<juce::Component*, ChannelStrip::numElements>, 2> strips {};
    VuMeterDisplayBase* masterDisplay = nullptr;
    VuMeterDisplayBase* displayA = nullptr;
    VuMeterDisplayBase* displayB = nullptr;
};

MixerComponent::MixerComponent (DJMixerAudioProcessor* mixerToUse, unsigned char deviceId, const MixerSkin& skin)
    : DeviceComponent (deviceId, "Mixer", nullptr),
      mixer (mixerToUse),
      widgets (std::make_unique<Widgets>()),
      stripA (makeStrip (mixerToUse, 1)),
      stripB (makeStrip (mixerToUse, 2)),
      offsetA (std::make_unique<double> (defaultCurveOffset)),
      offsetB (std::make_unique<double> (defaultCurveOffset))
{
    setWantsKeyboardFocus (false);
    if (mixer != nullptr)
        mixer->addChangeListener (this);

    // The zone holds two layouts, and the widgets below are inserted into its normal box. The zone
    // is filled first and handed to the centre zone near the end.
    auto* zone = new Box (BoxBuilder::createMixer (false), BoxBuilder::createMixer (true), mixerZoneThreshold);
    auto* tree = zone->getNormalBox();
    auto& w = *widgets;
    // Needed only to satisfy the skin's signatures. Positions come from the box slots, and
    // whatever a skin writes here is not read by this constructor.
    PositionedRectangle rect;

    // A display is attached only once its slot has taken it.
    auto display = [&] (int channel, int meter, const char* slot)
    {
        auto* d = place (tree, skin.createVuMeter (rect, channel), slot);
        if (d != nullptr && mixer != nullptr)
            mixer->setVuMeterDisplay (meter, d);
        return d;
    };
    // The skin's channels are -1, 0 and 1, the mixer's meters -1, 1 and 2; each call passes both
    // numbers.
    w.masterDisplay = display (-1, -1, "masterMeterView");
    w.displayA = display (0, 1, "meterAView");
    w.displayB = display (1, 2, "meterBView");

    w.crossfader = place (tree, skin.createCrossfader (rect), "crossfader");
    if (w.crossfader != nullptr)
    {
        prepareSlider (w.crossfader, 0.5);
        w.crossfader->addListener (this);
        // Sent asynchronously, so sliderValueChanged runs from the message loop once the
        // constructor is done, and the start position then reaches the mixer as gains.
        w.crossfader->setValue (0.5, juce::sendNotificationAsync);
    }

    using E = ChannelStrip::ElementId;
    auto addSlider = [&] (int s, OrvaSlider* slider, E id, double value)
    {
        // The start value is also where a double click returns to: 1.0 for the volume fader, 0.5
        // for the trim and tone knobs.
        prepareSlider (slider, value);
        // A null is stored as well, so the destructor can go through the whole array; the strip is
        // given existing widgets only.
        widgets->strips[(size_t) s][(size_t) id] = slider;
        if (slider != nullptr)
        {
            getStrip (s).addElement (slider, id);
            slider->setValue (value, juce::sendNotificationAsync);
        }
    };
    auto addSwitch = [&] (int s, OrvaButton* button, E id, bool makeToggle)
    {
        // The input mode selector passes false because the skin has already set up how it toggles.
        if (makeToggle)
            prepareSwitch (button);
        widgets->strips[(size_t) s][(size_t) id] = button;
        if (button != nullptr)
            getStrip (s).addElement (button, id);
    };
    auto masterKnob = [&] (MixerSkin::ChannelStripId id, const char* slot, double value)
    {
        auto* knob = place (tree, skin.createKnob (rect, id, -1), slot);
        if (knob != nullptr)
        {
            // A double click goes to full level, also for the master volume, which starts lower at
            // 0.7.
            prepareSlider (knob, 1.0);
            // The listener is added afterwards and still hears this value, because the
            // notification is delivered later.
            knob->setValue (value, juce::sendNotificationAsync);
            knob->addListener (this);
        }
        return knob;
    };

    for (int s = 0; s < 2; ++s)
    {
        // Pass 0 builds channel A and pass 1 channel B, in the skin's numbering.
        const bool a = s == 0;
        auto slot = [a] (const char* name) { return juce::String (name) + (a ? "A" : "B"); };

        // These slot names carry the letter in the middle, so the slot helper, which appends it,
        // cannot build them.
        addSwitch (s, place (tree, skin.createInputModeSelector (rect, s), a ? "inputModeSelectorAComponent" : "inputModeSelectorBComponent"),
                   ChannelStrip::inputModeSelectorId, false);
        addSlider (s, place (tree, skin.createVolumeFader (rect, s), slot ("fader")), ChannelStrip::volumeFaderId, 1.0);
        // The master and cue knobs exist once, so only the first pass creates them.
        if (a)
        {
            // 0.7 as a float, widened: the engine stores floats.
            w.masterVolume = masterKnob (MixerSkin::masterKnobId, "masterVolume", (double) 0.7f);
            w.cueVolume = masterKnob (MixerSkin::cueVolumeKnobId, "cueVolume", 1.0);
        }
        addSwitch (s, place (tree, skin.createCueSwitch (rect, s), slot ("cueSwitch")), ChannelStrip::cueSwitchId, true);
        addSlider (s, place (tree, skin.createKnob (rect, MixerSkin::gainKnobId, s), slot ("gainKnob")),
                   ChannelStrip::trimKnobId, 0.5);
        addSwitch (s, place (tree, skin.createKillSwitch (rect, MixerSkin::muteSwitchId, s), slot ("mute")),
                   ChannelStrip::muteSwitchId, true);
        addSlider (s, place (tree, skin.createKnob (rect, MixerSkin::trebleKnobId, s), slot ("trebleKnob")),
                   ChannelStrip::trebleKnobId, 0.5);
        addSwitch (s, place (tree, skin.createKillSwitch (rect, MixerSkin::killTrebleSwitchId, s), slot ("trebleKill")),
                   ChannelStrip::trebleKillId, true);
        addSlider (s, place (tree, skin.createKnob (rect, MixerSkin::midKnobId, s), slot ("midKnob")),
                   ChannelStrip::midKnobId, 0.5);
        addSwitch (s, place (tree, skin.createKillSwitch (rect, MixerSkin::killMidSwitchId, s), slot ("midKill")),
                   ChannelStrip::midKillId, true);
        addSlider (s, place (tree, skin.createKnob (rect, MixerSkin::bassKnobId, s), slot ("bassKnob")),
                   ChannelStrip::bassKnobId, 0.5);
        addSwitch (s, place (tree, skin.createKillSwitch (rect, MixerSkin::killBassSwitchId, s), slot ("bassKill")),
                   ChannelStrip::bassKillId, true);
    }

    // Captions for layouts that have slots for them (the built-in ones have none).
    const struct { const char* slot; const char* text; float height; bool right; } labels[] = {
        { "masterVolumeLabel", "Master", 12.0f, true }, { "cueVolumeLabel", "Cue", 12.0f, true },
        { "cueLabelA", "Cue A", 10.0f, false },         { "gainLabelA", "Gain", 10.0f, false },
        { "trebleLabelA", "Treble", 10.0f, false },     { "midLabelA", "Mid", 10.0f, false },
        { "bassLabelA", "Bass", 10.0f, false },         { "cueLabelB", "Cue B", 10.0f, true },
        { "gainLabelB", "Gain", 10.0f, true },          { "trebleLabelB", "Treble", 10.0f, true },
        { "midLabelB", "Mid", 10.0f, true },            { "bassLabelB", "Bass", 10.0f, true },
    };
    for (const auto& l : labels)
    {
        auto* label = new MixerLabel (l.text, tr (l.text));
        label->setFont (juce::Font (l.height, juce::Font::plain));
        label->setJustificationType (l.right ? juce::Justification::right : juce::Justification::left);
        label->setColour (juce::Label::textColourId, ksOrange());
        // No pointer to the label is kept, because a slot that refuses it has already deleted it.
        if (tree != nullptr)
            tree->insertComponent (label, l.slot);
        else
            delete label;
    }

    // Decided once, so that both centre layouts and the creation of the recorder panel agree on
    // whether there is a record zone.
    const bool withRecorder = getSettingsManager() != nullptr && getSettingsManager()->hasRecSettings();
    centreZone = std::make_unique<Box> (BoxBuilder::createCenterZone (false, withRecorder),
                                        BoxBuilder::createCenterZone (true, withRecorder), centreZoneThreshold);
    if (withRecorder)
        recorderPanel = place (centreZone->getNormalBox(), new RecorderComponent (DefaultRecorderSkin()), "recordZone");
    // The centre zone takes the filled mixer zone over; mixerZone is only a view of it and is null
    // if the slot refused it.
    mixerZone = place (centreZone->getNormalBox(), zone, "mixerZone");
    addAndMakeVisible (*centreZone);

    const auto words = getMixerCommands (deviceId);
    allCommands.addArray (words);
    // The framework finds a target by the exact word: the session lists these too.
    nonFocusedCommands.addArray (words);
    // Registering makes the framework ask this target for its commands and their descriptions at
    // once, so the lists have to be filled before this call.
    if (auto* commands = getCommandManager())
        commands->registerAllCommandsForTarget (this);
}

MixerComponent::~MixerComponent()
{
    // No block may be inside a display's push when it is deleted.
    if (mixer != nullptr)
    {
        mixer->setVuMeterDisplay (-1, nullptr);
        mixer->setVuMeterDisplay (1, nullptr);
        mixer->setVuMeterDisplay (2, nullptr);
        mixer->removeChangeListener (this);
    }
    // The strips hold pointers to their elements and must let go of them before the widgets are
    // deleted below.
    stripA.removeAllElements();
    stripB.removeAllElements();

    auto& w = *widgets;
    if (w.crossfader != nullptr)
        w.crossfader->removeListener (this);
    // Each widget leaves its slot as it goes, so the zones delete none of them again.
    std::vector<juce::Component*> owned { w.crossfader, w.masterVolume, w.cueVolume };
    // Controls that got no slot are null in this list, and deleting null does nothing.
    for (auto& strip : w.strips)
        owned.insert (owned.end(), strip.begin(), strip.end());
    owned.insert (owned.end(), { w.masterDisplay, w.displayA, w.displayB, curvesComponent });
    for (auto* c : owned)
        delete c;
    widgets.reset();
    curvesComponent = nullptr;
    offsetA.reset();
    offsetB.reset();
    // The mixer zone and the recorder panel sit in this zone's box, so they are not deleted
    // separately; their pointers are just cleared afterwards.
    centreZone.reset();
    mixerZone = nullptr;
    recorderPanel = nullptr;
    deleteAllChildren();
}

juce::Slider* MixerComponent::getCrossfader() const noexcept { return widgets->crossfader; }
juce::Slider* MixerComponent::getMasterVolumeKnob() const noexcept { return widgets->masterVolume; }
juce::Slider* MixerComponent::getCueVolumeKnob() const noexcept { return widgets->cueVolume; }

VuMeterDisplayBase* MixerComponent::getDisplay (int meter) const noexcept
{
    // Takes the mixer's meter numbers, -1 for the master, 1 for A and 2 for B, and not the skin's
    // channels. Any other number gives null.
    return meter == -1 ? widgets->masterDisplay : meter == 1 ? widgets->displayA : meter == 2 ? widgets->displayB : nullptr;
}

void MixerComponent::resized()
{
    // Only the outer zone is sized here; the boxes inside it lay out the widgets.
    centreZone->setBounds (getLocalBounds());
}

//==============================================================================
float MixerComponent::curveGain (float v, double offset) noexcept
{
    // v is the fader's travel towards this side, and an offset of 0 returns it unchanged. A
    // positive offset keeps the side silent up to that point and then rises to 1: offset 0.5 and v
    // 0.75 give 0.25 / 0.5 = 0.5. A negative one reaches full gain early: with -0.5, v 0.25 gives
    // 0.25 / 0.5 = 0.5, and from v 0.5 on the gain is 1.
    double gain = v;
    // Offset 1 is caught first because 1 - offset would be a zero divisor. At offset -1 any v from
    // 0 up takes the full-gain branch, so that division is not reached either.
    if (offset > 0.0)
        gain = (v - offset < 0.0 || offset == 1.0) ? 0.0 : (v - offset) / (1.0 - offset);
    else if (offset < 0.0)
        gain = v >= 1.0 + offset ? 1.0 : v / (1.0 + offset);
    return static_cast<float> (gain);
}

float MixerComponent::getCurveValue (float x, int side) const
{
    // Side A is side B mirrored, so it gets 1 - x. With both offsets at 0, x = 0.25 gives A 0.75
    // and B 0.25.
    if (side == 1)
        return offsetA != nullptr ? curveGain (1.0f - x, *offsetA) : 0.0f;
    if (side == 2)
        return offsetB != nullptr ? curveGain (x, *offsetB) : 0.0f;
    return 0.0f;
}

double MixerComponent::getCurveOffset (int side) const
{
    const auto* offset = side == 1 ? offsetA.get() : side == 2 ? offsetB.get() : nullptr;
    return offset != nullptr ? *offset : 0.0;
}

void MixerComponent::setCurveOffset (double offset, int side)
{
    auto* target = side == 1 ? offsetA.get() : side == 2 ? offsetB.get() : nullptr;
    if (target == nullptr)
        return;
    *target = offset;
    // With neither end held, this recomputes both gains at the present position, so a new curve is
    // heard without the slider being moved.
    setCrossfaderGainsFromSliderValue (currentPosition, false);
}

double MixerComponent::getCrossfaderValue() const
{
    // If the layout has no crossfader slot, the tracked position answers instead.
    return widgets->crossfader != nullptr ? widgets->crossfader->getValue() : currentPosition;
}

void MixerComponent::applyGains (double position)
{
    // The only place where a position becomes gains; both curves are read at the same x, so the
    // pair handed on belongs together.
    const auto x = static_cast<float> (position);
    updateCrossfaderValueInAudio (getCurveValue (x, 1), getCurveValue (x, 2));
}

void MixerComponent::setCrossfaderGainsFromSliderValue (double x, bool moveSlider)
{
    // Noted before the check, so a move made while an end is held is not lost. If left is held and
    // 0.7 comes in, the gains stay at the left end and releasing the key goes to 0.7.
    requestedPosition = x;
    if (leftHeld || rightHeld)
        return;
    currentPosition = x;
    applyGains (x);
    // Moved without notification, or sliderValueChanged would call straight back into this method.
    // Callers pass false when the slider itself is the source.
    if (moveSlider && widgets->crossfader != nullptr)
        widgets->crossfader->setValue (x, juce::dontSendNotification);
}

void MixerComponent::jumpTo (double position)
{
    // Unlike setCrossfaderGainsFromSliderValue, this ignores the held flags and leaves
    // requestedPosition alone, so the way back survives the jump.
    currentPosition = position;
    applyGains (position);
    if (widgets->crossfader != nullptr)
        widgets->crossfader->setValue (position, juce::dontSendNotification);
}

void MixerComponent::setTemporaryCrossfading (bool left)
{
    bool& held = left ? leftHeld : rightHeld;
    bool& other = left ? rightHeld : leftHeld;
    // A held key can report key-down repeatedly; only the first press may act.
    if (held)
        return;
    // Only the first end pressed saves the way back, since with the other end held currentPosition
    // is already 0 or 1. From 0.3, pressing left and then right jumps to 0 and to 1, and 0.3 is
    // still what comes back at the end.
    if (! other)
        requestedPosition = currentPosition;
    held = true;
    jumpTo (left ? 0.0 : 1.0);
}

void MixerComponent::stopTemporaryCrossfading (bool left)
{
    bool& held = left ? leftHeld : rightHeld;
    bool& other = left ? rightHeld : leftHeld;
    if (! held)
        return;
    if (other)
    {
        // Releasing one of two held ends goes to the other end.
        other = false;
        // The other flag was cleared because setTemporaryCrossfading ignores an end that is
        // already held. This end's flag stays set until the call returns, so the call does not
        // overwrite requestedPosition. Releasing left with right still down therefore jumps to 1.0
        // and keeps the saved position.
        setTemporaryCrossfading (! left);
        held = false;
        return;
    }
    // Must be cleared before the next call, which only stores the position while an end is held.
    held = false;
    setCrossfaderGainsFromSliderValue (requestedPosition, true);
}

void MixerComponent::updateCrossfaderValueInAudio (float gainA, float gainB)
{
    if (mixer != nullptr)
        mixer->setCrossfaderGains (gainA, gainB);
}

void MixerComponent::crossfaderCallback (double x, float gainA, float gainB)
{
    // Synchronous on purpose of order: if the value changes, sliderValueChanged first sends gains
    // from the stored curves, and the last call of this method then replaces them with the gains
    // passed in.
    if (widgets->crossfader != nullptr)
        widgets->crossfader->setValue (x, juce::sendNotificationSync);
    if (curvesComponent != nullptr)
    {
        curvesComponent->setMiddleA ((float) x, 1.0f - gainA);
        curvesComponent->setMiddleB ((float) x, 1.0f - gainB);
        curvesComponent->repaint();
    }
    updateCrossfaderValueInAudio (gainA, gainB);
}

void MixerComponent::curveSliderCallback (double, double offset, int side)
{
    if (curvesComponent == nullptr)
        return;
    // Places the bend where curveGain has its own. Offset 0.3 puts it at x 0.3 on the silent level
    // (y 1), where the rise begins; offset -0.3 puts it at x 0.7 on the full level (y 0), where
    // the rise ends. Side A mirrors x, so 0.7 becomes 0.3. This only changes the drawing;
    // setCurveOffset changes the gains.
    const auto cornerX = (float) (offset < 0.0 ? offset + 1.0 : offset);
    const float cornerY = offset >= 0.0 ? 1.0f : 0.0f;
    if (side == 1)
        curvesComponent->setCornerA (1.0f - cornerX, cornerY);
    else if (side == 2)
        curvesComponent->setCornerB (cornerX, cornerY);
    curvesComponent->repaint();
}

void MixerComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;
    // Checked without asking for a mixer, because the position is tracked even when there is none.
    // The slider already stands at the value, so it is not moved again.
    if (slider == widgets->crossfader)
        setCrossfaderGainsFromSliderValue (slider->getValue(), false);
    else if (mixer != nullptr && slider == widgets->masterVolume)
        mixer->setMasterVolume ((float) slider->getValue());
    else if (mixer != nullptr && slider == widgets->cueVolume)
        mixer->setCueVolume ((float) slider->getValue());
}

void MixerComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (mixer == nullptr)
        return;
    // Set without notification, or the value would be sent straight back to the mixer. Both knobs
    // are read again whichever value changed, as the message does not say.
    if (widgets->masterVolume != nullptr)
        widgets->masterVolume->setValue (mixer->getMasterVolume(), juce::dontSendNotification);
    if (widgets->cueVolume != nullptr)
        widgets->cueVolume->setValue (mixer->getCuevolume(), juce::dontSendNotification);
}

//==============================================================================
juce::Array<juce::CommandID> MixerComponent::getMixerCommands (unsigned char deviceId)
{
    juce::Array<juce::CommandID> words;
    // The value part is 0 in every registered word; an incoming word carries its own value there,
    // and the handlers below go by the id and the action.
    for (const auto& [action, id] : registeredWords)
        words.add (Words::makeParameterCommand (action, deviceId, id, 0));
    return words;
}

void MixerComponent::internalGetCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info)
{
    // By parameter id alone: MIDI asks with the value byte of the message.
    if (Words::isFocusCommand (c))
        return;
    const int id = Words::getDeviceParameterId (c);
    if (id < 1 || id > lastParameterId)
        return;
    // The range check above keeps this index valid. Words that share an id, such as the three for
    // id 8, get the same text.
    const auto& row = commandRows[id - 1];

    // Action 0 on the crossfader is a command of its own with its own key. It has to be caught
    // before the table row, which describes the plain crossfader.
    if (id == 3 && Words::getAction (c) == 0)
    {
        info.setInfo (tr ("Crossfader Center"), tr ("Crossfader Center"), mixerCategory, 0);
        info.addDefaultKeypress (juce::KeyPress::downKey, juce::ModifierKeys::noModifiers);
        return;
    }
    int flags = row.hidden ? juce::ApplicationCommandInfo::hiddenFromKeyEditor : 0;
    // The two jump keys act for as long as they are held, so they need the key-up callback too;
    // without it stopTemporaryCrossfading would not be reached from the keyboard.
    if (id == 4 || id == 5)
        flags |= juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;
    info.setInfo (tr (row.shortName), tr (row.description), mixerCategory, flags);
    if (row.key != 0)
        info.addDefaultKeypress (row.key, juce::ModifierKeys::noModifiers);
}

bool MixerComponent::internalPerform (const InvocationInfo& info)
{
    const auto c = info.commandID;
    if (Words::isFocusCommand (c))
        return false;
    const int id = Words::getDeviceParameterId (c);
    if (id < 1 || id > lastParameterId)
        return false;

    const auto action = Words::getAction (c);
    const float v = Words::getNormalizedParameterValue (c);
    // Action 0 carries no usable value and means "go to the default", for example full level for
    // the master volume and 0.5 for the crossfader.
    const bool byAction0 = action == 0;

    switch (id)
    {
        case 1:
            if (mixer != nullptr)
                mixer->setMasterVolume (byAction0 ? 1.0f : v);
            return true;
        case 2:
            if (mixer != nullptr)
                mixer->setCueVolume (byAction0 ? 1.0f : v);
            return true;
        // The command did not come from the slider, so the slider is moved along.
        case 3: setCrossfaderGainsFromSliderValue (byAction0 ? 0.5 : (double) v, true); return true;
        case 4:
        case 5:
            // Press and release arrive as the same command and differ only in isKeyDown. Other
            // actions on these ids count as handled and do nothing.
            if (action == Device::momentaryAction)
            {
                if (info.isKeyDown)
                    setTemporaryCrossfading (id == 4);
                else
                    stopTemporaryCrossfading (id == 4);
            }
            return true;
        default: break;
    }
    performChannelCommand (id, action, v, byAction0);
    return true;
}

bool MixerComponent::performChannelCommand (int id, unsigned char, float v, bool byAction0)
{
    // Ids 6 to 23 address channel A, 24 to 41 the same controls of channel B.
    const int channel = id <= 23 ? 1 : 2;
    // Maps B's ids onto A's so one switch serves both: 31 becomes 13, the bass kill.
    const int control = id <= 23 ? id : id - 18;
    // getStrip counts from 0, the mixer's channels from 1.
    auto& strip = getStrip (channel - 1);
    // The input mode goes through the strip, so it is handled before the mixer is required.
    if (control == 23)
    {
        strip.toggleInputMode();
        return true;
    }
    if (mixer == nullptr)
        return false;

    auto* eq = mixer->getEQAudioProcessor (channel);
    // Picks the control's default for action 0 and the word's own value for any other action.
    auto value = [&] (float whenAction0) { return byAction0 ? whenAction0 : v; };
    switch (control)
    {
        case 6: mixer->setVolume (value (1.0f), channel); break;
        case 7:
        {
            auto* knob = dynamic_cast<juce::Slider*> (strip.getElement (ChannelStrip::trimKnobId));
            // The relative step starts from the knob; if the layout has none, the stage's gain is
            // converted to the knob's scale so that both paths compute in the same units.
            const double current = knob != nullptr ? knob->getValue()
                                                   : ChannelStrip::trimGainToKnob (mixer->getGainStageAudioProcessor (channel)->getGain());
            // A value of 0.5 means no change and the distance from it is multiplied by 5: at 0.3,
            // a value of 0.54 adds 0.2 and gives 0.5. The limit keeps the result within 0..1, so
            // from 0.9 the same step stops at 1.0.
            mixer->setGain ((float) juce::jlimit (0.0, 1.0, current + ((double) v - 0.5) * 5.0), channel);
            break;
        }
        case 8: mixer->setGain (value (0.5f), channel); break;
        // Switch commands flip the state read from the engine and ignore the value. setMuted is
        // used so that the change is also broadcast.
        case 9: setMuted (*mixer->getMutingAudioProcessor (channel), ! mixer->getMutingAudioProcessor (channel)->isMuted()); break;
        case 10: mixer->setBassGain (value (0.5f), channel); break;
        case 11: mixer->setBassQ (value (1.0f), channel); break;
        case 12:
            // The frequencies have no default here, so action 0 leaves them as they are; the mid
            // and treble frequencies below follow the same rule.
            if (! byAction0)
                mixer->setBassCutOffFreq (v, channel);
            break;
        // The current state comes from the EQ itself, not from the button, so the command works in
        // a layout without a kill switch.
        case 13: mixer->setKillBass (! eq->getKillBass(), channel); break;
        case 14: mixer->setMidGain (value (0.5f), channel); break;
        case 15: mixer->setMidQ (value (1.0f), channel); break;
        case 16:
            if (! byAction0)
                mixer->setMidCenterFreq (v, channel);
            break;
        case 17: mixer->setKillMid (! eq->getKillMid(), channel); break;
        case 18: mixer->setTrebleGain (value (0.5f), channel); break;
        case 19: mixer->setTrebleQ (value (1.0f), channel); break;
        case 20:
            if (! byAction0)
                mixer->setTrebleCutOffFreq (v, channel);
            break;
        case 21: mixer->setKillTreble (! eq->getKillTreble(), channel); break;
        case 22:
        {
            auto* cue = mixer->getCueingAudioProcessor (channel);
            cue->setCueing (! cue->isCueing());
            break;
        }
        default: return false;
    }
    return true;
}
} // namespace orva
