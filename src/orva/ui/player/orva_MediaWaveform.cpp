/*
 * Draws a track from waxels that a reader gathers for the visible window. The window is passed to
 * the reader before painting, the paint uses whatever its buffer holds, and new waxels trigger
 * another change so that the picture fills in.
 */
#include "orva/ui/player/orva_MediaWaveform.h"

#include "orva/engine/player/orva_MediaSource.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include <algorithm>

namespace orva
{
MediaWaveform::MediaWaveform() : waveformColour (ksOrange())
{
    reader.addListener (this);
    reader.setScale (getTimeScale());
}

MediaWaveform::~MediaWaveform() { reader.removeListener (this); }

void MediaWaveform::prepareToPaintImpl (const TimeRange& window)
{
    reader.setStart (window.start);
    reader.setLength (window.length);
}

void MediaWaveform::scaleChanged (double msPerPixel) { reader.setScale (msPerPixel); }

void MediaWaveform::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    const auto waveformArea = area.withTrimmedTop (verticalMargin).withTrimmedBottom (verticalMargin);
    // The end is held between 0 and the track's length: for a 180000 ms track, a window of 4000 ms
    // from 179000 paints only 1000 ms.
    const double end = start + length < 0.0 ? 0.0 : std::min (reader.getMediaLengthInMilliseconds(), start + length);
    painter.setColour (waveformColour);
    painter.paint (g, waveformArea, reader.getWaxelBuffer(), start, end - start, getTimeScale());
}

void MediaWaveform::waxelBufferChanged (int, int) { sendChange(); }

void MediaWaveform::changeMedia (MediaSource* source)
{
    reader.setMedia (source, getTimeLength());
    painter.setSampleRate (source != nullptr ? source->getSampleRate() : 0.0);
    sendChange();
}
} // namespace orva
