/*
 * Declares a skin that hands out the panel's controls one by one through overridden factory
 * functions and states the panel's size and its limits, holding no data of its own.
 */
#pragma once

#include "orva/ui/media/orva_AutoPlaylistSkin.h"

namespace orva
{
/** The built-in pictures and names of the automatic-playlist panel. */
class DefaultAutoPlaylistSkin : public AutoPlaylistSkin
{
public:
    // Null means this skin has no background component, so the caller must accept that.
    juce::Component* createBackgroundComponent() override { return nullptr; }
    juce::Button* createOnOffButton() override;
    juce::Button* createPreviousButton() override;
    juce::Button* createPlayPauseButton() override;
    juce::Button* createNextButton() override;
    juce::Button* createRepeatButton() override;
    juce::Button* createShuffleButton() override;
    juce::Label* createMixTimeLabel() override;
    juce::Slider* createMixTimeSlider() override;
    // Both arguments are outputs; their values on entry are not read.
    void getPreferredSize (int& width, int& height) override;
    void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) override;
};
} // namespace orva
