/*
 * Turns embedded picture bytes into an image, choosing the decoder by content and not by a
 * declared type. PNG data goes through libpng's simplified read calls into a pixel buffer that is
 * then copied; the rest goes to the framework. Missing input, a refused size or a libpng failure
 * gives an invalid image.
 */
#include "orva/core/media/orva_ArtworkDecoder.h"

#include <png.h>

namespace orva
{
namespace
{
    // Pictures larger than this many pixels are not covers; refusing them keeps a
    // damaged header from asking for gigabytes.
    constexpr png_uint_32 maxPixels = 8192u * 8192u;

    juce::Image decodePng (const void* data, size_t size)
    {
        png_image png {};
        png.version = PNG_IMAGE_VERSION;

        if (png_image_begin_read_from_memory (&png, data, size) == 0)
            return {};

        // Dividing avoids 32-bit overflow: 65536 x 65536 would wrap to 0, but 65536 > 67108864 /
        // 65536 = 1024 refuses it. The zero tests guard the division.
        if (png.width == 0 || png.height == 0 || png.width > maxPixels / png.height)
        {
            png_image_free (&png);
            return {};
        }

        png.format = PNG_FORMAT_BGRA;
        juce::HeapBlock<png_byte> pixels ((size_t) PNG_IMAGE_SIZE (png));

        if (png_image_finish_read (&png, nullptr, pixels.get(), 0, nullptr) == 0)
        {
            png_image_free (&png);
            return {};
        }

        juce::Image image (juce::Image::ARGB, (int) png.width, (int) png.height, false);
        const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < (int) png.height; ++y)
        {
            const auto* source = pixels.get() + (size_t) y * png.width * 4;

            // The bytes lie as B, G, R, A. setPixelColour also premultiplies by alpha, as ARGB
            // images need.
            for (int x = 0; x < (int) png.width; ++x, source += 4)
                target.setPixelColour (x, y, juce::Colour (source[2], source[1], source[0], source[3]));
        }

        return image;
    }
} // namespace

juce::Image decodeArtwork (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    // Whatever the framework's PNG loader would take comes here instead.
    juce::MemoryInputStream head (data, juce::jmin<size_t> (size, 64), false);

    if (juce::PNGImageFormat().canUnderstand (head))
        return decodePng (data, size);

    return juce::ImageFileFormat::loadFrom (data, size);
}
} // namespace orva
