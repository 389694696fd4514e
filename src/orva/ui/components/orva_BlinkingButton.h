#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/utility/orva_Blinker.h"

namespace orva
{
/** Blinks a framework button through its toggle state, telling no listener. */
class BlinkingButton : public BlinkingElement
{
public:
    explicit BlinkingButton (juce::Button* buttonToBlink = nullptr) : button (buttonToBlink) {}

    void setButton (juce::Button* buttonToBlink) noexcept { button = buttonToBlink; }
    void blinkCallback (bool lit) override;

private:
    juce::Button* button;
};

/** Blinks an image button between two of its states, telling no listener. */
class BlinkingOrvaButton : public BlinkingElement
{
public:
    BlinkingOrvaButton (OrvaButton* buttonToBlink, int darkState, int brightState)
        : button (buttonToBlink), unlitState (darkState), litState (brightState)
    {
    }

    void blinkCallback (bool lit) override;

private:
    OrvaButton* button;
    int unlitState;
    int litState;
};
} // namespace orva
