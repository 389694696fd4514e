/*
 * Turns the part of a waxel buffer that lies in a time range into pixels. paint clips the view to
 * the buffer, converts it into a first waxel, a count and a horizontal shift, sets the colour, and
 * then takes one of two paths: several waxels per pixel column, or at least one pixel per waxel.
 * The concrete painters implement both paths for one statistic each, as lambdas run over columns
 * or waxels. Heights are values scaled by half the rectangle's height and subtracted from the
 * centre, because y grows downwards.
 */
#include "orva/core/audio/waxels/orva_WaxelPainter.h"

#include "crashdump/orva_DebugOutput.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_Ranges.h"

#include <algorithm>
#include <cmath>

namespace orva
{
namespace
{
bool tracing() { return Debug::timeLines.load (std::memory_order_relaxed); }

int roundToInt (double x) noexcept { return static_cast<int> (roundHalfToEven (x)); }

/** A vertical line over column x between two heights, in either order. */
void drawColumn (juce::Graphics& g, int x, float y1, float y2)
{
    g.drawVerticalLine (x, std::min (y1, y2), std::max (y1, y2));
}

// The width is the difference of two rounded edges, so a neighbour starting at x + ppw meets this
// column without gap or overlap. With ppw 2.4, x = 0 fills pixels 0 and 1, and x = 2.4 fills 2 to
// 4.
void fillUpSampledColumn (juce::Graphics& g, float x, double ppw, float top, float height)
{
    const int x0 = roundToInt (x);
    g.fillRect (x0, roundToInt (top), roundToInt (x + ppw) - x0, roundToInt (height));
}
} // namespace

WaxelPainter::WaxelPainter() : colour (ksOrange()) {}

void WaxelPainter::paint (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer, double startMs,
                          double lengthMs, double msPerPixel)
{
    if (tracing())
        dbgPrintf (L"WaxelPainter::paint(%g, %g, %g)", startMs, lengthMs, msPerPixel);

    // The negated comparisons also reject NaN, and the finite check keeps the conversions to
    // integers below from receiving an infinite time.
    if (! (sampleRate > 0.0) || buffer.isEmpty() || ! (msPerPixel > 0.0) || ! std::isfinite (startMs + lengthMs))
        return;

    const int spw = buffer.getSamplesPerWaxel();
    // For example, 441 samples at 44100 Hz last 10 ms.
    const double msPerWaxel = spw / (sampleRate / 1000.0);

    const auto viewStart = static_cast<long long> (std::floor (sampleRate * startMs / 1000.0));
    const auto viewCount = static_cast<long long> (roundHalfToEven (lengthMs / 1000.0 * sampleRate));
    const long long from = std::max (viewStart, buffer.getStartSample());
    const long long to = std::min (viewStart + viewCount, buffer.getStartSample() + buffer.getNumSamples());
    // Negative when view and buffer lie apart. If they just touch, the count is 0 and painting
    // goes on.
    if (to - from < 0)
    {
        if (tracing())
            dbg ("WaxelPainter: stale waxelBuffer.");
        return;
    }

    // from / spw counts waxels from the start of the track; subtracting the buffer's first waxel
    // makes it an index into the buffer.
    const int firstWaxel = static_cast<int> (
        std::clamp<long long> (from / spw - buffer.getStartWaxel(), 0, buffer.getNumWaxels()));
    // Rounds down, so partly covered waxels at the edges may be missing from the count;
    // upSampledEnd makes up for them.
    const int numWaxels = static_cast<int> ((to - from) / spw);

    // Distance in pixels from the left edge of the view to the start of the buffer. A buffer
    // starting at 1000 ms in a view from 900 ms at 5 ms per pixel gives 20. A negative value means
    // that the buffer starts before the view.
    const int deltaX = roundToInt ((static_cast<double> (buffer.getStartWaxel()) * msPerWaxel - startMs) / msPerPixel);
    if (tracing())
        dbgPrintf (L"WaxelPainter::paint: deltaX: %i)", deltaX);
    // A buffer that starts inside the view is drawn further right. Otherwise firstWaxel already
    // skips what lies to the left.
    const auto target = deltaX >= 0 ? r.translated (deltaX, 0) : r;

    g.setColour (colour);

    // Equality goes to the other path, with exactly one pixel per waxel.
    if (msPerPixel > msPerWaxel)
    {
        if (tracing())
            dbgPrintf (L"WaxelPainter::paintDownSampled(%i, %i, %g, %g)", firstWaxel, numWaxels, msPerPixel / msPerWaxel,
                       msPerPixel);
        paintDownSampled (g, target, buffer, firstWaxel, numWaxels, msPerPixel / msPerWaxel, msPerPixel);
        return;
    }

    // At least 1 here. With 4 pixels per waxel and deltaX = -10, two whole waxels (8 pixels) are
    // skipped and the offset is -10 + 8 = -2.
    const double ppw = msPerWaxel / msPerPixel;
    // The first waxel drawn starts left of the edge by the part of it that lies outside.
    const int offset = deltaX < 0 ? deltaX - static_cast<int> (std::trunc (std::trunc (deltaX / ppw) * ppw)) : 0;
    if (tracing())
    {
        dbgPrintf (L"WaxelPainter::paint: offset: %i)", offset);
        dbgPrintf (L"WaxelPainter::paintUpSampled(%i, %i, %g, %g)", firstWaxel, numWaxels, ppw, msPerPixel);
    }
    paintUpSampled (g, target.translated (offset, 0), buffer, firstWaxel, numWaxels, ppw, msPerPixel);
}

float WaxelPainter::halfHeightOf (const juce::Rectangle<int>& r) noexcept
{
    return (static_cast<float> (r.getY() + r.getHeight()) - static_cast<float> (r.getY())) * 0.5f;
}

bool WaxelPainter::columnRange (int k, int firstWaxel, int numWaxels, double wpp, int& begin, int& end) noexcept
{
    // Both edges are rounded from multiples of wpp instead of adding up widths, so columns join
    // exactly and no error builds up. With wpp 2.5 the columns cover waxels 0-1, 2-4, 5-7 and 8-9.
    // As wpp is above 1 when called for down-sampled painting, no column comes out empty.
    begin = firstWaxel + roundToInt (k * wpp);
    end = firstWaxel + roundToInt ((k + 1) * wpp);
    // False as soon as the column reaches the end of the waxels, even if it ends exactly there;
    // begin and end are set either way.
    return end < firstWaxel + numWaxels;
}

int WaxelPainter::upSampledEnd (const WaxelBuffer& buffer, int firstWaxel, int numWaxels) noexcept
{
    // Samples 99 to 200 at 100 per waxel count as one waxel but touch three, hence the two extra,
    // limited to what the buffer holds.
    return std::min (firstWaxel + numWaxels + 2, buffer.getNumWaxels());
}

//==============================================================================
void MinMaxWaxelPainter::paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                           int first, int count, double wpp, double)
{
    const float half = halfHeightOf (r);
    const float centre = static_cast<float> (r.getY()) + half;
    float previousLo = 0.0f, previousHi = 0.0f;

    const int last = forEachColumn (r, first, count, wpp, [&] (int x, int begin, int end)
    {
        float lo = 0.0f, hi = 0.0f;
        for (int i = begin; i < end; ++i)
        {
            // A waxel without samples gives 0 for both peaks and so counts as silence. The first
            // waxel sets lo and hi directly, or the initial 0 would enter columns that lie wholly
            // on one side of the centre.
            const float mn = buffer[i].getMinPeak (half), mx = buffer[i].getMaxPeak (half);
            lo = i == begin ? mn : std::min (lo, mn);
            hi = i == begin ? mx : std::max (hi, mx);
        }

        // Closes the vertical gap to the previous column when the two spans do not meet. If that
        // one spans 10 to 20 and this one 2 to 5, a line from 10 to 5 is added at x - 1.
        if (x > r.getX())
        {
            if (previousLo > hi)
                drawColumn (g, x - 1, centre - previousLo, centre - hi);
            if (lo > previousHi)
                drawColumn (g, x - 1, centre - previousHi, centre - lo);
        }

        // Keeps silence visible: when lo equals hi, the vertical line has no height and draws
        // nothing.
        g.fillRect (x, roundToInt (centre - lo), 1, 1);
        drawColumn (g, x, centre - hi, centre - lo);
        previousLo = lo;
        previousHi = hi;
    });

    if (tracing())
        dbgPrintf (L"WaxelPainter::paintDownSampled: lastPixel: %i)", last);
}

