/*
 * Draws three small vector icons on demand and shares them through JUCE's image cache: each getter
 * hands its own key and a drawing lambda to one helper, which runs the lambda just when the cache
 * has no image for that key.
 */
#include "orva/engine/media/orva_MediaStateImages.h"

namespace orva
{
namespace MediaStateImages
{
namespace
{
    constexpr int size = 16;

    // Keys in the image cache, chosen not to collide with hashes of embedded data.
    constexpr juce::int64 warningKey = 0x4f52564157524e31LL;
    constexpr juce::int64 okKey = 0x4f5256414f4b2031LL;
    constexpr juce::int64 iTunesKey = 0x4f52564149545531LL;

    // The cache may drop an image that nobody else holds, so a later call can draw the icon again;
    // a drawing lambda therefore has to give the same result at each run.
    template <typename Draw>
    juce::Image cached (juce::int64 key, Draw&& draw)
    {
        auto image = juce::ImageCache::getFromHashCode (key);

        if (! image.isValid())
        {
            // The final true clears the pixels, which leaves everything outside the shapes
            // transparent.
            image = juce::Image (juce::Image::ARGB, size, size, true);
            juce::Graphics g (image);
            draw (g);
            juce::ImageCache::addImageToCache (image, key);
        }

        return image;
    }
} // namespace

juce::Image getWarningImage()
{
    return cached (warningKey, [] (juce::Graphics& g)
    {
        juce::Path triangle;
        triangle.addTriangle (8.0f, 1.0f, 15.0f, 14.5f, 1.0f, 14.5f);
        g.setColour (juce::Colour (240, 200, 48));
        g.fillPath (triangle);
        g.setColour (juce::Colour (21, 21, 21));
        g.fillRect (7.0f, 5.0f, 2.0f, 5.5f);
        g.fillRect (7.0f, 11.5f, 2.0f, 2.0f);
    });
}

juce::Image getOkImage()
{
    return cached (okKey, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0, 200, 0));
        g.fillEllipse (1.0f, 1.0f, 14.0f, 14.0f);

        juce::Path tick;
        tick.startNewSubPath (4.5f, 8.5f);
        tick.lineTo (7.0f, 11.0f);
        tick.lineTo (11.5f, 5.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    });
}
juce::Image getITunesImage()
{
    return cached (iTunesKey, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (61, 128, 223));
        g.fillEllipse (0.5f, 0.5f, 15.0f, 15.0f);

        // A beamed pair of eighth notes.
        g.setColour (juce::Colours::white);
        g.fillEllipse (3.5f, 9.5f, 3.5f, 3.0f);
        g.fillEllipse (9.0f, 8.5f, 3.5f, 3.0f);
        g.fillRect (5.8f, 4.5f, 1.2f, 6.5f);
        g.fillRect (11.3f, 3.5f, 1.2f, 6.5f);

        juce::Path beam;
        // The top edge rises from 4.5 to 3.5 as the stem tops do, and both ends are 1.5 high; the
        // right end at 12.5 is the outer edge of the second stem, 11.3 plus 1.2.
        beam.addQuadrilateral (5.8f, 4.5f, 12.5f, 3.5f, 12.5f, 5.0f, 5.8f, 6.0f);
        g.fillPath (beam);
    });
}
} // namespace MediaStateImages
} // namespace orva
