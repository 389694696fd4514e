#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace orva
{
class MediaTableModel;

/** The groups a session may name. No code of the program makes a group model: the list
    stays empty, and a session's groups only reach the collection's listeners as
    `groupAdded`. Owned by the collection. */
class GroupsManager
{
public:
    GroupsManager() = default;

    int getNumberOfGroups() const noexcept { return groups.size(); }

    /** The group model at index, or null outside 0 .. count - 1. */
    MediaTableModel* getMediaGroup (int index) const noexcept { return groups[index]; }

    int getCurrentGroup() const noexcept { return currentGroup; }

    /** Tells the collection's listeners `groupAdded (name, colour, count)`; it makes no
        group. */
    void addKestruneSessionGroup (const juce::String& name, const juce::Colour& colour);

private:
    int currentGroup = 0;
    juce::Array<MediaTableModel*> groups;

    JUCE_DECLARE_NON_COPYABLE (GroupsManager)
};
} // namespace orva
