#pragma once

#include "orva/core/audio/waxels/orva_ShadingWaxelPainter.h"
#include "orva/core/audio/waxels/orva_WaxelReader.h"
#include "orva/ui/player/orva_TimeLine.h"

namespace orva
{
class MediaSource;

/** A track's waveform, drawn from waxels read in the background for the window about to
    be painted, 15 pixels inside the top and bottom and up to the track's end. */
class MediaWaveform : public TimeLine, public WaxelBufferListener
{
public:
    static constexpr int verticalMargin = 15;

    MediaWaveform();
    ~MediaWaveform() override;

    void setWaveformColour (const juce::Colour& colour) { waveformColour = colour; }
    juce::Colour getWaveformColour() const noexcept { return waveformColour; }

    void waxelBufferChanged (int, int) override;
    /** Follows a new track, or none; not owned. */
    virtual void changeMedia (MediaSource* source);

    WaxelReader& getReader() noexcept { return reader; }
    const WaxelReader& getReader() const noexcept { return reader; }

protected:
    void prepareToPaintImpl (const TimeRange& window) override;
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;
    void scaleChanged (double msPerPixel) override;

private:
    juce::Colour waveformColour;
    WaxelReader reader;
    ShadingWaxelPainter painter;
};
} // namespace orva
