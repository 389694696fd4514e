/*
 * Hands meter values from the audio thread to the painting side without a lock. setValue() drops a
 * push that changes nothing, otherwise writes the channel's slot between two counter steps and
 * marks the display dirty. getValue() copies a slot and repeats until the counter shows that no
 * write overlapped the copy. This relies on one writer per channel.
 */
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

#include <cmath>

namespace orva
{
static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free
                   && std::atomic<unsigned int>::is_always_lock_free,
               "the audio thread's hand-over must not take a hidden lock");

VuMeterDisplayBase::VuMeterDisplayBase (int channels)
    : numChannels (juce::jmax (0, channels)), slots (std::make_unique<Slot[]> ((size_t) numChannels))
{
    // visibilityChanged() reports later changes only, so the flag needs its first value here.
    visibleToMeter = isVisible();
}

VuMeterDisplayBase::~VuMeterDisplayBase() = default;

void VuMeterDisplayBase::setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped)
{
    if (channel < 0 || channel >= numChannels)
        return;

    // NaN never compares equal, so a push containing one is stored and marks the display dirty
    // each time.
    auto& slot = slots[(size_t) channel];
    // Single writer: its own last stores are what the relaxed loads see.
    if (slot.level.load (std::memory_order_relaxed) == level && slot.peak.load (std::memory_order_relaxed) == peak
        && slot.peakHoldFraction.load (std::memory_order_relaxed) == peakHoldFraction
        && slot.clipped.load (std::memory_order_relaxed) == clipped)
        return;

    // From 4 the counter goes to 5 while the fields change, then to 6.
    const auto sequence = slot.sequence.load (std::memory_order_relaxed);
    slot.sequence.store (sequence + 1, std::memory_order_relaxed);
    // Keeps the field stores from becoming visible ahead of the odd counter.
    std::atomic_thread_fence (std::memory_order_release);
    slot.clipped.store (clipped, std::memory_order_relaxed);
    slot.level.store (level, std::memory_order_relaxed);
    slot.peak.store (peak, std::memory_order_relaxed);
    slot.peakHoldFraction.store (peakHoldFraction, std::memory_order_relaxed);
    slot.sequence.store (sequence + 2, std::memory_order_release);

    markDirty();
}

VuMeterDisplayBase::VuMeterValue VuMeterDisplayBase::getValue (int channel) const
{
    if (channel < 0 || channel >= numChannels)
        return {};

    const auto& slot = slots[(size_t) channel];
    for (;;)
    {
        const auto before = slot.sequence.load (std::memory_order_acquire);
        VuMeterValue value;
        value.clipped = slot.clipped.load (std::memory_order_relaxed);
        value.level = slot.level.load (std::memory_order_relaxed);
        value.peak = slot.peak.load (std::memory_order_relaxed);
        value.peakHoldFraction = slot.peakHoldFraction.load (std::memory_order_relaxed);
        // Keeps the field loads above from moving past the second counter load, which would let a
        // torn copy pass the check.
        std::atomic_thread_fence (std::memory_order_acquire);
        const auto after = slot.sequence.load (std::memory_order_relaxed);
        if (before == after && (before & 1u) == 0)
            return value;
    }
}

float VuMeterDisplayBase::toBarFraction (float value) noexcept
{
    // Written as a negation so that NaN, which fails every comparison, ends up as 0.
    if (! (value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

void VuMeterDisplayBase::visibilityChanged()
{
    visibleToMeter.store (isVisible(), std::memory_order_relaxed);
}
} // namespace orva
