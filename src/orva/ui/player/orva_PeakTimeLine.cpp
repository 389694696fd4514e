/*
 * Draws a track's peaks as vertical bars and decides when new ones are worth a redraw. Peaks come
 * in through setPeakBuffer, which raises the running maxima from the fresh grains. paintImpl works
 * out which columns of the track are in view, has updateDisplayTabs resample the grains behind
 * them to one value per column, and scales these by the maxima to the height of the area. The
 * value vectors and maxima are shared by these steps, so resampling has to come before the bars.
 * Without a media length nothing is painted.
 */
#include "orva/ui/player/orva_PeakTimeLine.h"

#include "orva/core/audio/orva_BeatMatching.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_MathTools.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orva
{
PeakTimeLine::PeakTimeLine() : peakColour (ksOrange()) {}

// The count is stored only when a notice is acted on, so the grains of skipped notices add up
// until they suffice. A different buffer pointer gets through at once. A null buffer with count 0
// clears count and maxima, which is needed between two tracks because the maxima can only rise
// here.
void PeakTimeLine::setPeakBuffer (const SampleBuffer<unsigned char>* buffer, int n, const juce::CriticalSection* rewriteLock,
                                  bool complete)
{
    int fresh = n;
    bool ready = true;
    if (grainLength != 0.0)
    {
        fresh = n - lastPeakCount;
        // Time per pixel over time per grain gives grains per pixel: at 100 ms per pixel, 10 ms
        // grains and a redraw step of 2, 20 fresh grains are needed and 19 wait for a later
        // notice.
        ready = (complete && fresh != 0) || fresh >= static_cast<int> (std::ceil (getTimeScale() / grainLength * redrawStep));
    }

    // Set before the early return, so a skipped notice still leaves the current lock for the next
    // paint.
    peakRewriteLock = buffer != nullptr ? rewriteLock : nullptr;
    if (buffer == peakBuffer && ! ready)
        return;

    peakBuffer = buffer;
    lastPeakCount = n;

    if (peakBuffer == nullptr)
    {
        levelMaximum = riseMaximum = 0.0f;
    }
    else
    {
        // A ScopedLock can be neither copied nor moved, so the optional builds it in place; it
        // stays empty when no lock was given and otherwise holds until the end of this block.
        std::optional<juce::ScopedLock> rewrite;
        if (peakRewriteLock != nullptr)
            rewrite.emplace (*peakRewriteLock);
        const auto length = static_cast<int> (std::min<juce::int64> (peakBuffer->getNumSamples(), n));
        // With a grain length set, the scan starts at the last accepted count: 500 known and 620
        // now means grains 500 to 619.
        const int first = std::max (0, n - fresh);
        auto raise = [&] (int channel, float& maximum)
        {
            // An empty range would make max_element return its end, which must not be
            // dereferenced. A buffer without a second channel leaves the rise maximum alone.
            if (channel >= peakBuffer->getNumChannels() || first >= length)
                return;
            const auto* data = peakBuffer->getReadPointer (channel);
            maximum = std::max (maximum, static_cast<float> (*std::max_element (data + first, data + length)));
        };
        raise (0, levelMaximum);
        raise (1, riseMaximum);
    }

    sendChange();
}

void PeakTimeLine::setBackgroundOnly (bool shouldDrawBackgroundOnly)
{
    backgroundOnly = shouldDrawBackgroundOnly;
    sendChange();
}

void PeakTimeLine::setAlignment (bool shouldBeEdgeAligned, bool shouldBeUpsideDown)
{
    if (shouldBeEdgeAligned == edgeAligned && shouldBeUpsideDown == upsideDown)
        return;
    edgeAligned = shouldBeEdgeAligned;
    upsideDown = shouldBeUpsideDown;
    sendChange();
}

void PeakTimeLine::setCurvesShown (bool showLevel, bool showRise)
{
    if (showLevel == levelShown && showRise == riseShown)
        return;
    levelShown = showLevel;
    riseShown = showRise;
    sendChange();
}

void PeakTimeLine::setAnalysisWindow (double lengthMs, bool centred)
{
    // The change is sent even if the length is kept, since the centring may have switched.
    if (differs (lengthMs, windowLength))
        windowLength = lengthMs;
    windowCentred = centred;
    sendChange();
}

void PeakTimeLine::setWindowHighlighted (bool shouldBeHighlighted)
{
    windowHighlighted = shouldBeHighlighted;
    sendChange();
}

void PeakTimeLine::setMarkerShown (bool shouldBeShown)
{
    markerShown = shouldBeShown;
    sendChange();
}

void PeakTimeLine::setMarkerTime (double ms)
{
    if (differs (ms, markerTime))
        markerTime = ms;
    sendChange();
}

void PeakTimeLine::setUpsideDown (bool shouldBeUpsideDown)
{
    if (shouldBeUpsideDown == upsideDown)
        return;
    upsideDown = shouldBeUpsideDown;
    sendChange();
}

void PeakTimeLine::setPeakColour (const juce::Colour& colour)
{
    if (colour == peakColour)
        return;
    peakColour = colour;
    sendChange();
}

//==============================================================================
float PeakTimeLine::resampleChannel (int channel, int sourceStart, int sourceCount, float ratio, bool peakHold,
                                     std::vector<float>& values)
{
    // Cleared first: the resampler writes nothing for an empty source, and a column
    // must not keep what the last paint left there.
    std::fill (workValues.begin(), workValues.end(), 0.0f);

    const auto bufferLength = static_cast<int> (peakBuffer->getNumSamples());
    // Both counts may be zero or negative when the start lies past the buffer or past the finished
    // grains. With 1000 grains in the buffer, 700 of them finished, a start of 600 and 300 wanted,
    // 300 are inside and 100 finished, so the last 200 read as 0.
    const int inside = std::min (sourceCount, bufferLength - sourceStart);
    const int finished = std::min (inside, lastPeakCount - sourceStart);

    if (inside > 0 && channel < peakBuffer->getNumChannels())
    {
        const unsigned char* source = peakBuffer->getReadPointer (channel) + sourceStart;
        if (finished < inside)
        {
            // Grains the analysis has not delivered yet read as 0.
            paddedGrains.assign (static_cast<size_t> (inside), 0);
            if (finished > 0)
                std::copy (source, source + finished, paddedGrains.begin());
            source = paddedGrains.data();
        }
        BeatMatching::resample8uTo32f (source, inside, workValues.data(), static_cast<int> (workValues.size()), ratio,
                                       true, peakHold, -1.0f);
    }

    // The anti-aliasing filter leaves traces like 1e-25 over silence, which the
    // normalisation would blow up to full bars: the resampler's own floor applies.
    for (auto& v : workValues)
        if (std::abs (v) <= 1e-8f)
            v = 0.0f;

    // Both channels pass through workValues in turn, so the result is copied out before the next
    // call clears it.
    values = workValues;
    return values.empty() ? 0.0f : *std::max_element (values.begin(), values.end());
}

int PeakTimeLine::updateDisplayTabs (IntRange& columns, int total)
{
    if (peakBuffer == nullptr || total == 0 || columns.length < 0)
        return -1;

    const auto length = static_cast<double> (peakBuffer->getNumSamples());
    // Grains per column: 9000 grains over 600 columns give 15, so 200 columns from column 100 on
    // read 3000 grains starting at grain 1500.
    const auto ratio = static_cast<float> (length / total);
    const auto sourceCount = static_cast<int> (std::ceil (static_cast<float> (columns.length) * ratio));
    const auto sourceStart = static_cast<int> (std::ceil (static_cast<float> (columns.start) * ratio));
    const bool wholeTrack = length <= sourceCount;

    const auto n = static_cast<size_t> (columns.length);
    // The size of workValues tells the resampler how many values to write. The other two need the
    // same size because paintImpl uses one index for both and takes its loop bound from the level
    // vector, even when only the rise is shown.
    workValues.assign (n, 0.0f);
    levelValues.resize (n, 0.0f);
    riseValues.resize (n, 0.0f);

    // A rescale in place lasts a moment (one pass over the grains, on the worker): the
    // paint waits for it rather than read bytes half rewritten.
    std::optional<juce::ScopedLock> rewrite;
    if (peakRewriteLock != nullptr)
        rewrite.emplace (*peakRewriteLock);

    // A hidden curve is not resampled: each channel costs a filter pass over every grain
    // in view, and the overview shows the level only. Its values read 0 and its maximum
    // keeps what the buffer gave it; showing it repaints, which resamples it.
    if (levelShown)
    {
        const float level = resampleChannel (0, sourceStart, sourceCount, ratio, false, levelValues);
        // A view of the whole buffer replaces the maximum, so it can fall again, for instance
        // after the bytes were rescaled. A partial view can only raise it, which keeps the bars
        // from changing scale at each quiet passage.
        levelMaximum = wholeTrack ? level : std::max (levelMaximum, level);
    }
    else
    {
        std::fill (levelValues.begin(), levelValues.end(), 0.0f);
    }

    if (riseShown)
    {
        const float rise = resampleChannel (1, sourceStart, sourceCount, ratio, true, riseValues);
        riseMaximum = wholeTrack ? rise : std::max (riseMaximum, rise);
    }
    else
    {
        std::fill (riseValues.begin(), riseValues.end(), 0.0f);
    }
    return 0;
}

//==============================================================================
void PeakTimeLine::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    if (mediaLength == 0.0)
        return;

    const auto active = peakColour.withAlpha (0.7f);
    const auto passive = active.darker (4.0f);
    const auto activeBackground = active.brighter (0.4f).withAlpha (0.4f);
    const auto passiveBackground = activeBackground.darker (0.8f);

    if (backgroundOnly)
    {
        g.setColour (activeBackground);
        g.fillRect (area);
        return;
    }

    const int width = area.getWidth();
    const int height = area.getHeight();
    const PixelRange columnsOfView (0, width);
    const TimeRange window (start, length);
    auto columnOf = [&] (double ms) { return window.toPixelPosition (columnsOfView, ms); };

    const double middle = start + length / 2.0;
    // For a view from 10000 ms lasting 8000 ms the middle is 14000; a 2000 ms window covers 13000
    // to 15000 when centred, else 14000 to 16000.
    const double windowStart = windowCentred ? middle - windowLength / 2.0 : middle;
    const int x0 = columnOf (windowStart);
    const int w = columnOf (windowStart + windowLength) - x0;
    const bool highlightWindow = w > 0 && windowHighlighted;
    // Without a highlighted window the highlight spans the full width, so all bars get the active
    // colours.
    const int highlightStart = highlightWindow ? x0 : 0;
    const int highlightLength = highlightWindow ? w : width;

    // Limits the bars to the part of the view the track covers: a view may begin before 0 ms or
    // run past the track's end.
    const int left = start >= 0.0 ? 0 : columnOf (0.0);
    const int right = start + length > mediaLength ? columnOf (mediaLength) : width;
    if (left > width || right < 0)
        return;

    // Width of the whole track at the current scale, 600 columns for 300000 ms at 500 ms per
    // pixel. The first column is held at 0 for a view that begins before the track; its bars then
    // start at left.
    const auto total = static_cast<int> (std::lround (mediaLength / getTimeScale()));
    const int first = std::max (0, TimeRange (0.0, mediaLength).toPixelPosition (PixelRange (0, total), start));
    const int count = right - left;
    if (count <= 0)
        return;
    IntRange columns (first, count);
    if (updateDisplayTabs (columns, total) == -1)
        return;

    const auto h = static_cast<float> (height);
    const auto top = static_cast<float> (area.getY());
    auto bar = [&] (int column, float from, float to)
    { g.drawVerticalLine (area.getX() + column, top + from, top + to); };
    auto edgeBar = [&] (int column, float size)
    {
        if (upsideDown)
            bar (column, 0.0f, size);
        else
            bar (column, h - size, h);
    };
    auto centredBar = [&] (int column, float halfSize) { bar (column, h / 2.0f - halfSize, h / 2.0f + halfSize); };

    // Evaluated after updateDisplayTabs, which may have changed the maximum. With a rise to draw,
    // the level steps back into the background colours.
    const bool riseDrawn = riseShown && riseMaximum != 0.0f;
    for (int j = left; j < left + count && static_cast<size_t> (j - left) < levelValues.size(); ++j)
    {
        const auto i = static_cast<size_t> (j - left);
        const bool inside = highlightStart <= j && j <= highlightStart + highlightLength;

        if (levelShown)
        {
            g.setColour (riseDrawn ? (inside ? activeBackground : passiveBackground) : (inside ? active : passive));
            if (levelMaximum > 0.0f)
            {
                // Negative resampled values count as 0. A value of 64 with a maximum of 128 gives
                // 0.5: at height 40 an edge bar of 20 pixels, or 10 to each side of the middle. A
                // shown rise halves that again.
                float v = std::max (0.0f, levelValues[i]) / levelMaximum;
                if (riseShown)
                    v *= 0.5f;
                // At least one pixel, so that silent stretches still show a base line.
                if (edgeAligned)
                    edgeBar (j, std::max (1.0f, v * h));
                else
                    centredBar (j, v * h / 2.0f);
            }
        }

        if (riseDrawn)
        {
            g.setColour (inside ? active : passive);
            if (riseMaximum > 0.0f)
            {
                const float v = std::max (0.0f, riseValues[i]) / riseMaximum;
                if (edgeAligned)
                    edgeBar (j, v * h);
                else
                    centredBar (j, v * h / 2.0f);
            }
        }
    }

    if (highlightWindow && markerShown)
    {
        const int x = columnOf (markerTime);
        if (x != 0)
            paintMarker (g, area.getX() + x, area, active);
    }
}

// The triangle is 16 pixels wide and high, with its base one pixel inside the top edge and its tip
// pointing down. Upside down it sits at the bottom pointing up: at height 100 the base is at 99
// and the tip at 83. With edge-aligned bars that is the side opposite their foot.
void PeakTimeLine::paintMarker (juce::Graphics& g, int x, const juce::Rectangle<int>& area, juce::Colour fill) const
{
    const auto fx = static_cast<float> (x);
    const auto y = static_cast<float> (area.getY());
    const auto height = static_cast<float> (area.getHeight());
    const auto apexY = y + (upsideDown ? height - 17.0f : 17.0f);
    const auto baseY = y + (upsideDown ? height - 1.0f : 1.0f);
    juce::Path triangle;
    triangle.addTriangle (fx, apexY, fx - 8.0f, baseY, fx + 8.0f, baseY);
    g.setColour (fill);
    g.fillPath (triangle);
    g.setColour (juce::Colours::white);
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
}
} // namespace orva
