#include "orva/utility/orva_MessageMemory.h"

#include <atomic>
#include <new>

namespace orva
{
namespace
{
// Read on every thread that makes or deletes a message, written once at start-up.
// The factory is never deleted: a message still alive at exit (held by a static or
// queued when the message manager goes) would otherwise give its block back to a
// freed pool. The process's end returns its memory.
constinit std::atomic<MessageMemoryFactory*> installedFactory { nullptr };
} // namespace

bool MessageMemory::install (std::unique_ptr<MessageMemoryFactory> factory)
{
    if (factory == nullptr)
        return false;

    MessageMemoryFactory* expected = nullptr;
    if (! installedFactory.compare_exchange_strong (expected, factory.get(), std::memory_order_acq_rel))
        return false;

    factory.release();
    return true;
}

MessageMemoryFactory* MessageMemory::getFactory() noexcept
{
    return installedFactory.load (std::memory_order_acquire);
}

void* MessageMemory::acquire (std::size_t size)
{
    if (auto* factory = getFactory())
        return factory->acquireMessageMemory (size);

    return ::operator new (size);
}

void MessageMemory::release (void* block) noexcept
{
    if (block == nullptr)
        return;

    if (auto* factory = getFactory())
        factory->releaseMessageMemory (block);
    else
        ::operator delete (block);
}
} // namespace orva
