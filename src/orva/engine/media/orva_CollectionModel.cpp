#include "orva/engine/media/orva_CollectionModel.h"

#include <unordered_set>

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
namespace
{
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
    container.reserve (10000);
    referencesById.reserve (10000);

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);
}

CollectionModel::~CollectionModel()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);

    access().forget (this);
}

MediaReference* CollectionModel::getMediaReference (int id) const
{
    const juce::ScopedLock sl (lock);
    const auto found = referencesById.find (id);
    return found != referencesById.end() ? found->second : nullptr;
}

int CollectionModel::getNumElements() const
{
    const juce::ScopedLock sl (lock);
    return (int) container.size();
}

MediaReference* CollectionModel::unfilteredElement (int index) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (index, (int) container.size()) ? container[(size_t) index].get() : nullptr;
}

void CollectionModel::mediaAdded (MediaProperties* properties)
{
    if (properties == nullptr)
        return;

    auto reference = std::make_unique<MediaReference> (properties, false);
    const juce::ScopedLock sl (lock);
    referencesById.emplace (reference->getID(), reference.get()); // keeps the first for an id
    container.push_back (std::move (reference));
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
        const juce::ScopedLock sl (lock);
        std::unordered_set<MediaReference*> victims;

        for (auto id : ids.getStorage())
        {
            const auto found = referencesById.find (id);

            if (found != referencesById.end())
            {
                victims.insert (found->second);
                referencesById.erase (found);
            }
        }

        if (victims.empty())
            return;

        // One pass over the container, however many media go.
        auto keep = container.begin();

        for (auto& r : container)
        {
            if (victims.count (r.get()) != 0)
                removed.push_back (std::move (r));
            else
                *keep++ = std::move (r);
        }

        container.erase (keep, container.end());
    }
}

void CollectionModel::sessionClosed() { clear(); }

void CollectionModel::clear()
{
    std::vector<std::unique_ptr<MediaReference>> removed;

    {
        const juce::ScopedLock sl (lock);
        removed.swap (container);
        container.reserve (10000);
        referencesById.clear();
    }
}
} // namespace orva
