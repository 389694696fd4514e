#pragma once

#include "orva/utility/orva_MessageMemory.h"

#include <cstddef>
#include <new>

namespace orva
{
/** Mix-in for the program's own message classes (beside juce::Message or
    juce::CallbackMessage): objects are allocated and freed through MessageMemory,
    so once the pool factory is installed, making such a message on the audio thread
    takes a pre-allocated block instead of calling the general allocator.

        struct LevelMessage : juce::Message, orva::PooledMessage { float level; };

    Over-aligned message classes are refused at compile time: pool blocks carry only
    the default alignment.
*/
class PooledMessage
{
public:
    static void* operator new (std::size_t size) { return MessageMemory::acquire (size); }
    static void operator delete (void* block) noexcept { MessageMemory::release (block); }

    static void* operator new (std::size_t, std::align_val_t) = delete;
    static void operator delete (void*, std::align_val_t) noexcept = delete;
    static void* operator new[] (std::size_t) = delete;
    static void operator delete[] (void*) noexcept = delete;

protected:
    PooledMessage() = default;
    ~PooledMessage() = default;
};
} // namespace orva
