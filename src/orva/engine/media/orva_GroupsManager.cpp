/*
 * Forwards a session's group name and colour to the library, together with the current group
 * count, storing nothing.
 */
#include "orva/engine/media/orva_GroupsManager.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
void GroupsManager::addKestruneSessionGroup (const juce::String& name, const juce::Colour& colour)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerGroupAdded (name, colour, getNumberOfGroups());
}
} // namespace orva
