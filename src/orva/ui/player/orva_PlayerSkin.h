#pragma once

#include "orva/ui/components/orva_Skin.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class InfoDisplay;
class LocatorButton;
class OrvaButton;
class OrvaSlider;
class PitchDisplay;
class SeekLengthSlider;
class TempoEditor;
class TimeDisplay;

/** The deck panel's widget factory: every button, slider, display and selector of a
    deck panel is made here, with its class, name, tooltip, pictures and colours; the
    panel only places, wires and reads them. Each create operation returns a new widget
    the caller owns. The bool is the side: true for deck A (the left deck, yellow, the
    "l_" pictures), false for deck B (red, "r_"). */
class PlayerSkin : public Skin
{
public:
    static constexpr const char* playPauseButtonName = "PlayPause";
    static constexpr const char* cuePauseButtonName = "Cue/Pause";
    static constexpr const char* cuePlayButtonName = "Cue/Play";
    static constexpr const char* setHotCueButtonName = "Hot Cue";
    static constexpr const char* syncButtonName = "Sync";
    static constexpr const char* reverseButtonName = "Reverse";
    static constexpr const char* openButtonName = "Open";
    static constexpr const char* vinylButtonName = "VynilMode";
    static constexpr const char* pitchModeSelectorName = "PitchMode";
    static constexpr const char* pitchBendUpButtonName = "PitchBendUp";
    static constexpr const char* pitchBendDownButtonName = "PitchBendDown";
    static constexpr const char* pitchIncrementButtonName = "PitchIncrement";
    static constexpr const char* pitchDecrementButtonName = "PitchDecrement";
    static constexpr const char* pitchResetButtonName = "PitchReset";
    static constexpr const char* pitchSliderName = "PitchSlider";
    static constexpr const char* loopButtonName = "loopButton";
    static constexpr const char* loopInButtonName = "loopInButton";
    static constexpr const char* loopOutButtonName = "loopOutButton";
    static constexpr const char* jogWheelName = "JogWheel";
    static constexpr const char* infoDisplayName = "InfoDisplay";
    static constexpr const char* bpmDisplayName = "Bpm";
    static constexpr const char* peakDisplayName = "Peak";
    static constexpr const char* remainingTimeDisplayName = "RemainingTime";
    static constexpr const char* elapsedTimeDisplayName = "ElapsedTime";
    static constexpr const char* legatoModeButtonName = "LegatoMode";
    static constexpr const char* pitchDisplayName = "Pitch";
    static constexpr const char* pitchRangeSelectorName = "PitchRangeSelector";

    ~PlayerSkin() override = default;

    virtual OrvaButton* createPlayPauseButton (bool deckA) const = 0;
    virtual OrvaButton* createCuePauseButton (bool deckA) const = 0;
    virtual OrvaButton* createCuePlayButton (bool deckA) const = 0;
    virtual OrvaButton* createVinylModeButton (bool deckA) const = 0;
    virtual OrvaButton* createZoomInButton (bool deckA) const = 0;
    virtual OrvaButton* createZoomOutButton (bool deckA) const = 0;
    virtual OrvaButton* createZoomResetButton (bool deckA) const = 0;
    virtual OrvaButton* createScrollModeButton (bool deckA) const = 0;
    /** Three states: speed, tempo, hybrid. */
    virtual OrvaButton* createPitchModeSelector (bool deckA) const = 0;
    virtual OrvaButton* createPitchBendUpButton (bool deckA) const = 0;
    virtual OrvaButton* createPitchBendDownButton (bool deckA) const = 0;
    virtual OrvaButton* createPitchResetButton (bool deckA) const = 0;
    /** Range and value are the panel's. */
    virtual OrvaSlider* createPitchSlider (bool deckA) const = 0;
    virtual InfoDisplay* createInfoDisplay (bool deckA) const = 0;
    /** Made without a tapper: the panel attaches the deck's. */
    virtual TempoEditor* createBpmDisplay (bool deckA) const = 0;
    /** None here: null. */
    virtual juce::Component* createPeakDisplay() const = 0;
    virtual TimeDisplay* createRemainingTimeDisplay (bool deckA) const = 0;
    virtual TimeDisplay* createElapsedTimeDisplay (bool deckA) const = 0;
    virtual juce::TextButton* createLegatoButton() const = 0;
    virtual OrvaButton* createPitchIncrementButton (bool deckA) const = 0;
    virtual OrvaButton* createPitchDecrementButton (bool deckA) const = 0;
    virtual PitchDisplay* createPitchDisplay() const = 0;
    /** Three states: 0 another deck has the focus, 1 this one, 2 this one while the
        keyboard focus is elsewhere. */
    virtual OrvaButton* createFocusIndicator (bool deckA) const = 0;
    virtual OrvaButton* createSetHotCueButton (bool deckA) const = 0;
    virtual LocatorButton* createLocatorButton (int n, bool deckA) const = 0;
    /** Its component property "id" is n. */
    virtual OrvaButton* createDelocatorButton (int n, bool deckA) const = 0;
    virtual OrvaButton* createReverseButton (bool deckA) const = 0;
    virtual OrvaButton* createSyncButton (bool deckA) const = 0;
    virtual OrvaButton* createMatchButton (bool deckA) const = 0;
    /** Items "4%" (id 1) to "100%" (id 6). */
    virtual juce::ComboBox* createPitchRangeSelector (bool deckA) const = 0;
    virtual OrvaButton* createLoopButton (bool deckA) const = 0;
    virtual OrvaButton* createLoopInButton (bool deckA) const = 0;
    virtual OrvaButton* createLoopOutButton (bool deckA) const = 0;
    /** Range 0 to 8, step 1. */
    virtual SeekLengthSlider* createSmartSeekLengthSlider (bool deckA) const = 0;
    virtual OrvaButton* createSmartSeekBack (bool deckA) const = 0;
    virtual OrvaButton* createSmartSeekFor (bool deckA) const = 0;
    virtual OrvaButton* createAutoLoopDecrementButton (bool deckA) const = 0;
    /** label "1/8", "1/4", "1/2", "1", "2", "4", "8" or "16"; another label gives a
        button without pictures. */
    virtual OrvaButton* createAutoLoopBeatButton (const juce::String& label, bool deckA) const = 0;
    virtual OrvaButton* createAutoLoopIncrementButton (bool deckA) const = 0;
    virtual void getPreferredSize (int& width, int& height) const = 0;
    virtual void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const = 0;

    static const juce::Colour& colourOf (bool deckA) noexcept { return deckA ? ksYellow() : ksRed(); }
    static const char* prefixOf (bool deckA) noexcept { return deckA ? "l_" : "r_"; }
};
} // namespace orva
