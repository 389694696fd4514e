#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <span>
#include <vector>

namespace orva
{
class ChannelFaderWithVuMeterAudioProcessor;
class ChannelSelectorAudioProcessor;
class CueingAudioProcessor;
class EQAudioProcessor;
class GainStageAudioProcessor;
class MutingAudioProcessor;

/** One mixer channel's widgets bound to its six processors. A widget's move goes straight
    into its processor; every change message of a processor is copied back into the
    widgets without notification, and the processors broadcast only real changes, so no
    copy ever comes back as a call into the engine. Not a component: the mixer panel
    makes and places the widgets and hands them over; the strip owns neither the widgets
    nor the processors. Message thread only. */
class ChannelStrip : public juce::Button::Listener, public juce::Slider::Listener, public juce::ChangeListener
{
public:
    enum ElementId
    {
        inputModeSelectorId = 0, // on: the line input
        cueSwitchId = 1,
        bassKillId = 2,
        bassKnobId = 3,
        trimKnobId = 4,
        midKillId = 5,
        midKnobId = 6,
        muteSwitchId = 7,
        trebleKillId = 8,
        trebleKnobId = 9,
        volumeFaderId = 10,
        numElements = 11
    };

    /** Selects the deck input at once (the selector broadcasts it) and listens to the six
        processors. */
    ChannelStrip (ChannelSelectorAudioProcessor* selector, CueingAudioProcessor* cueing, GainStageAudioProcessor* trim,
                  EQAudioProcessor* eq, MutingAudioProcessor* muting, ChannelFaderWithVuMeterAudioProcessor* fader,
                  std::span<const int> deckMap, std::span<const int> lineMap, const juce::String& name);
    ~ChannelStrip() override;

    /** Stores the widget at the id and listens to it; one stored there before is let go;
        null clears the place. */
    void addElement (juce::Button* button, ElementId id);
    void addElement (juce::Slider* slider, ElementId id);
    void removeElement (ElementId id);
    /** A component that is no element is ignored. */
    void removeElement (juce::Component* component);
    void removeAllElements();
    juce::Component* getElement (ElementId id) const noexcept { return elements[(size_t) id]; }

    /** Selects the line input (or the deck's), tells the recorder, and lets the selector
        broadcast it, as a click on the input mode selector does. */
    void setInputMode (bool line);
    void toggleInputMode() { setInputMode (! isOnLine()); }

    /** Copies every processor's state into the widgets present. */
    void updateAll();

    const juce::String& getName() const noexcept { return name; }

    // Widget values and engine values.
    static float bassGainToKnob (float gain) noexcept;
    static float trimGainToKnob (float gain) noexcept { return 0.5f * gain; }

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    static bool isButtonId (ElementId id) noexcept;
    juce::Button* buttonAt (ElementId id) const noexcept;
    juce::Slider* sliderAt (ElementId id) const noexcept;
    ElementId idOf (const juce::Component* component) const noexcept;
    bool isMuted() const noexcept;
    bool isOnLine() const;

    void updateTrim();
    void updateEq();
    void updateMute();
    void updateCue();
    void updateSelector();
    void updateFader();

    juce::String name;
    std::array<juce::Component*, numElements> elements {};
    ChannelSelectorAudioProcessor* selector;
    CueingAudioProcessor* cueing;
    GainStageAudioProcessor* trim;
    EQAudioProcessor* eq;
    MutingAudioProcessor* muting;
    ChannelFaderWithVuMeterAudioProcessor* fader;
    std::vector<int> deckMap;
    std::vector<int> lineMap;

    JUCE_DECLARE_NON_COPYABLE (ChannelStrip)
};
} // namespace orva
