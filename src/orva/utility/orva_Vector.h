#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace orva
{
/** A dynamic array guarded by a lock of the given type, whose element access
    tolerates any index: outside 0 <= index < size it gives a default element
    (null for pointers, 0 for numbers), so callers can ask for "the item at i"
    without checking first. The lock is taken around every operation;
    juce::DummyCriticalSection makes it free.
*/
template <typename Element, typename Lock = juce::DummyCriticalSection>
class Vector
{
public:
    using Storage = std::vector<Element>;
    using ScopedLock = typename Lock::ScopedLockType;

    Vector() = default;

    /** Copies the elements; each copy has its own lock. */
    Vector (const Vector& other) : elements (other.copyElements()) {}

    Vector& operator= (const Vector& other)
    {
        if (this != &other)
        {
            auto copied = other.copyElements();
            const ScopedLock sl (lock);
            elements.swap (copied);
        }
        return *this;
    }

    /** Removes every element and frees the storage. */
    void clear()
    {
        const ScopedLock sl (lock);
        Storage().swap (elements);
    }

    /** The element at index, or a default element when index is out of range. */
    Element operator[] (int index) const
    {
        const ScopedLock sl (lock);
        if (index < 0 || index >= static_cast<int> (elements.size()))
            return Element {};
        return elements[static_cast<size_t> (index)];
    }

    int size() const
    {
        const ScopedLock sl (lock);
        return static_cast<int> (elements.size());
    }

    bool isEmpty() const { return size() == 0; }

    void add (const Element& x)
    {
        const ScopedLock sl (lock);
        elements.push_back (x);
    }

    const Lock& getLock() const noexcept { return lock; }

    /** The underlying array, for callers that hold the lock themselves. */
    const Storage& getStorage() const noexcept { return elements; }
    Storage& getStorage() noexcept { return elements; }

private:
    Storage copyElements() const
    {
        const ScopedLock sl (lock);
        return elements;
    }

    Lock lock;
    Storage elements;
};

/** Linear search of a plain dynamic array for an element equal to x. */
template <typename Element, typename Allocator>
bool contains (const std::vector<Element, Allocator>& array, const std::type_identity_t<Element>& x)
{
    return std::find (array.begin(), array.end(), x) != array.end();
}

/** Erases the first element equal to x; true when there was one. */
template <typename Element, typename Allocator>
bool removeIfContained (std::vector<Element, Allocator>& array, const std::type_identity_t<Element>& x)
{
    auto position = std::find (array.begin(), array.end(), x);
    if (position == array.end())
        return false;
    array.erase (position);
    return true;
}
} // namespace orva
