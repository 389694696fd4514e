/*
 * Turns three library notices, one medium deleted, several deleted and session closed, into a
 * single callback. Each ends in mediaDeleted, which compares ids and fires at most once per watch
 * call.
 */
#include "orva/ui/media/orva_DeletedMediumWatcher.h"

#include <algorithm>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
DeletedMediumWatcher::DeletedMediumWatcher (std::function<void()> deleted) : onDeleted (std::move (deleted))
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);
}

DeletedMediumWatcher::~DeletedMediumWatcher()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);
}

void DeletedMediumWatcher::watch (const MediaReference* media)
{
    watchedId = media != nullptr ? media->getID() : 0;
}

void DeletedMediumWatcher::mediaDeleted (int id)
{
    if (watchedId == 0 || id != watchedId)
        return;

    // Cleared before the callback, so a new watch set from inside it is kept.
    watchedId = 0;
    if (onDeleted != nullptr)
        onDeleted();
}

void DeletedMediumWatcher::mediasDeleted (Vector<int> ids)
{
    const auto& deleted = ids.getStorage();
    if (watchedId != 0 && std::find (deleted.begin(), deleted.end(), watchedId) != deleted.end())
        mediaDeleted (watchedId);
}

void DeletedMediumWatcher::sessionClosed()
{
    // Passing the watched id makes the comparison succeed; 0 returns at once.
    mediaDeleted (watchedId);
}
} // namespace orva
