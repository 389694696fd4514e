#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <juce_core/juce_core.h>

#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class MediaReference;

/** The collection's table model: it keeps one MediaReference per collection medium,
    in the order the collection announced them, and the playlists share those
    reference objects.

    It fills itself only from `mediaAdded`, so it must exist before the collection is
    filled. The collection's notifications arrive on whichever thread changed it (an
    import worker too) while the message thread reads the container, so the container
    and its id index are guarded by the model's own lock. Created on first use, never
    deleted.
*/
class CollectionModel : public OrvaMediaLibraryListener
{
public:
    static CollectionModel* getInstance();

    /** The first reference with that media id, or null. Constant time. */
    MediaReference* getMediaReference (int id) const;

    int getNumElements() const;
    /** The reference at a container position; null outside the container. */
    MediaReference* unfilteredElement (int index) const;

    const juce::String& getFriendlyName() const noexcept { return name; }

    //==============================================================================
    void mediaAdded (MediaProperties* properties) override;
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    void sessionClosed() override;

private:
    CollectionModel();
    ~CollectionModel() override;

    void clear();

    std::vector<std::unique_ptr<MediaReference>> container;
    std::unordered_map<int, MediaReference*> referencesById;
    mutable juce::CriticalSection lock;
    const juce::String name { "Collection" };

    JUCE_DECLARE_NON_COPYABLE (CollectionModel)
};
} // namespace orva
