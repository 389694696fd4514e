#pragma once

#include "orva/ui/components/orva_Skin.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_PositionedRectangle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class OrvaButton;
class OrvaSlider;
class VuMeterDisplayBase;

/** The mixer panel's widget factory: every knob, fader, switch and meter of the panel is
    made here, with its class, name, tooltip, pictures and colours; the panel only
    places, wires and reads them. Each create operation returns a new widget the caller
    owns. The rectangle is in/out: a factory may write the place it wants the widget at.
    channel is 0 for channel A, another value for channel B (-1 for the master section's
    meter and knobs). */
class MixerSkin : public Skin
{
public:
    /** A knob (createKnob) or a switch (createKillSwitch) of a channel strip. */
    enum ChannelStripId : int
    {
        gainKnobId = 0,
        bassKnobId = 1,
        midKnobId = 2,
        trebleKnobId = 3,
        masterKnobId = 4,
        cueVolumeKnobId = 5,

        muteSwitchId = 0,
        killBassSwitchId = 1,
        killMidSwitchId = 2,
        killTrebleSwitchId = 3
    };

    static constexpr const char* crossFaderName = "crossFader";
    static constexpr const char* volumeFaderName = "volume";
    static constexpr const char* gainKnobName = "gain";
    static constexpr const char* bassKnobName = "bass";
    static constexpr const char* midKnobName = "mid";
    static constexpr const char* trebleKnobName = "treble";
    static constexpr const char* muteButtonName = "mute";
    static constexpr const char* killBassButtonName = "killBass";
    static constexpr const char* killMidButtonName = "killMid";
    static constexpr const char* killTrebleButtonName = "killTreble";
    static constexpr const char* inputModeSelectorName = "inputModeSelector";
    static constexpr const char* masterKnobName = "masterGain";
    static constexpr const char* cueVolumeName = "cueVolume";
    static constexpr const char* cueSwitchName = "cue";
    static constexpr const char* channelASuffix = "A";
    static constexpr const char* channelBSuffix = "B";

    static inline const juce::Colour& masterColour = ksOrange();
    static inline const juce::Colour& channelAColour = ksYellow();
    static inline const juce::Colour& channelBColour = ksRed();

    ~MixerSkin() override = default;

    virtual OrvaSlider* createCrossfader (PositionedRectangle& rectangle) const = 0;
    virtual OrvaSlider* createVolumeFader (PositionedRectangle& rectangle, int channel) const = 0;
    virtual OrvaButton* createKillSwitch (PositionedRectangle& rectangle, ChannelStripId id, int channel) const = 0;
    virtual OrvaSlider* createKnob (PositionedRectangle& rectangle, ChannelStripId id, int channel) const = 0;
    virtual VuMeterDisplayBase* createVuMeter (PositionedRectangle& rectangle, int channel) const = 0;
    virtual OrvaButton* createInputModeSelector (PositionedRectangle& rectangle, int channel) const = 0;
    virtual OrvaButton* createCueSwitch (PositionedRectangle& rectangle, int channel) const = 0;
    virtual void getPreferredSize (int& width, int& height) const = 0;
    virtual void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const = 0;

    static const char* suffixOf (int channel) noexcept { return channel == 0 ? channelASuffix : channelBSuffix; }
    static const juce::Colour& colourOf (int channel) noexcept { return channel == 0 ? channelAColour : channelBColour; }
};
} // namespace orva
