#pragma once

#include "orva/utility/orva_MessageMemory.h"
#include "orva/utility/orva_MultiSizeMemoryPool.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

namespace orva
{
/** The message-memory factory the application installs: message memory comes from
    pools of fixed-size blocks, one pool per exact size.

    Primed with 1024 blocks of a plain message's size and 64 of an action message's
    size; any other size gets a pool of 1024 blocks on its first request. A pool
    whose blocks are all taken allocates one more block per request and keeps it.
    Every call runs under the pool's real-time lock and may come from any thread,
    the audio thread included.
*/
class MessageMemoryPoolFactory : public MessageMemoryFactory
{
public:
    static constexpr std::size_t defaultBlockCount = 1024;
    static constexpr std::size_t plainMessageBlockCount = 1024;
    static constexpr std::size_t actionMessageBlockCount = 64;

    MessageMemoryPoolFactory();
    ~MessageMemoryPoolFactory() override;

    /** A block of exactly that size from its pool (audio thread, when primed). */
    void* acquireMessageMemory (std::size_t size) override;

    /** Back to the pool that handed it out; a block no pool handed out is neither
        freed nor kept (audio thread). */
    void releaseMessageMemory (void* block) noexcept override;

    /** Size of a juce::Message with no fields of its own. */
    static std::size_t getSizeOfPlainMessage() noexcept;

    /** Size of a juce::Message carrying one action text (a juce::String), the
        layout of the program's own action messages. */
    static std::size_t getSizeOfActionMessage() noexcept;

    const MultiSizeMemoryPool<RealTimeCriticalSection>& getPool() const noexcept { return pool; }

private:
    MultiSizeMemoryPool<RealTimeCriticalSection> pool { defaultBlockCount };

    JUCE_DECLARE_NON_COPYABLE (MessageMemoryPoolFactory)
};
} // namespace orva
