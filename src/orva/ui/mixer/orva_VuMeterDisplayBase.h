#pragma once

#include "orva/ui/utility/orva_Refreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace orva
{
/** A level-meter display, fed by a VU meter on the audio thread.

    Each channel's four values are handed over under a sequence counter of their own:
    the writer makes it odd, stores the fields and makes it even again; a reader copies
    the fields and tries again while the counter was odd or moved. So the audio thread
    never waits, however long a paint takes, and a reader always sees the four values of
    one push. A push that changed something only marks the display dirty (an atomic
    store, not refresh(), which asks the framework for its thread under a mutex); the
    frame scheduler repaints it at its next frame. An unchanged meter costs
    no repaint.
*/
class VuMeterDisplayBase : public juce::Component, public Refreshable
{
public:
    struct VuMeterValue
    {
        bool clipped = false;
        float level = 0.0f;            // linear peak amplitude, 1 is full scale
        float peak = 0.0f;             // the held peak
        float peakHoldFraction = 0.0f; // 1 right after a new peak, 0 when the hold has run out

        bool operator== (const VuMeterValue&) const = default;
    };

    explicit VuMeterDisplayBase (int channels = 2);
    ~VuMeterDisplayBase() override;

    /** Audio thread. Stores the values of one channel and asks for a redraw when they
        changed; a channel outside the display's is ignored. Never waits or allocates. */
    virtual void setValue (int channel, float level, float peak, float peakHoldFraction, bool clipped);

    /** A consistent copy of one channel's values (zeros outside the channels). Any thread. */
    VuMeterValue getValue (int channel) const;

    int getNumChannels() const noexcept { return numChannels; }

    /** The component's visible flag as the audio thread may read it. */
    bool isVisibleToMeter() const noexcept { return visibleToMeter.load (std::memory_order_relaxed); }

    /** A value as a bar draws it: NaN and values up to 0 give 0, values above 1 (and
        +inf) give 1. */
    static float toBarFraction (float value) noexcept;

protected:
    void visibilityChanged() override;

private:
    struct Slot
    {
        std::atomic<unsigned int> sequence { 0 };
        std::atomic<bool> clipped { false };
        std::atomic<float> level { 0.0f };
        std::atomic<float> peak { 0.0f };
        std::atomic<float> peakHoldFraction { 0.0f };
    };

    const int numChannels;
    std::unique_ptr<Slot[]> slots;
    std::atomic<bool> visibleToMeter { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterDisplayBase)
};
} // namespace orva
