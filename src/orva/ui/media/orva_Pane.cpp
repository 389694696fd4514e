/*
 * Keeps a pane's state, runs its stateChanged() hook and then its listeners on a real change, and
 * repaints a component when its active mark is switched.
 */
#include "orva/ui/media/orva_Pane.h"

namespace orva
{
int numPanes = 1;

// The counter is read before it is raised: the first pane takes 1 and leaves 2.
Pane::Pane() : number (numPanes++)
{
}

Pane::~Pane() = default;

void Pane::setState (State newState)
{
    if (newState == state)
        return;

    state = newState;
    stateChanged();
    // A listener may leave the set while it is told (a pane's own wrapper going).
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->paneStateChanged (this, state);
}

void Pane::addPaneListener (PaneListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void Pane::removePaneListener (PaneListener* listener)
{
    listeners.removeValue (listener);
}

// The cast finds a component only if the whole object also derives from juce::Component; otherwise
// nothing happens.
void Activable::activated()
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}

void Activable::deactivated()
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}
} // namespace orva
