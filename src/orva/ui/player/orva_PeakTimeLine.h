#pragma once

#include "orva/ui/player/orva_TimeLine.h"
#include "orva/utility/orva_SampleBuffer.h"

#include <vector>

namespace orva
{
/** A track's peak envelope (channel 0 level, channel 1 rise, one byte per grain) as
    vertical bars, one per column, normalised by the largest value seen. The buffer is
    filled by the deck's analysis thread; only grains below the count last handed in
    are read, the rest count as 0. Message thread only.
*/
class PeakTimeLine : public TimeLine
{
public:
    PeakTimeLine();

    /** n: the grains computed so far. A growing buffer asks for a redraw only every
        redraw step's worth of pixels of new grains, but for the last grains of a complete
        analysis, however few: no later notice would bring them. rewriteLock: held by
        whoever rewrites the buffer's bytes in place (the analysis rescales them at its
        end); the layer reads them under it. */
    void setPeakBuffer (const SampleBuffer<unsigned char>* buffer, int n,
                        const juce::CriticalSection* rewriteLock = nullptr, bool complete = false);

    void setBackgroundOnly (bool shouldDrawBackgroundOnly);
    void setAlignment (bool shouldBeEdgeAligned, bool shouldBeUpsideDown);
    void setCurvesShown (bool showLevel, bool showRise);
    void setRedrawStep (int pixels) noexcept { redrawStep = pixels; }
    void setMediaLength (double ms) noexcept { mediaLength = ms; }
    void setGrainLength (double ms) noexcept { grainLength = ms; }
    void setAnalysisWindow (double lengthMs, bool centred);
    void setWindowHighlighted (bool shouldBeHighlighted);
    void setMarkerShown (bool shouldBeShown);
    void setMarkerTime (double ms);
    void setUpsideDown (bool shouldBeUpsideDown);
    void setPeakColour (const juce::Colour& colour);

    /** Fills the level and rise values of the columns of a track drawn over total
        columns; -1 without buffer or columns. A hidden curve's values are 0. */
    int updateDisplayTabs (IntRange& columns, int total);

    const std::vector<float>& getLevelValues() const noexcept { return levelValues; }
    const std::vector<float>& getRiseValues() const noexcept { return riseValues; }
    float getLevelMaximum() const noexcept { return levelMaximum; }
    float getRiseMaximum() const noexcept { return riseMaximum; }
    int getLastPeakCount() const noexcept { return lastPeakCount; }
    const SampleBuffer<unsigned char>* getPeakBuffer() const noexcept { return peakBuffer; }
    juce::Colour getPeakColour() const noexcept { return peakColour; }
    bool isEdgeAligned() const noexcept { return edgeAligned; }
    bool isUpsideDown() const noexcept { return upsideDown; }
    int getRedrawStep() const noexcept { return redrawStep; }
    bool isBackgroundOnly() const noexcept { return backgroundOnly; }
    bool isWindowHighlighted() const noexcept { return windowHighlighted; }
    bool isMarkerShown() const noexcept { return markerShown; }
    double getMarkerTime() const noexcept { return markerTime; }
    double getGrainLength() const noexcept { return grainLength; }
    double getMediaLength() const noexcept { return mediaLength; }
    double getWindowLength() const noexcept { return windowLength; }
    bool isWindowCentred() const noexcept { return windowCentred; }
    bool isLevelShown() const noexcept { return levelShown; }
    bool isRiseShown() const noexcept { return riseShown; }

protected:
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;

private:
    /** One channel resampled into the work values and copied to values; returns their
        largest value. */
    float resampleChannel (int channel, int sourceStart, int sourceCount, float ratio, bool peakHold,
                           std::vector<float>& values);
    void paintMarker (juce::Graphics& g, int x, const juce::Rectangle<int>& area, juce::Colour fill) const;

    bool upsideDown = false;
    juce::Colour peakColour;
    const SampleBuffer<unsigned char>* peakBuffer = nullptr;
    const juce::CriticalSection* peakRewriteLock = nullptr;
    float levelMaximum = 0.0f, riseMaximum = 0.0f;
    std::vector<float> levelValues, riseValues, workValues;
    std::vector<unsigned char> paddedGrains; // finished grains followed by zeros
    int lastPeakCount = 0;
    double mediaLength = 0.0;
    bool edgeAligned = true;
    bool levelShown = true, riseShown = false;
    double grainLength = 0.0;
    int redrawStep = 1;
    bool backgroundOnly = false;
    double windowLength = 0.0;
    bool windowCentred = true;
    bool windowHighlighted = false;
    bool markerShown = false;
    double markerTime = 0.0;
};
} // namespace orva
