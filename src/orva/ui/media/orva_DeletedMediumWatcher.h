#pragma once

#include <functional>

#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class MediaReference;

/** Tells a view that the collection deleted the medium it shows, or closed the session
    (which frees every medium). The view's reference
    may be freed before the collection's notification reaches the watcher (the table
    models hear it in their own order), so the id is taken while the medium is set and
    the reference is never read afterwards. Message thread. */
class DeletedMediumWatcher : private OrvaMediaLibraryListener
{
public:
    explicit DeletedMediumWatcher (std::function<void()> onDeleted);
    ~DeletedMediumWatcher() override;

    /** Watches this medium from now on (none: nothing). */
    void watch (const MediaReference* media);
    int getWatchedId() const noexcept { return watchedId; }

private:
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    void sessionClosed() override;

    int watchedId = 0;
    std::function<void()> onDeleted;

    JUCE_DECLARE_NON_COPYABLE (DeletedMediumWatcher)
};
} // namespace orva
