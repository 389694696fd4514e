#pragma once

#include "orva/ui/utility/orva_Refreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace orva
{
/** A level-meter display for two channels, fed by a VU meter on the audio thread.

    A push stores the four values of one channel under the display's write lock and,
    when any of them changed, asks the frame scheduler for a redraw, which off the
    message thread only marks the display dirty; the next frame repaints it (the
    inherited refreshNow). So the audio thread never touches the component machinery
    nor posts a message; the write lock is the only lock a push takes and an unchanged
    meter costs no repaint.
*/
class VuMeterDisplayBase : public juce::Component, public Refreshable
{
public:
    static constexpr int numChannels = 2;

    struct ChannelValue
    {
        float level = 0.0f;
        float peak = 0.0f;
        float peakHoldFraction = 0.0f; // 1 right after a new peak, 0 when the hold has run out
        bool clipped = false;

        bool operator== (const ChannelValue&) const = default;
    };

    VuMeterDisplayBase();
    ~VuMeterDisplayBase() override;

    /** Audio thread. Stores the values of channel 0 or 1 and asks for a redraw when they
        changed; other channel indices are ignored. */
    virtual void setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped);

    /** The values last stored for a channel (zeros for an index outside 0..1). Any thread. */
    ChannelValue getValue (int channel) const;

    /** The component's visible flag as the audio thread may read it. */
    bool isVisibleToMeter() const noexcept { return visibleToMeter.load (std::memory_order_relaxed); }

protected:
    void visibilityChanged() override;

private:
    juce::ReadWriteLock valueLock;
    ChannelValue values[numChannels];
    std::atomic<bool> visibleToMeter { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterDisplayBase)
};
} // namespace orva
