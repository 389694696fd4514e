#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "orva/utility/orva_Vector.h"

namespace orva
{
class MediaProperties;
class MediaReference;

/** What the collection tells the objects that show or hold its media. Calls arrive
    synchronously on the thread that made the change: the message thread, or an import
    or tag-reload worker behind a progress window. */
class OrvaMediaLibraryListener
{
public:
    virtual ~OrvaMediaLibraryListener() = default;

    virtual bool canMediaBeDeleted (const MediaReference&) { return true; }
    virtual void mediaAdded (MediaProperties*) {}
    virtual void mediaDeleted (int id) = 0;
    virtual void mediasDeleted (Vector<int> ids) = 0;
    virtual void playlistAdded (const juce::String& /*name*/, const juce::Colour& /*colour*/, int /*index*/) {}
    virtual void groupAdded (const juce::String& /*name*/, const juce::Colour& /*colour*/, int /*index*/) {}
    virtual void sessionClosed() {}
    virtual void mediaPlaylistChanged() {}
    virtual void labelChanged() {}
    virtual void mediaLibraryChanged() {}
    virtual void mediaPropertiesChanged (int /*id*/) {}
};
} // namespace orva
