#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** The audio engine's lock: re-entrant, shared by the audio, MIDI and reader threads
    and the message thread. The audio device callback holds one for every whole block.

    The deadline operations belong to a timing check that is switched off; they are
    kept so callers can state their deadlines, and have no effect.
*/
class RealTimeCriticalSection
{
public:
    RealTimeCriticalSection() = default;

    void enter() const noexcept { lock.enter(); }
    bool tryEnter() const noexcept { return lock.tryEnter(); }
    void exit() const noexcept { lock.exit(); }

    /** Sets a deadline at a time of the high-resolution millisecond counter.
        Inactive: does nothing. */
    static void setDeadLine (double /*timeMs*/) noexcept {}
    /** Sets a deadline relative to now, in milliseconds. Inactive: does nothing. */
    static void setDeadLineIn (double /*milliseconds*/) noexcept {}
    /** Clears a pending deadline. Inactive: does nothing. */
    static void clearDeadLine() noexcept {}

    static constexpr bool deadLineActive = false;

    using ScopedLockType = juce::GenericScopedLock<RealTimeCriticalSection>;
    using ScopedUnlockType = juce::GenericScopedUnlock<RealTimeCriticalSection>;
    using ScopedTryLockType = juce::GenericScopedTryLock<RealTimeCriticalSection>;

private:
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (RealTimeCriticalSection)
};
} // namespace orva
