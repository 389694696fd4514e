#pragma once

#include "orva/core/audio/waxels/orva_WaxelPainter.h"

namespace orva
{
/** The four statistics in shades of one colour: the peaks darkened, RMS in the colour
    and the averages brightened, both fading in between 5 and 10 ms per pixel, and the
    unread waxels at a tenth of the colour's alpha. */
class ShadingWaxelPainter : public WaxelPainter
{
public:
    /** 0 below 5 ms per pixel, rising to 1 at 10. */
    static float detailAlphaFor (double msPerPixel) noexcept;

    void paintUpSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;
    void paintDownSampled (juce::Graphics&, const juce::Rectangle<int>&, const WaxelBuffer&, int, int, double, double) override;

private:
    template <typename Paint>
    void shade (juce::Graphics& g, double msPerPixel, Paint&& paintWith);

    AveragesWaxelPainter averages;
    MinMaxWaxelPainter minMax;
    RmsWaxelPainter rms;
    InvalidWaxelPainter invalid;
};
} // namespace orva
