/*
 * Separates the look of the automatic-playlist panel from its behaviour: a skin supplies the
 * widgets, and AutoPlaylistComponent arranges them and gives them their function.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_Skin.h"

namespace orva
{
/** Makes the widgets of the automatic-playlist panel; each one is owned by the caller. */
class AutoPlaylistSkin : public Skin
{
public:
    ~AutoPlaylistSkin() override = default;

    virtual juce::Component* createBackgroundComponent() = 0;
    // AutoPlaylistComponent uses the buttons, the label and the slider without a null check, so an
    // implementation must return a new widget from each of these calls.
    virtual juce::Button* createOnOffButton() = 0;
    virtual juce::Button* createPreviousButton() = 0;
    virtual juce::Button* createPlayPauseButton() = 0;
    virtual juce::Button* createNextButton() = 0;
    virtual juce::Button* createRepeatButton() = 0;
    virtual juce::Button* createShuffleButton() = 0;
    virtual juce::Label* createMixTimeLabel() = 0;
    virtual juce::Slider* createMixTimeSlider() = 0;
    // Both arguments are references through which the implementation returns the size.
    virtual void getPreferredSize (int& width, int& height) = 0;
    virtual void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) = 0;
};
} // namespace orva
