/*
 * Holds the collection's rows in an owning vector beside an id index, both changed under the same
 * lock hold. Deletions and clearing move references out of these structures into unique_ptrs first
 * and pass them to release() once the lock scope has ended. There the calling thread decides: the
 * message thread frees them at once after a table refresh, while another thread parks them in
 * `released` until handleAsyncUpdate() swaps them out.
 */
#include "orva/engine/media/orva_CollectionModel.h"

#include <unordered_set>

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/ui/media/orva_CollectionPopupMenu.h"
#include "orva/ui/media/orva_MediaTableComponent.h"

namespace orva
{
namespace
{
    // The function-local static is built on the first call, so it does not depend on the
    // initialisation order of other translation units.
    CreatedOnceInstance<CollectionModel>& access()
    {
        static CreatedOnceInstance<CollectionModel> instance;
        return instance;
    }
} // namespace

CollectionModel* CollectionModel::getInstance()
{
    return access().get ([] { return new CollectionModel(); });
}

CollectionModel::CollectionModel()
{
    // Room for 10000 entries up front avoids repeated reallocation and rehashing while a
    // collection loads; larger collections simply grow past it.
    container.reserve (10000);
    referencesById.reserve (10000);
}

CollectionModel::~CollectionModel()
{
    // The container holds raw owning pointers and needs this loop; references still parked in
    // `released` are freed by their unique_ptrs.
    for (auto* reference : container)
        delete reference;

    access().forget (this);
}

MediaReference* CollectionModel::getMediaReference (int id) const
{
    const juce::ScopedLock sl (getLock());
    const auto found = referencesById.find (id);
    return found != referencesById.end() ? found->second : nullptr;
}

int CollectionModel::getNumElements() const
{
    const juce::ScopedLock sl (getLock());
    return (int) container.size();
}

MediaReference* CollectionModel::unfilteredElement (int index) const
{
    const juce::ScopedLock sl (getLock());
    // With 3 elements, indexes 0 to 2 give a reference; -1 and 3 give null.
    return juce::isPositiveAndBelow (index, (int) container.size()) ? container[(size_t) index] : nullptr;
}

void CollectionModel::displayPopupMenu (const juce::SparseSet<int>& rows)
{
    CollectionPopupMenu menu (this, getMediaReferencesPtrs (rows));
}

void CollectionModel::removeMedias (Vector<int> ids)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeMedias (ids);

    if (auto* table = getTable())
        table->deselectAllRows();
}

//==============================================================================
void CollectionModel::mediaAdded (MediaProperties* properties)
{
    if (properties == nullptr)
        return;

    // Made outside the lock: it reads the medium's values under their own lock.
    auto reference = std::make_unique<MediaReference> (properties, false);
    const juce::ScopedLock sl (getLock());
    referencesById.emplace (reference->getID(), reference.get()); // keeps the first for an id
    // An id that is already indexed still gets its own row here, while lookups by id keep
    // returning the earlier reference.
    container.push_back (reference.release());
}

void CollectionModel::mediaDeleted (int id)
{
    Vector<int> one;
    one.add (id);
    mediasDeleted (one);
}

void CollectionModel::mediasDeleted (Vector<int> ids)
{
    std::vector<std::unique_ptr<MediaReference>> removed;

    {
        const juce::ScopedLock sl (getLock());

        // Filtered rows and container change within one lock hold, so a reader that takes the lock
        // cannot find them out of step.
        if (isFiltered())
            removeFromFilteredElements (ids);

        std::unordered_set<MediaReference*> victims;

        for (auto id : ids.getStorage())
        {
            const auto found = referencesById.find (id);

            if (found != referencesById.end())
            {
                victims.insert (found->second);
                // Erasing at once makes repeated ids harmless: for {7, 7} the second lookup finds
                // nothing, so no reference is collected twice.
                referencesById.erase (found);
            }
        }

        if (victims.empty())
            return;

        // One pass over the container, however many media go.
        auto keep = container.begin();

        // Compacts in place: with A B C D and B as victim, the survivors are written as A C D and
        // the leftover last slot is erased below. The write position never overtakes the read
        // position, so no unread pointer is overwritten.
        for (auto* reference : container)
        {
            if (victims.count (reference) != 0)
                removed.emplace_back (reference);
            else
                *keep++ = reference;
        }

        container.erase (keep, container.end());
    }

    release (std::move (removed));
}

void CollectionModel::sessionClosed()
{
    clearAllElements();
}

void CollectionModel::clear()
{
    std::vector<std::unique_ptr<MediaReference>> removed;

    {
        const juce::ScopedLock sl (getLock());
        removed.reserve (container.size());

        // Ownership must move before the container is cleared, since clearing a vector of raw
        // pointers deletes nothing.
        for (auto* reference : container)
            removed.emplace_back (reference);

        container.clear();
        referencesById.clear();
    }

    release (std::move (removed));
}

void CollectionModel::release (std::vector<std::unique_ptr<MediaReference>> references)
{
    if (references.empty())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The table's cell components (state display, rating stars) point into the
        // references: they are refreshed before the references go.
        if (auto* table = getTable())
            table->updateContent();
        // The by-value parameter is destroyed on leaving the function, so the references die after
        // the refresh above.
        return;
    }

    {
        const juce::ScopedLock sl (getLock());
        // Appends rather than replaces: several batches may arrive from workers before the message
        // thread gets to run.
        for (auto& r : references)
            released.push_back (std::move (r));
    }

    requestAsyncUpdate();
}

void CollectionModel::handleAsyncUpdate()
{
    std::vector<std::unique_ptr<MediaReference>> toDelete;

    {
        const juce::ScopedLock sl (getLock());
        // Swapping keeps the lock only for an exchange of pointers; workers can park new batches
        // while the destructors run.
        toDelete.swap (released);
    }

    toDelete.clear();
    OrvaTableModel::handleAsyncUpdate();
}
} // namespace orva
