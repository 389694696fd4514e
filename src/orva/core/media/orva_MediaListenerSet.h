#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "orva/utility/orva_VectorSet.h"

namespace orva
{
/** The listener set of a media-library object: sorted by address, no duplicates, null
    ignored, called from the highest address to the lowest.

    Library notifications run on import and tag-reload workers while the message thread
    adds and removes listeners, so the set is guarded by its own mutex. The mutex is
    never held while a listener runs (a listener may add or remove listeners, or wait
    for the message thread). The walk steps by address, not by index: after a call the
    next listener is the highest one below the one just called, so a change of the set
    during a call, on any thread, never makes the walk call a listener twice or read
    past the end.

    `remove` returns only when no other thread is inside a call to that listener, so a
    listener may be deleted right after removing itself.
*/
template <typename Listener>
class MediaListenerSet
{
public:
    MediaListenerSet() { listeners.reserve (8); }

    ~MediaListenerSet() = default;

    void add (Listener* listener)
    {
        if (listener == nullptr)
            return;

        const std::lock_guard<std::mutex> guard (mutex);
        listeners.insertIfNotContained (listener);
    }

    void remove (Listener* listener)
    {
        if (listener == nullptr)
            return;

        std::unique_lock<std::mutex> guard (mutex);
        listeners.removeIfContained (listener);

        const auto me = std::this_thread::get_id();
        callEnded.wait (guard, [&]
        {
            return std::none_of (walks.begin(), walks.end(), [&] (const Walk* w)
                                 { return w->current == listener && w->thread != me; });
        });
    }

    bool contains (Listener* listener) const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return listeners.contains (listener);
    }

    int size() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return listeners.size();
    }

    /** Calls `call (listener)` on every listener, last (highest address) first. */
    template <typename Callback>
    void callLastToFirst (Callback&& call)
    {
        Walk walk;
        std::unique_lock<std::mutex> guard (mutex);
        walks.push_back (&walk);

        auto* next = listeners.empty() ? nullptr : listeners[listeners.size() - 1];

        while (next != nullptr)
        {
            walk.current = next;
            guard.unlock();

            call (*next);

            guard.lock();
            walk.current = nullptr;
            callEnded.notify_all();
            next = highestBelow (next);
        }

        walks.erase (std::find (walks.begin(), walks.end(), &walk));
    }

private:
    struct Walk
    {
        std::thread::id thread = std::this_thread::get_id();
        Listener* current = nullptr;
    };

    Listener* highestBelow (Listener* bound) const
    {
        auto& storage = listeners.getStorage();
        auto position = std::lower_bound (storage.begin(), storage.end(), bound);
        return position == storage.begin() ? nullptr : *(position - 1);
    }

    mutable std::mutex mutex;
    std::condition_variable callEnded;
    VectorSet<Listener*> listeners;
    std::vector<Walk*> walks;
};
} // namespace orva
