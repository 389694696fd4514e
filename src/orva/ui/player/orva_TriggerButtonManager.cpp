/*
 * Keeps a pressed flag for each registered button and turns JUCE's state notices into press and
 * release calls. Those notices also come when the mouse merely moves over a button, so a release
 * is reported only if a press was seen before.
 */
#include "orva/ui/player/orva_TriggerButtonManager.h"

namespace orva
{
void TriggerButtonManager::addTriggerButton (juce::Button* button)
{
    triggerButtons.add ({ button, false });
    button->addListener (this);
    button->setTriggeredOnMouseDown (true);
}

void TriggerButtonManager::removeTriggerButton (juce::Button* button)
{
    for (int i = 0; i < triggerButtons.size(); ++i)
        if (triggerButtons.getReference (i).button == button)
        {
            button->removeListener (this);
            triggerButtons.remove (i);
            // Removal shifts the later entries, so the walk ends at the first match.
            return;
        }
}

void TriggerButtonManager::buttonStateChanged (juce::Button* button)
{
    for (auto& entry : triggerButtons)
    {
        if (entry.button != button)
            continue;
        if (button->isDown())
        {
            // Set before the listeners are called, since they may change the button list and leave
            // this reference invalid.
            entry.down = true;
            sendTriggeredDown (button);
        }
        else if (entry.down)
        {
            entry.down = false;
            sendTriggeredUp (button);
        }
        // Nothing in the list is touched after the calls, for the same reason.
        return;
    }
}

void TriggerButtonManager::sendTriggeredDown (juce::Button* button)
{
    // The size read again at each step: a listener may go during the walk.
    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->triggeredDown (button);
}

void TriggerButtonManager::sendTriggeredUp (juce::Button* button)
{
    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->triggeredUp (button);
}
} // namespace orva
