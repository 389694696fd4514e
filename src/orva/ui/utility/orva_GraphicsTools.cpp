/*
 * Offers colour and pixel helpers without shared state: a tone shift, an average of two colours, a
 * mask applied pixel by pixel and a black tint. The colour helpers return new values. applyMaskTo
 * writes into the destination it is handed, while withBlackOverlay works on its own copy.
 */
#include "orva/ui/utility/orva_GraphicsTools.h"

#include <cmath>

namespace orva
{
// The distance from 0.5 is doubled, so tones 0 and 1 apply the full amount: darkening 0.8 at tone
// 0.25 gives darker (0.4). Tones outside 0 to 1 are not clamped.
juce::Colour getColourTone (juce::Colour colour, float darkening, float brightening, float tone)
{
    if (tone < 0.5f)
        return colour.darker ((1.0f - 2.0f * tone) * darkening);
    if (tone > 0.5f)
        return colour.brighter ((tone - 0.5f) * 2.0f * brightening);
    return colour;
}

juce::Colour blendColours (juce::Colour first, juce::Colour second)
{
    // 10 and 13 average 11.5 and give 12, while 10 and 11 average 10.5 and give 10.
    auto mean = [] (juce::uint8 a, juce::uint8 b)
    { return (juce::uint8) std::nearbyint (((float) a + (float) b) * 0.5f); };

    return juce::Colour (mean (first.getRed(), second.getRed()),
                         mean (first.getGreen(), second.getGreen()),
                         mean (first.getBlue(), second.getBlue()),
                         (first.getFloatAlpha() + second.getFloatAlpha()) * 0.5f);
}

void applyMaskTo (const juce::Image& source, const juce::Image& mask, juce::Image& destination)
{
    if (! source.isValid() || ! mask.isValid() || ! destination.isValid()
        || destination.getFormat() != juce::Image::ARGB)
        return;

    const auto src = source.convertedToFormat (juce::Image::ARGB);
    const auto msk = mask.convertedToFormat (juce::Image::ARGB);

    // Only the shared area: a smaller mask or destination is never read or written past.
    const int width = juce::jmin (src.getWidth(), msk.getWidth(), destination.getWidth());
    const int height = juce::jmin (src.getHeight(), msk.getHeight(), destination.getHeight());

    const juce::Image::BitmapData srcData (src, 0, 0, width, height);
    const juce::Image::BitmapData maskData (msk, 0, 0, width, height);
    juce::Image::BitmapData destData (destination, 0, 0, width, height, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < height; ++y)
    {
        auto* s = reinterpret_cast<const juce::uint32*> (srcData.getLinePointer (y));
        auto* m = reinterpret_cast<const juce::PixelARGB*> (maskData.getLinePointer (y));
        auto* d = reinterpret_cast<juce::uint32*> (destData.getLinePointer (y));

        for (int x = 0; x < width; ++x)
        {
            // Mask alpha 0 gives 256, which keeps the pixel; 255 gives 1, which turns even a
            // channel of 255 into 0. Alpha is scaled like the colours, so a premultiplied pixel
            // stays premultiplied.
            const juce::uint32 t = 256u - m[x].getAlpha();
            const juce::uint32 p = s[x];
            // Two channels per multiplication: each product fits in its 16-bit lane.
            const juce::uint32 lowPair = (((p & 0x00ff00ffu) * t) >> 8) & 0x00ff00ffu;
            // Shifted down before the multiplication, so the product's high byte already sits in
            // its final place and needs no shift back.
            const juce::uint32 highPair = (((p >> 8) & 0x00ff00ffu) * t) & 0xff00ff00u;
            d[x] = lowPair | highPair;
        }
    }
}

juce::Image withBlackOverlay (const juce::Image& image, float alpha)
{
    if (! image.isValid())
        return {};
    // convertedToFormat hands back the same pixels when the format already fits.
    auto darkened = image.convertedToFormat (juce::Image::ARGB).createCopy();
    juce::Graphics g (darkened);
    g.setColour (juce::Colours::black.withAlpha (alpha));
    // The picture's alpha masks the black: at alpha 0.5 a half transparent pixel receives black at
    // 0.25, and its own alpha rises to about 0.625.
    g.drawImageAt (image, 0, 0, true);
    return darkened;
}
} // namespace orva
