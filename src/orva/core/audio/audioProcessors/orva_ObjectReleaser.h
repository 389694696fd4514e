#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace orva
{
/** Deletes on the message thread what the audio thread has taken out of use.

    The audio thread hands objects over with queue(); every five seconds the timer takes
    them out, in the order they were queued, and deletes them. The audio thread thus
    never pays for a deletion (a media source's stops reader threads and frees large
    buffers).

    The queue is a fixed ring of single-producer, single-consumer slots: the audio thread
    only appends, the message thread only removes, and neither allocates, locks or waits.
    When the ring is full queue() refuses the object, and the owner keeps it in use
    until a later block; nothing is ever lost.
*/
template <class ObjectType>
class ObjectReleaser : private juce::Timer
{
public:
    static constexpr int releaseIntervalMs = 5000;
    static constexpr size_t capacity = 32;

    ObjectReleaser() { startTimer (releaseIntervalMs); }

    /** Message thread, after the audio callback has been detached: deletes every object
        still queued, front first. */
    ~ObjectReleaser() override
    {
        stopTimer();
        releaseAll();
    }

    /** Audio thread (the only producer). Appends the object, which the releaser owns from
        now on; false when the ring is full, and the caller keeps it. A null object is
        accepted and skipped later. */
    bool queue (ObjectType* object) noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_relaxed);
        const auto next = (tail + 1) % slotCount;

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        slots[tail] = object;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Message thread: takes an object the audio thread never saw, deleted with the next
        release after the ones queued so far. */
    void releaseLater (ObjectType* object)
    {
        if (object != nullptr)
            deferred.push_back (object);
    }

    /** Objects handed over by releaseLater and not yet deleted. Message thread. */
    int getNumDeferred() const noexcept { return static_cast<int> (deferred.size()); }

    /** Objects queued and not yet deleted. Any thread; a snapshot. */
    int getNumQueued() const noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_acquire);
        const auto head = readIndex.load (std::memory_order_acquire);
        return static_cast<int> ((tail + slotCount - head) % slotCount);
    }

    /** Message thread (the only consumer): deletes everything queued so far, front first.
        The timer calls it; owners may too. */
    void releaseAll()
    {
        for (;;)
        {
            const auto head = readIndex.load (std::memory_order_relaxed);

            if (head == writeIndex.load (std::memory_order_acquire))
                break;

            auto* object = slots[head];
            slots[head] = nullptr;
            readIndex.store ((head + 1) % slotCount, std::memory_order_release);
            delete object;
        }

        // Swapped out first: a destructor may hand over another object.
        std::vector<ObjectType*> objects;
        objects.swap (deferred);

        for (auto* object : objects)
            delete object;
    }

private:
    void timerCallback() override { releaseAll(); }

    // One slot stays free to tell a full ring from an empty one.
    static constexpr size_t slotCount = capacity + 1;

    std::array<ObjectType*, slotCount> slots {};
    std::atomic<size_t> readIndex { 0 };
    std::atomic<size_t> writeIndex { 0 };
    // The message thread's own hand-overs, outside the audio thread's ring.
    std::vector<ObjectType*> deferred;

    JUCE_DECLARE_NON_COPYABLE (ObjectReleaser)
};
} // namespace orva
