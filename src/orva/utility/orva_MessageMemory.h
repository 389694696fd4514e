#pragma once

#include <cstddef>
#include <memory>

namespace orva
{
/** Where the memory of the program's messages comes from: a replaceable source of
    blocks, so that messages posted from the audio thread need not reach the general
    allocator.
*/
class MessageMemoryFactory
{
public:
    virtual ~MessageMemoryFactory() = default;

    /** A block of at least size bytes, aligned for any message object. */
    virtual void* acquireMessageMemory (std::size_t size) = 0;

    /** Takes back a block; called from operator delete, so it must not throw. */
    virtual void releaseMessageMemory (void* block) noexcept = 0;
};

/** The process-wide message-memory hook.

    The application installs one factory before its message loop runs; from then on
    every message deriving from orva::PooledMessage takes its memory from it, on
    whatever thread it is created or deleted. Before that (or when none is ever
    installed) messages use plain allocation.
*/
struct MessageMemory
{
    /** Installs the factory and keeps it for the rest of the process. Only the first
        installation is taken: messages already made from a factory must be given back
        to the same one, so a later call refuses (returns false and deletes the factory
        it was given). A null factory is refused as well. */
    static bool install (std::unique_ptr<MessageMemoryFactory> factory);

    /** The installed factory, or null. */
    static MessageMemoryFactory* getFactory() noexcept;

    /** Memory for a message: from the installed factory, else plain allocation.
        Any thread, the audio thread included. */
    static void* acquire (std::size_t size);

    /** Gives a message's memory back: to the installed factory, else plain
        deallocation. Any thread, the audio thread included. */
    static void release (void* block) noexcept;
};
} // namespace orva
