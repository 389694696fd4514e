#pragma once

#include "orva/core/audio/waxels/orva_WaxelBuffer.h"

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** Draws a waxel buffer into a rectangle for a time window and zoom: down-sampled when
    a pixel covers more than one waxel (several waxels per column), up-sampled otherwise
    (each waxel a shape of its own width). The statistic painters draw with the graphics
    context's current colour; paint sets it to the painter's colour. Message thread, in
    the owner's paint; allocates nothing. */
class WaxelPainter
{
public:
    WaxelPainter();
    virtual ~WaxelPainter() = default;

    void paint (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer, double startMs,
                double lengthMs, double msPerPixel);

    void setSampleRate (double rate) noexcept { sampleRate = rate; }
    double getSampleRate() const noexcept { return sampleRate; }
    void setColour (juce::Colour c) noexcept { colour = c; }
    juce::Colour getColour() const noexcept { return colour; }

    virtual void paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                 int firstWaxel, int numWaxels, double pixelsPerWaxel, double msPerPixel) = 0;
    virtual void paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                   int firstWaxel, int numWaxels, double waxelsPerPixel, double msPerPixel) = 0;

protected:
    /** Half the rectangle's height: a statistic of full scale reaches its edges. */
    static float halfHeightOf (const juce::Rectangle<int>& r) noexcept;

    /** The waxel range [begin, end) of down-sampled column k; false from the first
        column whose end reaches first + numWaxels. */
    static bool columnRange (int k, int firstWaxel, int numWaxels, double waxelsPerPixel, int& begin, int& end) noexcept;

    /** The last waxel drawn up-sampled, one past: two beyond the visible count. */
    static int upSampledEnd (const WaxelBuffer& buffer, int firstWaxel, int numWaxels) noexcept;

    /** Calls column (x, begin, end) for each down-sampled column of r; returns the x
        where the walk stopped. */
    template <typename Column>
    static int forEachColumn (const juce::Rectangle<int>& r, int firstWaxel, int numWaxels, double waxelsPerPixel,
                              Column&& column)
    {
        int x = r.getX();
        for (int k = 0; x < r.getRight(); ++k, ++x)
        {
            int begin = 0, end = 0;
            if (! columnRange (k, firstWaxel, numWaxels, waxelsPerPixel, begin, end))
                break;
            column (x, begin, end);
        }
        return x;
    }

    /** Calls waxel (waxel, left edge x) for each up-sampled waxel from r's left edge. */
    template <typename WaxelAt>
    static void forEachWaxel (const juce::Rectangle<int>& r, const WaxelBuffer& buffer, int firstWaxel, int numWaxels,
                              double pixelsPerWaxel, WaxelAt&& waxel)
    {
        float x = static_cast<float> (r.getX());
        const int end = upSampledEnd (buffer, firstWaxel, numWaxels);
        for (int i = firstWaxel; i < end; ++i, x += static_cast<float> (pixelsPerWaxel))
            waxel (buffer[i], i, x);
    }

private:
    double sampleRate = 0.0;
    juce::Colour colour;
};

/** Peaks: a vertical line per column, a zig-zag through minima and maxima up-sampled. */
class MinMaxWaxelPainter : public WaxelPainter
{
public:
    void paintUpSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
    void paintDownSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
};

/** The means of the negative and of the positive samples. */
class AveragesWaxelPainter : public WaxelPainter
{
public:
    void paintUpSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
    void paintDownSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
};

/** RMS, symmetric about the centre. */
class RmsWaxelPainter : public WaxelPainter
{
public:
    void paintUpSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
    void paintDownSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
};

/** Marks waxels not read yet over the full height. */
class InvalidWaxelPainter : public WaxelPainter
{
public:
    void paintUpSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
    void paintDownSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
};
} // namespace orva
