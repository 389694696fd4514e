#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace orva
{
/** A level-meter display for two channels, fed by a VU meter on the audio thread.

    A push stores the four values of one channel under the display's write lock and,
    when any of them changed, marks the display for a repaint. The repaint itself is
    asked for on the message thread by a timer, so the audio thread never touches the
    component machinery nor posts a message; the write lock is the only lock a push
    takes and an unchanged meter costs no repaint.
*/
class VuMeterDisplayBase : public juce::Component, private juce::Timer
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

    /** Audio thread. Stores the values of channel 0 or 1 and asks for a repaint when they
        changed; other channel indices are ignored. */
    virtual void setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped);

    /** The values last stored for a channel (zeros for an index outside 0..1). Any thread. */
    ChannelValue getValue (int channel) const;

    /** The component's visible flag as the audio thread may read it. */
    bool isVisibleToMeter() const noexcept { return visibleToMeter.load (std::memory_order_relaxed); }

    /** How often the message thread looks for a pending repaint. */
    static constexpr int repaintCheckHz = 30;

protected:
    void visibilityChanged() override;

    /** Message thread, at most once per timer tick, after a push changed a value. Repaints
        the whole display; a display may narrow that down. */
    virtual void displayValuesChanged() { repaint(); }

private:
    void timerCallback() override;

    juce::ReadWriteLock valueLock;
    ChannelValue values[numChannels];
    std::atomic<bool> repaintPending { false };
    std::atomic<bool> visibleToMeter { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterDisplayBase)
};
} // namespace orva
