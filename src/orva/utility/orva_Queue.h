#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace orva
{
/** A first-in first-out queue guarded by a lock of the given type, for events raised on
    one thread and handled on another.

    Stored as a ring over a vector that grows only when it is full, so a queue whose
    length is bounded (the deck's notifications, one per kind) stops allocating once it
    has held that many elements. Every operation takes the lock for its own duration only.
*/
template <typename Element, typename Lock>
class Queue
{
public:
    using ScopedLock = typename Lock::ScopedLockType;

    explicit Queue (size_t initialCapacity = 0) { storage.resize (initialCapacity); }

    /** Appends at the back. */
    void push (const Element& element)
    {
        const ScopedLock sl (lock);
        append (element);
    }

    /** Overwrites the first queued element (from the front) for which the predicate holds,
        which keeps its place, or appends when none does. The lock is held for the whole
        search and write. */
    template <typename Predicate>
    void pushOrReplace (const Element& element, Predicate&& isSame)
    {
        const ScopedLock sl (lock);

        for (size_t i = 0; i < count; ++i)
        {
            auto& queued = storage[(head + i) % storage.size()];

            if (isSame (queued, element))
            {
                queued = element;
                return;
            }
        }

        append (element);
    }

    /** Copies the front element out and removes it; false when the queue is empty. */
    bool pop (Element& destination)
    {
        const ScopedLock sl (lock);

        if (count == 0)
            return false;

        destination = std::move (storage[head]);
        storage[head] = Element();
        head = (head + 1) % storage.size();
        --count;
        return true;
    }

    void clear()
    {
        const ScopedLock sl (lock);

        while (count > 0)
        {
            storage[head] = Element();
            head = (head + 1) % storage.size();
            --count;
        }

        head = 0;
    }

    size_t size() const
    {
        const ScopedLock sl (lock);
        return count;
    }

    bool isEmpty() const { return size() == 0; }

    /** The elements the storage holds room for; it grows only when a push finds it full. */
    size_t getCapacity() const
    {
        const ScopedLock sl (lock);
        return storage.size();
    }

private:
    // Under the lock.
    void append (const Element& element)
    {
        if (count == storage.size())
            grow();

        storage[(head + count) % storage.size()] = element;
        ++count;
    }

    void grow()
    {
        std::vector<Element> larger (storage.empty() ? 8 : storage.size() * 2);

        for (size_t i = 0; i < count; ++i)
            larger[i] = std::move (storage[(head + i) % storage.size()]);

        storage.swap (larger);
        head = 0;
    }

    Lock lock;
    std::vector<Element> storage;
    size_t head = 0;
    size_t count = 0;
};
} // namespace orva
