/*
 * Builds the playlist's owned references once, at construction, and serves rows from them under
 * the model's lock until clear() frees them.
 */
#include "orva/engine/media/orva_ITunesPlaylistModel.h"

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
ITunesPlaylistModel::ITunesPlaylistModel (const juce::String& playlistName, const Vector<int>& trackIds)
    : name (playlistName)
{
    const auto& ids = trackIds.getStorage();
    container.reserve (ids.size());

    for (auto id : ids)
    {
        auto reference = std::make_unique<ITunesMediaReference> (id);

        // A reference that does not exist stays in its unique_ptr and is deleted at the end of the
        // iteration.
        if (reference->exists())
            container.push_back (reference.release());
    }
}

ITunesPlaylistModel::~ITunesPlaylistModel()
{
    clear();
}

MediaReference* ITunesPlaylistModel::unfilteredElement (int index) const
{
    const juce::ScopedLock sl (getLock());
    return juce::isPositiveAndBelow (index, (int) container.size()) ? container[(size_t) index] : nullptr;
}

int ITunesPlaylistModel::getNumElements() const
{
    const juce::ScopedLock sl (getLock());
    return (int) container.size();
}

void ITunesPlaylistModel::clear()
{
    std::vector<MediaReference*> removed;

    {
        const juce::ScopedLock sl (getLock());
        // Readers see an empty list before the first delete, and the destructors run without the
        // lock.
        removed.swap (container);
    }

    for (auto* reference : removed)
        delete reference;
}
} // namespace orva
