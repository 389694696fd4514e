#pragma once

#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/mixer/orva_ChannelStrip.h"

#include <array>
#include <memory>

namespace orva
{
class Box;
class CrossfaderCurvesComponent;
class DJMixerAudioProcessor;
class MixerSkin;
class OrvaButton;
class OrvaSlider;
class RecorderComponent;
class VuMeterDisplayBase;

/** The mixer panel between the decks: the user interface of the DJ mixer and the command
    target of its device channel ("Mixer"). Two channel strips bind their widgets to the
    mixer's channels; the panel itself drives the crossfader through its curve law and
    its hold-to-jump ends, the master and cue volumes, and attaches the three VU
    displays. Widgets come from a skin and sit in the slots of two layouts (full, and
    compact below 280 pixels), themselves under the centre zone with the recorder
    panel. Engine changes are copied into widgets without notification, so none comes
    back. Message thread only. */
class MixerComponent : public DeviceComponent, public juce::Slider::Listener, public juce::ChangeListener
{
public:
    using ChannelPair = std::array<int, 2>;

    // The deck and line inputs of each channel in the mixer's 10-channel buffer.
    static constexpr ChannelPair playerA { 2, 3 };
    static constexpr ChannelPair lineA { 4, 5 };
    static constexpr ChannelPair playerB { 6, 7 };
    static constexpr ChannelPair lineB { 8, 9 };

    static constexpr double sliderIncrement = 0.001;
    /** Each side keeps full gain over its own half and falls linearly over the other. */
    static constexpr double defaultCurveOffset = -0.5;
    static constexpr int mixerZoneThreshold = 280;
    static constexpr int centreZoneThreshold = 335;
    static constexpr int lastParameterId = 41;

    /** The skin is used during construction only; the mixer is not owned (null drives
        nothing). */
    MixerComponent (DJMixerAudioProcessor* mixer, unsigned char deviceId, const MixerSkin& skin);
    /** Detaches the displays from the engine (under the device lock) before they go. */
    ~MixerComponent() override;

    /** 0 full A, 0.5 centre, 1 full B. */
    double getCrossfaderValue() const;
    /** Applies position x through the law; during a hold only remembers it. With
        moveSlider the crossfader shows x without a notification. */
    void setCrossfaderGainsFromSliderValue (double x, bool moveSlider);
    /** Start and end a hold of the left (true) or right end. */
    void setTemporaryCrossfading (bool left);
    void stopTemporaryCrossfading (bool left);

    /** The gain of side 1 (A) or 2 (B) at position x; 0 for another side. */
    float getCurveValue (float x, int side) const;
    double getCurveOffset (int side) const;
    void setCurveOffset (double offset, int side);

    /** One side curve: v is the side's share of the position (1 - x for A, x for B). A
        negative offset holds full gain over the last part of the travel, a positive one
        holds silence over the first part, 0 is linear; the law never divides by 0. */
    static float curveGain (float v, double offset) noexcept;

    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** A curve editor's hooks; nothing in the program calls them. */
    virtual void crossfaderCallback (double x, float gainA, float gainB);
    virtual void curveSliderCallback (double value, double offset, int side);
    void sliderValueChanged (juce::Slider* slider) override;
    /** The one road by which crossfader gains reach the engine. */
    virtual void updateCrossfaderValueInAudio (float gainA, float gainB);

    // What the panel holds (null where a layout refused a widget).
    juce::Slider* getCrossfader() const noexcept;
    juce::Slider* getMasterVolumeKnob() const noexcept;
    juce::Slider* getCueVolumeKnob() const noexcept;
    /** Strip 0 (A) or 1 (B). */
    ChannelStrip& getStrip (int index) noexcept { return index == 0 ? stripA : stripB; }
    /** -1 master, 1 channel A, 2 channel B. */
    VuMeterDisplayBase* getDisplay (int meter) const noexcept;
    RecorderComponent* getRecorderComponent() const noexcept { return recorderPanel; }
    Box* getMixerZone() const noexcept { return mixerZone; }
    Box* getCentreZone() const noexcept { return centreZone.get(); }
    bool isLeftHeld() const noexcept { return leftHeld; }
    bool isRightHeld() const noexcept { return rightHeld; }
    double getRequestedPosition() const noexcept { return requestedPosition; }
    double getCurrentPosition() const noexcept { return currentPosition; }

    /** The 59 command words the panel registers, in order. */
    static juce::Array<juce::CommandID> getMixerCommands (unsigned char deviceId);

protected:
    bool internalPerform (const InvocationInfo& info) override;
    void internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

private:
    struct Widgets;

    void jumpTo (double position);
    void applyGains (double position);
    bool performChannelCommand (int id, unsigned char action, float v, bool byAction0);

    DJMixerAudioProcessor* mixer;
    std::unique_ptr<Widgets> widgets;
    double currentPosition = 0.0;
    double requestedPosition = 0.0;
    ChannelStrip stripA;
    ChannelStrip stripB;
    CrossfaderCurvesComponent* curvesComponent = nullptr;
    std::unique_ptr<double> offsetA, offsetB;
    std::unique_ptr<Box> centreZone;
    Box* mixerZone = nullptr; // in the centre zone's slot
    RecorderComponent* recorderPanel = nullptr; // in the centre zone's slot
    bool leftHeld = false;
    bool rightHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerComponent)
};
} // namespace orva
