/*
 * Serves message memory from a multi-size pool, which the constructor primes for two message
 * sizes. Those sizes come from local structs that are only measured with sizeof, never created.
 */
#include "orva/utility/orva_MessageMemoryPoolFactory.h"

#include <juce_events/juce_events.h>

namespace orva
{
namespace
{
struct PlainMessageLayout : juce::Message
{
};

// Pools match exact sizes, so a message with further fields that make it larger does not draw on
// the blocks primed for this layout.
struct ActionMessageLayout : juce::Message
{
    juce::String action;
};
} // namespace

MessageMemoryPoolFactory::MessageMemoryPoolFactory()
{
    pool.reserve (getSizeOfPlainMessage(), plainMessageBlockCount);
    pool.reserve (getSizeOfActionMessage(), actionMessageBlockCount);
}

MessageMemoryPoolFactory::~MessageMemoryPoolFactory() = default;

void* MessageMemoryPoolFactory::acquireMessageMemory (std::size_t size)
{
    return pool.acquire (size);
}

void MessageMemoryPoolFactory::releaseMessageMemory (void* block) noexcept
{
    pool.release (block);
}

std::size_t MessageMemoryPoolFactory::getSizeOfPlainMessage() noexcept
{
    return sizeof (PlainMessageLayout);
}

std::size_t MessageMemoryPoolFactory::getSizeOfActionMessage() noexcept
{
    return sizeof (ActionMessageLayout);
}
} // namespace orva
