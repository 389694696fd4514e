#pragma once

#include <atomic>
#include <juce_core/juce_core.h>

namespace orva
{
/** The access point of a media-library singleton.

    The object is created on the first `get()` and never again: after it was deleted at
    shutdown `get()` answers null, and a call made from inside the object's own
    constructor also answers null (the created-once mark is set before construction).
    The first look takes no lock; it only ever sees null or the finished object.
*/
template <typename Type>
class CreatedOnceInstance
{
public:
    template <typename Factory>
    Type* get (Factory&& create)
    {
        if (auto* existing = instance.load (std::memory_order_acquire))
            return existing;

        const juce::ScopedLock sl (lock);

        if (instance.load (std::memory_order_relaxed) == nullptr && ! createdOnce)
        {
            createdOnce = true;
            instance.store (create(), std::memory_order_release);
        }

        return instance.load (std::memory_order_acquire);
    }

    Type* get() { return get ([] { return new Type(); }); }

    /** Answers the object without ever creating it. */
    Type* peek() const noexcept { return instance.load (std::memory_order_acquire); }

    /** Forgets the object when it is this one; called from its destructor. */
    void forget (Type* object) noexcept
    {
        const juce::ScopedLock sl (lock);
        auto* expected = object;
        instance.compare_exchange_strong (expected, nullptr);
    }

    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    std::atomic<Type*> instance { nullptr };
    juce::CriticalSection lock;
    bool createdOnce = false;
};
} // namespace orva
