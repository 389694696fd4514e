/*
 * Ties a slider's range, enabled state and value to the buffer sizes of the current audio device.
 * rebuildSizes caches the device and its sizes; snapping and the label text then work from that
 * cache, so a rebuild has to follow a change of device. The sizes are read in ascending order,
 * first as minimum and last as maximum.
 */
#include "orva/ui/audio/orva_BufferSizeSlider.h"

#include <cmath>

namespace orva
{
BufferSizeSlider::BufferSizeSlider (juce::AudioDeviceManager& deviceManager)
    : juce::Slider ("bufferSizeSlider"), manager (deviceManager)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setChangeNotificationOnlyOnRelease (true);
    // JUCE's default range is 0 to 10: a device whose only sizes are unusable would keep it.
    setRange (smallestSize, largestSize, 2.0);
    rebuildSizes (false);
}

BufferSizeSlider::~BufferSizeSlider() = default;

void BufferSizeSlider::rebuildSizes (bool notifyAsynchronously)
{
    device = manager.getCurrentAudioDevice();
    sizes.clear();

    int current = 0;
    if (device != nullptr)
    {
        // The running size is limited to 32..2048 but not matched against the list: a device at
        // 100 samples shows 100 if the range includes it.
        current = device->getCurrentBufferSizeSamples();
        for (const int size : device->getAvailableBufferSizes())
            if (size >= smallestSize && size <= largestSize && size % sizeMultiple == 0)
                sizes.insert (size);
    }
    else
    {
        sizes.insert (smallestSize);
        sizes.insert (largestSize);
    }

    // At construction a missing device keeps the value 0 until the first rebuild.
    if (notifyAsynchronously || device != nullptr)
        current = juce::jlimit (smallestSize, largestSize, current);

    if (! sizes.empty())
    {
        setRangeOfSizes();
        setEnabled (device != nullptr && sizes[0] != sizes[sizes.size() - 1]);
    }

    setValue (current, notifyAsynchronously ? juce::sendNotificationAsync : juce::dontSendNotification);
}

void BufferSizeSlider::setRangeOfSizes()
{
    // A lone size of 256 gives the range 256 to 258.
    const int first = sizes[0], last = sizes[sizes.size() - 1];
    // JUCE 7's ranges need two distinct ends: a lone size is the minimum, one step below
    // the maximum, and the slider is disabled then.
    setRange (first, first != last ? last : last + 2, 2.0);
}

juce::String BufferSizeSlider::getLabelText (int size) const
{
    juce::String text = TRANS ("Buffer size") + " : ";
    if (device == nullptr)
        return text + TRANS ("N/A");

    const double rate = device->getCurrentSampleRate();
    // The rate is tested first to avoid dividing by zero. 256 samples at 44100 Hz give 5.8 ms.
    const double latency = rate > 0.0 ? size * 1000.0 / rate : 0.0;
    return text + juce::String (size) + " " + TRANS ("samples") + " (" + juce::String (latency, 1) + " ms)";
}

double BufferSizeSlider::snapToSize (double value)
{
    // With sizes 64, 128 and 256, a value of 200 gives 128, 256 gives 256 through the second test,
    // and 300 falls through to 0.
    for (int i = 0; i + 1 < sizes.size(); ++i)
    {
        const int lo = sizes[i], hi = sizes[i + 1];
        int snapped = -1;
        if (value >= lo && value < hi)
            snapped = lo;
        else if (value == hi)
            snapped = hi;

        if (snapped >= 0)
        {
            showLabelText (snapped);
            return snapped;
        }
    }
    return 0.0;
}

double BufferSizeSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (dragMode != notDragging)
        return snapToSize (attemptedValue);

    if (sizes.empty())
        return attemptedValue;

    int nearest = sizes[0];
    // The comparison is strict, so a tie keeps the earlier size: 96 between 64 and 128 gives 64.
    for (const int size : sizes)
        if (std::abs (size - attemptedValue) < std::abs (nearest - attemptedValue))
            nearest = size;
    showLabelText (nearest);
    return nearest;
}

void BufferSizeSlider::showLabelText (int size)
{
    if (label != nullptr)
        label->setText (getLabelText (size), juce::dontSendNotification);
}

void BufferSizeSlider::localisationChanged()
{
    showLabelText (juce::roundToInt (getValue()));
}
} // namespace orva
