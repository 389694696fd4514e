/*
 * Keeps the buttons, knobs and fader of a mixer channel in step with the audio processors behind
 * them, in both directions. A user's move arrives as a listener call, is matched to an element id
 * by comparing pointers, and goes to the processor for that id. A processor's change message leads
 * to an update method that reads its state back and sets the widgets silently, so the two
 * directions do not feed each other. Widgets and processors may be absent, and are skipped when
 * null.
 */
#include "orva/ui/mixer/orva_ChannelStrip.h"

#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_CueingAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_EQAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_GainStageAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_MutingAudioProcessor.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/components/orva_OrvaButton.h"

namespace orva
{
namespace
{
void showToggle (juce::Button* button, bool on)
{
    if (button == nullptr || button->getToggleState() == on)
        return;
    // An image button shows its state; the toggle follows it, silently either way.
    if (auto* image = dynamic_cast<OrvaButton*> (button); image != nullptr && image->getNumberOfStates() == 2)
        image->setState (on ? 1u : 0u, false);
    // Covers plain buttons, and an image button whose toggle state did not follow its picture.
    if (button->getToggleState() != on)
        button->setToggleState (on, juce::dontSendNotification);
}

void showValue (juce::Slider* slider, double value)
{
    if (slider != nullptr && slider->getValue() != value)
        slider->setValue (value, juce::dontSendNotification);
}

/** Sets a volume stage's gain and lets the stage, then its owner, broadcast it. */
void setStageGain (VolumeStageAudioProcessor& stage, OrvaAudioProcessor& owner, float gain)
{
    // The strip listens to the owner and not to the stage, so the owner's message is the one that
    // brings the new gain back to the widget.
    stage.getGainStageAudioProcessor().internalSetGain (gain);
    stage.sendChangeMessage();
    owner.sendChangeMessage();
}
} // namespace

ChannelStrip::ChannelStrip (ChannelSelectorAudioProcessor* selectorToUse, CueingAudioProcessor* cueingToUse,
                            GainStageAudioProcessor* trimToUse, EQAudioProcessor* eqToUse, MutingAudioProcessor* mutingToUse,
                            ChannelFaderWithVuMeterAudioProcessor* faderToUse, std::span<const int> deck,
                            std::span<const int> line, const juce::String& channelName)
    : name (channelName),
      selector (selectorToUse),
      cueing (cueingToUse),
      trim (trimToUse),
      eq (eqToUse),
      muting (mutingToUse),
      fader (faderToUse),
      deckMap (deck.begin(), deck.end()),
      lineMap (line.begin(), line.end())
{
    if (selector != nullptr)
    {
        // The deck input is the starting state, whatever map the selector held before.
        selector->setInputMap (deckMap);
        selector->sendChangeMessage();
    }
    for (auto* p : std::initializer_list<juce::ChangeBroadcaster*> { selector, cueing, trim, eq, muting, fader })
        if (p != nullptr)
            p->addChangeListener (this);
    // No widget is stored yet, so this sets none. addElement() copies no state either, so call
    // updateAll() once the widgets are in.
    updateAll();
}

ChannelStrip::~ChannelStrip()
{
    // Both sets of listeners are taken off here, so the widgets still stored and the processors
    // must be alive at this point.
    removeAllElements();
    for (auto* p : std::initializer_list<juce::ChangeBroadcaster*> { selector, cueing, trim, eq, muting, fader })
        if (p != nullptr)
            p->removeChangeListener (this);
}

bool ChannelStrip::isButtonId (ElementId id) noexcept
{
    // This split decides which cast the accessors below use: an id listed here holds a Button,
    // another element id a Slider.
    return id == inputModeSelectorId || id == cueSwitchId || id == bassKillId || id == midKillId || id == muteSwitchId
           || id == trebleKillId;
}

juce::Button* ChannelStrip::buttonAt (ElementId id) const noexcept
{
    return isButtonId (id) ? static_cast<juce::Button*> (elements[(size_t) id]) : nullptr;
}

juce::Slider* ChannelStrip::sliderAt (ElementId id) const noexcept
{
    // numElements is no button id and would index past the array here, so callers rule it out
    // first.
    return isButtonId (id) ? nullptr : static_cast<juce::Slider*> (elements[(size_t) id]);
}

ChannelStrip::ElementId ChannelStrip::idOf (const juce::Component* component) const noexcept
{
    // numElements means not found. A null component must not match, or it would be taken for the
    // first empty place.
    for (int i = 0; i < numElements; ++i)
        if (component != nullptr && elements[(size_t) i] == component)
            return (ElementId) i;
    return numElements;
}

void ChannelStrip::addElement (juce::Button* button, ElementId id)
{
    if (id < 0 || id >= numElements || ! isButtonId (id))
        return;
    // The old widget is let go first, or it would go on calling a strip that no longer knows it.
    removeElement (id);
    elements[(size_t) id] = button;
    if (button != nullptr)
        button->addListener (this);
}

void ChannelStrip::addElement (juce::Slider* slider, ElementId id)
{
    if (id < 0 || id >= numElements || isButtonId (id))
        return;
    removeElement (id);
    elements[(size_t) id] = slider;
    if (slider != nullptr)
        slider->addListener (this);
}

void ChannelStrip::removeElement (ElementId id)
{
    if (id < 0 || id >= numElements)
        return;
    if (auto* b = buttonAt (id))
        b->removeListener (this);
    else if (auto* s = sliderAt (id))
        s->removeListener (this);
    elements[(size_t) id] = nullptr;
}

void ChannelStrip::removeElement (juce::Component* component)
{
    if (const auto id = idOf (component); id != numElements)
        removeElement (id);
}

void ChannelStrip::removeAllElements()
{
    for (int i = 0; i < numElements; ++i)
        removeElement ((ElementId) i);
}

bool ChannelStrip::isMuted() const noexcept
{
    // Mute has no flag of its own: it is a stage gain of exactly 0, so another gain, however
    // small, reads as unmuted.
    return muting != nullptr && muting->getVolumeStageAudioProcessor().getGain() == 0.0f;
}

bool ChannelStrip::isOnLine() const
{
    // Whole maps are compared, so a selector set to a map other than lineMap counts as being on
    // the deck.
    return selector != nullptr && selector->getInputMap() == lineMap;
}

float ChannelStrip::bassGainToKnob (float gain) noexcept
{
    const auto& mapping = EQAudioProcessor::bassGainParameterMapping;
    const float lowest = mapping[0], highest = mapping[1], unity = mapping[2];
    // Two straight pieces put lowest at 0, unity at 0.5 and highest at 1, since unity need not lie
    // midway. If lowest, highest and unity were 0, 4 and 1, a gain of 0.5 would give 0.25 and a
    // gain of 2.5 would give 0.75. Nothing is clamped.
    if (gain < unity)
        return (gain - lowest) / (unity - lowest) * 0.5f;
    return (gain - unity) / (highest - unity) * 0.5f + 0.5f;
}

void ChannelStrip::setInputMode (bool line)
{
    if (selector != nullptr)
    {
        selector->setInputMap (line ? lineMap : deckMap);
        selector->sendChangeMessage();
    }
    // Told even when there is no selector; the name says which channel changed.
    if (auto* recorder = Recorder::getInstance())
        recorder->setIsLine (line, name);
}

//==============================================================================
void ChannelStrip::buttonClicked (juce::Button* button)
{
    const auto id = idOf (button);
    if (id == numElements || ! isButtonId (id))
        return;
    const bool on = button->getToggleState();

    switch (id)
    {
        case muteSwitchId:
            // Unmuting sets the gain to 1, not to an earlier level. A click that matches the
            // current state broadcasts nothing.
            if (muting != nullptr && on != isMuted())
                setStageGain (muting->getVolumeStageAudioProcessor(), *muting, on ? 0.0f : 1.0f);
            break;
        case cueSwitchId:
            if (cueing != nullptr)
                cueing->setCueing (on);
            break;
        case trebleKillId:
            if (eq != nullptr)
                eq->setKillTreble (on);
            break;
        case midKillId:
            if (eq != nullptr)
                eq->setKillMid (on);
            break;
        case bassKillId:
            if (eq != nullptr)
                eq->setKillBass (on);
            break;
        case inputModeSelectorId: setInputMode (on); break;
        default: break;
    }
}

void ChannelStrip::sliderValueChanged (juce::Slider* slider)
{
    const auto id = idOf (slider);
    if (id == numElements || isButtonId (id))
        return;
    const auto v = (float) slider->getValue();

    switch (id)
    {
        case trimKnobId:
            // Inverse of trimGainToKnob(): the knob at 0.5 sets a gain of 1, and a gain of 1 shows
            // as 0.5.
            if (trim != nullptr)
                trim->internalSetGain (2.0f * v);
            break;
        case trebleKnobId:
            if (eq != nullptr)
                eq->setTrebleGain (v);
            break;
        case midKnobId:
            if (eq != nullptr)
                eq->setMidGain (v);
            break;
        case bassKnobId:
            if (eq != nullptr)
                eq->setBassGain (v);
            break;
        case volumeFaderId:
            // An unchanged value is dropped here, so it causes no broadcast.
            if (fader != nullptr && v != fader->getGain())
                setStageGain (fader->getVolumeStageAudioProcessor(), *fader, v);
            break;
        default: break;
    }
}

void ChannelStrip::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Without this a null source would equal the first absent processor.
    if (source == nullptr)
        return;
    if (source == trim)
        updateTrim();
    else if (source == eq)
        updateEq();
    else if (source == muting)
        updateMute();
    else if (source == cueing)
        updateCue();
    else if (source == fader)
        updateFader();
    else if (source == selector)
        updateSelector();
}

