#pragma once

#include "orva/ui/player/orva_PlayerSkin.h"

namespace orva
{
/** The built-in deck widgets: the embedded pictures ("l_" for deck A, "r_" for deck B),
    stored in the ImageRegistry, tooltips written in the deck's colour, and a private
    look and feel for the pitch slider, the seek-length slider and the pitch-range
    selector, which the framework deletes at shutdown. Holds no state: one instance
    serves both decks. */
class DefaultPlayerSkin : public PlayerSkin
{
public:
    OrvaButton* createPlayPauseButton (bool deckA) const override;
    OrvaButton* createCuePauseButton (bool deckA) const override;
    OrvaButton* createCuePlayButton (bool deckA) const override;
    OrvaButton* createVinylModeButton (bool deckA) const override;
    OrvaButton* createZoomInButton (bool deckA) const override;
    OrvaButton* createZoomOutButton (bool deckA) const override;
    OrvaButton* createZoomResetButton (bool deckA) const override;
    OrvaButton* createScrollModeButton (bool deckA) const override;
    OrvaButton* createPitchModeSelector (bool deckA) const override;
    OrvaButton* createPitchBendUpButton (bool deckA) const override;
    OrvaButton* createPitchBendDownButton (bool deckA) const override;
    OrvaButton* createPitchResetButton (bool deckA) const override;
    OrvaSlider* createPitchSlider (bool deckA) const override;
    InfoDisplay* createInfoDisplay (bool deckA) const override;
    TempoEditor* createBpmDisplay (bool deckA) const override;
    juce::Component* createPeakDisplay() const override;
    TimeDisplay* createRemainingTimeDisplay (bool deckA) const override;
    TimeDisplay* createElapsedTimeDisplay (bool deckA) const override;
    juce::TextButton* createLegatoButton() const override;
    OrvaButton* createPitchIncrementButton (bool deckA) const override;
    OrvaButton* createPitchDecrementButton (bool deckA) const override;
    PitchDisplay* createPitchDisplay() const override;
    OrvaButton* createFocusIndicator (bool deckA) const override;
    OrvaButton* createSetHotCueButton (bool deckA) const override;
    LocatorButton* createLocatorButton (int n, bool deckA) const override;
    OrvaButton* createDelocatorButton (int n, bool deckA) const override;
    OrvaButton* createReverseButton (bool deckA) const override;
    OrvaButton* createSyncButton (bool deckA) const override;
    OrvaButton* createMatchButton (bool deckA) const override;
    juce::ComboBox* createPitchRangeSelector (bool deckA) const override;
    OrvaButton* createLoopButton (bool deckA) const override;
    OrvaButton* createLoopInButton (bool deckA) const override;
    OrvaButton* createLoopOutButton (bool deckA) const override;
    SeekLengthSlider* createSmartSeekLengthSlider (bool deckA) const override;
    OrvaButton* createSmartSeekBack (bool deckA) const override;
    OrvaButton* createSmartSeekFor (bool deckA) const override;
    OrvaButton* createAutoLoopDecrementButton (bool deckA) const override;
    OrvaButton* createAutoLoopBeatButton (const juce::String& label, bool deckA) const override;
    OrvaButton* createAutoLoopIncrementButton (bool deckA) const override;
    /** 468 x 250. */
    void getPreferredSize (int& width, int& height) const override;
    /** Fixes the size at 468 x 250. */
    void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const override;

    /** The embedded picture "<name>_png" in the image registry: its code, 0 when there is
        none. Decoded once per process, so panels made again add no pictures. */
    static juce::int64 getResourceImageCode (const juce::String& name);
    /** The label of auto-loop beat button stems: "loopsize_00_125" for "1/8" and so on;
        empty for a label without pictures. */
    static juce::String getBeatButtonStem (const juce::String& label);
};
} // namespace orva
