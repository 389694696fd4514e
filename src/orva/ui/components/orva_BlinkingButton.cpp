/*
 * Passes each blink phase to a button as a visible state; a null button is skipped.
 */
#include "orva/ui/components/orva_BlinkingButton.h"

namespace orva
{
void BlinkingButton::blinkCallback (bool lit)
{
    if (button != nullptr)
        button->setToggleState (lit, juce::dontSendNotification);
}

void BlinkingOrvaButton::blinkCallback (bool lit)
{
    if (button != nullptr)
        button->setState (static_cast<unsigned> (lit ? litState : unlitState), false);
}
} // namespace orva