void MinMaxWaxelPainter::paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                         int first, int count, double ppw, double)
{
    const float half = halfHeightOf (r);
    const float centre = static_cast<float> (r.getY()) + half;
    float previousX = 0.0f, previousHi = 0.0f;

    forEachWaxel (r, buffer, first, count, ppw, [&] (const Waxel& waxel, int i, float x)
    {
        float lo = 0.0f, hi = 0.0f;
        waxel.getPeaks (lo, hi, half);
        // Joins the previous waxel's maximum to this one's minimum, so the trace stays continuous;
        // the first waxel has no predecessor.
        if (i > first)
            g.drawLine (previousX, centre - previousHi, x, centre - lo);
        // The half pixel of slant gives the line some length even when both peaks are equal.
        g.drawLine (x, centre - lo, x + 0.5f, centre - hi);
        previousX = x;
        previousHi = hi;
    });
}

//==============================================================================
void AveragesWaxelPainter::paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                             int first, int count, double wpp, double)
{
    const float half = halfHeightOf (r);
    const float centre = static_cast<float> (r.getY()) + half;

    forEachColumn (r, first, count, wpp, [&] (int x, int begin, int end)
    {
        float negative = 0.0f, positive = 0.0f;
        int samples = 0;
        // Totals are divided once, so partly filled waxels weigh by their samples: sums of 50 over
        // 100 samples and 0 over 10 give 50 / 110 = 0.45, not the mean of 0.5 and 0.
        for (int i = begin; i < end; ++i)
            samples += buffer[i].accumulateAverages (negative, positive);

        const float neg = Waxel::computeAverage (negative, static_cast<float> (samples), half);
        const float pos = Waxel::computeAverage (positive, static_cast<float> (samples), half);
        drawColumn (g, x, centre - neg, centre - pos);
    });
}

