/*
 * Ties a client's lifetime and its redraw requests to the frame scheduler. Construction creates
 * the scheduler if needed and registers; the other methods use it only if it exists, so a client
 * may outlive it at shutdown. Between frames a request just sets the dirty flag, which the next
 * frame takes before calling refreshNow().
 */
#include "orva/ui/utility/orva_Refreshable.h"

#include "orva/ui/utility/orva_RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
Refreshable::Refreshable()
{
    if (auto* manager = RefreshManager::getInstance())
        manager->add (this);
}

Refreshable::~Refreshable()
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->remove (this);
}

void Refreshable::refresh()
{
    // Never creates the scheduler: this may run on the audio thread.
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->refresh (this);
    else
        dirty.store (true, std::memory_order_release);
}

void Refreshable::setAnimated (bool shouldBeAnimated)
{
    animated = shouldBeAnimated;
    // The scheduler sets the flag again only after redrawing an animated client, so this first
    // request starts the cycle.
    if (shouldBeAnimated)
        dirty.store (true, std::memory_order_release);
}

void Refreshable::setAutoRefresh (int milliseconds)
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->setAutoRefresh (this, milliseconds);
}

double Refreshable::getCurrentFrameTime() const
{
    auto* manager = RefreshManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getCurrentFrameTime() : 0.0;
}

double Refreshable::getLastFrameTime() const
{
    auto* manager = RefreshManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getLastFrameTime() : 0.0;
}

void Refreshable::refreshNow (double)
{
    // The client type is no component itself; the cast finds one when the derived object inherits
    // from both.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        if (component->isShowing())
            component->repaint();
}
} // namespace orva
