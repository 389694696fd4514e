#pragma once

#include "orva/utility/orva_Localisation.h"
#include "orva/utility/orva_VectorSet.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The buffer-size slider of the audio device page: it takes only the sizes the current
    device offers that are multiples of 32 from 32 to 2048, snapping down while dragged,
    and tells its listeners only when the mouse is released. While dragged it writes
    the page's buffer-size label. Message thread. */
class BufferSizeSlider : public juce::Slider, public Localised
{
public:
    static constexpr int largestSize = 2048;
    static constexpr int smallestSize = 32;
    static constexpr int sizeMultiple = 32;

    explicit BufferSizeSlider (juce::AudioDeviceManager& deviceManager);
    ~BufferSizeSlider() override;

    /** Takes the manager's current device and its sizes again. Range, step 2 and enabled
        state follow the sizes; without acceptable sizes they stay as they were. The
        value becomes the device's size brought into 32..2048: silently when
        `notifyAsynchronously` is false, else with an asynchronous notification, so that
        a changed value reaches the listeners. */
    void rebuildSizes (bool notifyAsynchronously);

    /** "Buffer size : N samples (L ms)", or "Buffer size : N/A" without a device. */
    juce::String getLabelText (int size) const;

    /** The drag rule: a value between two neighbouring sizes snaps down to the lower one,
        a size stays; anything outside the sizes, or fewer than two sizes, gives 0.
        Writes the label when a size comes out. */
    double snapToSize (double value);

    /** Dragging snaps down (snapToSize); the wheel, which steps by part of the range,
        goes to the nearest size. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

    void localisationChanged() override;

    /** The page's label, not owned; null takes it away. */
    void setLabel (juce::Label* newLabel) noexcept { label = newLabel; }
    juce::AudioIODevice* getDevice() const noexcept { return device; }
    const VectorSet<int>& getSizes() const noexcept { return sizes; }

private:
    void setRangeOfSizes();
    void showLabelText (int size);

    juce::AudioDeviceManager& manager;
    juce::AudioIODevice* device = nullptr;
    VectorSet<int> sizes { 64 };
    juce::Label* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BufferSizeSlider)
};
} // namespace orva