void AveragesWaxelPainter::paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                           int first, int count, double ppw, double)
{
    const float half = halfHeightOf (r);
    forEachWaxel (r, buffer, first, count, ppw, [&] (const Waxel& waxel, int, float x)
    {
        float pos = 0.0f, neg = 0.0f;
        waxel.getAverages (pos, neg, half);
        // neg is zero or below, so pos - neg is the full height: 30 and -20 give a bar of 50
        // across the centre line.
        fillUpSampledColumn (g, x, ppw, static_cast<float> (r.getY()) + half - pos, pos - neg);
    });
}

//==============================================================================
void RmsWaxelPainter::paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                        int first, int count, double wpp, double)
{
    const float half = halfHeightOf (r);
    const float centre = static_cast<float> (r.getY()) + half;

    forEachColumn (r, first, count, wpp, [&] (int x, int begin, int end)
    {
        float squares = 0.0f;
        int samples = 0;
        // Squares are totalled before the root is taken. Two equally filled waxels with RMS 0 and
        // 1 give 0.71, where averaging their RMS values would give 0.5.
        for (int i = begin; i < end; ++i)
            samples += buffer[i].accumulateRms (squares);

        const float rms = Waxel::computeRms (squares, static_cast<float> (samples), half);
        drawColumn (g, x, centre - rms, centre + rms);
    });
}

void RmsWaxelPainter::paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                      int first, int count, double ppw, double)
{
    const float half = halfHeightOf (r);
    forEachWaxel (r, buffer, first, count, ppw, [&] (const Waxel& waxel, int, float x)
    {
        const float rms = waxel.getRms (half);
        // RMS has no sign, so the bar reaches equally far above and below the centre.
        fillUpSampledColumn (g, x, ppw, static_cast<float> (r.getY()) + half - rms, 2.0f * rms);
    });
}

//==============================================================================
void InvalidWaxelPainter::paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                            int first, int count, double wpp, double)
{
    forEachColumn (r, first, count, wpp, [&] (int x, int begin, int end)
    {
        int samples = 0;
        for (int i = begin; i < end; ++i)
            samples += buffer[i].getNumSamples();

        // A single waxel with samples is enough to leave the column unmarked.
        if (samples == 0)
            g.drawVerticalLine (x, static_cast<float> (r.getY()), static_cast<float> (r.getBottom()));
    });
}

void InvalidWaxelPainter::paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                          int first, int count, double ppw, double)
{
    forEachWaxel (r, buffer, first, count, ppw, [&] (const Waxel& waxel, int, float x)
    {
        // Marks the full height, since an unread waxel has no level to show.
        if (waxel.getNumSamples() == 0)
            fillUpSampledColumn (g, x, ppw, static_cast<float> (r.getY()), static_cast<float> (r.getHeight()));
    });
}
} // namespace orva
