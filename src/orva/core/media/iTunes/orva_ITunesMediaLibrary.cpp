/*
 * Holds the imported iTunes tracks twice: an owning vector in insertion order and a hash map from
 * id to the same objects. Look-ups take the read lock; changes go through MessageThreadCall::run
 * to appendHeld or clearHeld, which hold the write lock for the container work alone and call the
 * listeners outside it. A false answer from that call travels back up, so an importing worker
 * knows it has to stop.
 */
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"

#include "orva/core/media/iTunes/orva_ITunesMediaPropertiesManager.h"
#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/utility/orva_MessageThreadCall.h"

namespace orva
{
namespace
{
    CreatedOnceInstance<ITunesMediaLibrary>& access()
    {
        static CreatedOnceInstance<ITunesMediaLibrary> instance;
        return instance;
    }
} // namespace

ITunesMediaLibrary* ITunesMediaLibrary::getInstance()
{
    return access().get ([] { return new ITunesMediaLibrary(); });
}

ITunesMediaLibrary::ITunesMediaLibrary()
{
    // Reserving spares repeated reallocation and rehashing while batches arrive; a larger library
    // still grows as usual.
    media.reserve (10000);
    mediaById.reserve (10000);
}

ITunesMediaLibrary::~ITunesMediaLibrary()
{
    // clear() comes before forget(), so listeners told of the clearing can still reach the library
    // through getInstance().
    clear();
    access().forget (this);
    ITunesMediaPropertiesManager::deleteInstance();
}

//==============================================================================
MediaPropertiesManager* ITunesMediaLibrary::mediaPropertiesManager() const
{
    return ITunesMediaPropertiesManager::getInstance();
}

MediaProperties* ITunesMediaLibrary::getMediaProperties (int id) const
{
    const juce::ScopedReadLock sl (lock);
    // The lock covers the look-up, not the object: the pointer answered is good until the tracks
    // are cleared.
    const auto found = mediaById.find (id);
    return found != mediaById.end() ? found->second : nullptr;
}

int ITunesMediaLibrary::getMediaCount() const
{
    const juce::ScopedReadLock sl (lock);
    return (int) media.size();
}

bool ITunesMediaLibrary::mediaExists (int id) const
{
    const juce::ScopedReadLock sl (lock);
    return mediaById.find (id) != mediaById.end();
}

//==============================================================================
int ITunesMediaLibrary::insertMediaFromAudioFile (const juce::String& path, juce::StringPairArray& values, bool)
{
    if (! isAnAcceptableAudioFile (path))
        return 0;

    const auto id = values.getValue (PropertyNames::trackID, "0").getIntValue();
    Batch one;
    one.push_back (std::make_unique<MediaProperties> (id, values, true));
    return insertMedias (one) ? id : 0;
}

bool ITunesMediaLibrary::insertMedias (Batch& batch)
{
    if (batch.empty())
        return true;

    return MessageThreadCall::run ([&] { appendHeld (batch); });
}

void ITunesMediaLibrary::appendHeld (Batch& batch)
{
    // Ownership moves into `media` below, so plain pointers are kept for the listener calls made
    // after the lock is released.
    std::vector<MediaProperties*> added;
    added.reserve (batch.size());

    {
        const juce::ScopedWriteLock sl (lock);

        for (auto& p : batch)
        {
            added.push_back (p.get());
            // Has to run before the move, which leaves p null. Two tracks with id 7 both go into
            // `media` and are counted, but a look-up of 7 answers the first.
            mediaById.emplace (p->getUid(), p.get()); // keeps the first for an id
            media.push_back (std::move (p));
        }
    }

    batch.clear();

    for (auto* p : added)
        listeners.callLastToFirst ([p] (ITunesMediaLibraryListener& l) { l.mediaAdded (p); });
}

void ITunesMediaLibrary::updateContent()
{
    MessageThreadCall::run ([this]
    {
        listeners.callLastToFirst ([] (ITunesMediaLibraryListener& l) { l.iTunesMediaLibraryChanged(); });
    });
}

void ITunesMediaLibrary::clear() { clearMedias(); }

bool ITunesMediaLibrary::clearMedias()
{
    return MessageThreadCall::run ([this] { clearHeld(); });
}

void ITunesMediaLibrary::clearHeld()
{
    // The models let go of their references first: they point into these sets.
    listeners.callLastToFirst ([] (ITunesMediaLibraryListener& l) { l.iTunesMediaLibraryCleared(); });

    // Declared outside the locked block, so the tracks are deleted after the write lock is
    // released.
    std::vector<std::unique_ptr<MediaProperties>> removed;

    {
        const juce::ScopedWriteLock sl (lock);
        removed.swap (media);
        media.reserve (10000);
        mediaById.clear();
    }
}
} // namespace orva
