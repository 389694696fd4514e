#pragma once

#include <juce_core/juce_core.h>

namespace rec
{
/** The framework's thread priority for a level of the old 0 (lowest) to 10 (highest)
    scale that the recorder's threads are specified in; 5 is the ordinary priority. */
inline juce::Thread::Priority threadPriorityForLevel (int level) noexcept
{
    if (level <= 1)
        return juce::Thread::Priority::background;
    if (level <= 4)
        return juce::Thread::Priority::low;
    if (level <= 6)
        return juce::Thread::Priority::normal;
    if (level <= 8)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}
} // namespace rec