void ChannelStrip::updateAll()
{
    updateTrim();
    updateEq();
    updateMute();
    updateCue();
    updateSelector();
    updateFader();
}

void ChannelStrip::updateTrim()
{
    if (trim != nullptr)
        showValue (sliderAt (trimKnobId), trimGainToKnob (trim->getGain()));
}

void ChannelStrip::updateEq()
{
    if (eq == nullptr)
        return;
    showToggle (buttonAt (bassKillId), eq->getKillBass());
    // The bass needs its own mapping; mid and treble gains are just halved, so a gain of 1 shows
    // at 0.5.
    showValue (sliderAt (bassKnobId), bassGainToKnob (eq->getBassGain()));
    showToggle (buttonAt (midKillId), eq->getKillMid());
    showValue (sliderAt (midKnobId), 0.5f * eq->getMidGain());
    showToggle (buttonAt (trebleKillId), eq->getKillTreble());
    showValue (sliderAt (trebleKnobId), 0.5f * eq->getTrebleGain());
}

void ChannelStrip::updateMute()
{
    if (muting != nullptr)
        showToggle (buttonAt (muteSwitchId), isMuted());
}

void ChannelStrip::updateCue()
{
    if (cueing != nullptr)
        showToggle (buttonAt (cueSwitchId), cueing->isCueing());
}

void ChannelStrip::updateSelector()
{
    if (selector != nullptr)
        showToggle (buttonAt (inputModeSelectorId), isOnLine());
}

void ChannelStrip::updateFader()
{
    if (fader != nullptr)
        showValue (sliderAt (volumeFaderId), fader->getGain());
}
} // namespace orva
