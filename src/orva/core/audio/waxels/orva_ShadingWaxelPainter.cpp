/*
 * Draws a waveform in up to four passes over the same rectangle and waxels, so that a later pass
 * covers an earlier one: peaks, RMS, averages, then the waxels without samples. Both paint
 * overrides wrap their arguments in a lambda and pass it to shade, which sets the colour and picks
 * the member painter for each pass.
 */
#include "orva/core/audio/waxels/orva_ShadingWaxelPainter.h"

#include "orva/ui/utility/orva_GraphicsTools.h"
#include "orva/utility/orva_Ranges.h"

namespace orva
{
namespace
{
/** Where the averages and RMS fade in, in ms per pixel. */
constexpr IntRange transitionRange { 5, 5 };
constexpr double transitionStart = transitionRange.start;
constexpr double transitionLength = transitionRange.length;
} // namespace

float ShadingWaxelPainter::detailAlphaFor (double msPerPixel) noexcept
{
    // Written as a negation so that NaN also ends here and gives 0.
    if (! (msPerPixel >= transitionStart))
        return 0.0f;
    // At 7.5 ms per pixel this is (7.5 - 5) / 5 = 0.5.
    if (msPerPixel <= transitionStart + transitionLength)
        return static_cast<float> ((msPerPixel - transitionStart) / transitionLength);
    return 1.0f;
}

template <typename Paint>
void ShadingWaxelPainter::shade (juce::Graphics& g, double msPerPixel, Paint&& paintWith)
{
    // The graphics context cannot report its colour: paint set it to ours.
    const auto base = getColour().withAlpha (1.0f);

    g.setColour (getColourTone (base, 0.4f, 0.4f, 0.0f));
    // The member painters are entered below their own paint(), which would set their own colour,
    // so they draw in whatever colour g holds. Each setColour must therefore come before its pass.
    paintWith (minMax);

    if (msPerPixel >= transitionStart)
    {
        const float alpha = detailAlphaFor (msPerPixel);
        g.setColour (getColourTone (base, 0.4f, 0.4f, 0.5f).withAlpha (alpha));
        paintWith (rms);
        g.setColour (getColourTone (base, 0.4f, 0.4f, 1.0f).withAlpha (alpha));
        paintWith (averages);
    }

    g.setColour (getColourTone (base, 0.4f, 0.4f, 0.5f).withMultipliedAlpha (0.1f));
    paintWith (invalid);
}

void ShadingWaxelPainter::paintUpSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                          int first, int count, double ppw, double msPerPixel)
{
    shade (g, msPerPixel, [&] (WaxelPainter& p) { p.paintUpSampled (g, r, buffer, first, count, ppw, msPerPixel); });
}

void ShadingWaxelPainter::paintDownSampled (juce::Graphics& g, const juce::Rectangle<int>& r, const WaxelBuffer& buffer,
                                            int first, int count, double wpp, double msPerPixel)
{
    shade (g, msPerPixel, [&] (WaxelPainter& p) { p.paintDownSampled (g, r, buffer, first, count, wpp, msPerPixel); });
}
} // namespace orva
