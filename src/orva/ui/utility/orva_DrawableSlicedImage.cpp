/*
 * Draws a picture at another size by cutting it at one column and one row, so that the corners
 * keep their scale while the cut lines fill the gained space. makeBands splits one direction into
 * three bands, computePieces crosses the bands of both directions into rectangle pairs, and
 * drawSlices paints those pairs. draw runs drawSlices for the picture and again for the overlay
 * colour, as needed. hitTest goes the other way, from a target point back to an image pixel.
 */
#include "orva/ui/utility/orva_DrawableSlicedImage.h"

#include <cmath>

namespace orva
{
namespace
{
/** Source advance and size, target advance and size of one band. */
struct Band
{
    int sourceAdvance = 0, sourceSize = 0, targetAdvance = 0, targetSize = 0;

    bool isEmpty() const noexcept { return sourceSize < 1 && targetSize < 1; }
};

// The slice pixel is used twice, alone for the stretched band and again as the first pixel of the
// last band, which is why the middle source advance is 0. Image size 10, slice 4 and target 16 map
// 4 pixels to 4, pixel 4 to the 6 extra ones, and the last 6 to 6.
void makeBands (Band (&bands)[3], int slice, int imageSize, int targetSize)
{
    if (slice >= 0)
    {
        const int extra = targetSize - imageSize;
        bands[0] = { slice, slice, slice, slice };
        bands[1] = { 0, extra > 0 ? 1 : 0, extra, extra };
        bands[2] = { imageSize - slice, imageSize - slice, imageSize - slice, imageSize - slice };
    }
    else
    {
        bands[0] = {};
        bands[1] = { imageSize, imageSize, targetSize, targetSize };
        bands[2] = {};
    }
}

/** Maps a target coordinate to the image coordinate it shows along a sliced direction. */
int mapThroughSlice (int position, int slice, int targetSize, int imageSize)
{
    if (slice < 0 || position < slice)
        return position;
    const int extra = targetSize - imageSize;
    // With image size 10, slice 4 and target 16, positions 4 to 9 show pixel 4, position 10 shows
    // it again and position 15 shows pixel 9.
    return position < slice + extra ? slice : position - extra;
}
} // namespace

juce::Rectangle<float> DrawableSlicedImage::getBounds() const
{
    if (! image.isValid())
        return {};
    return { 0.0f, 0.0f, (float) targetWidth, (float) targetHeight };
}

int DrawableSlicedImage::computePieces (Piece (&pieces)[9]) const
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    Band columns[3], rows[3];
    makeBands (columns, sliceX, w, targetWidth);
    makeBands (rows, sliceY, h, targetHeight);

    int count = 0;
    int sourceY = 0, targetY = 0;
    for (const auto& row : rows)
    {
        if (! row.isEmpty())
        {
            int sourceX = 0, targetX = 0;
            for (const auto& column : columns)
            {
                if (column.isEmpty())
                    continue;
                pieces[count++] = { { sourceX, sourceY, column.sourceSize, row.sourceSize },
                                    { targetX, targetY, column.targetSize, row.targetSize } };
                sourceX += column.sourceAdvance;
                targetX += column.targetAdvance;
            }
        }
        // An empty row still advances: a negative stretch row bottom-aligns the last one.
        sourceY += row.sourceAdvance;
        // With image height 10, slice 4 and target 7, the middle row moves targetY from 4 back to
        // 1, so the last row covers 1 to 7 and is drawn over part of the first.
        targetY += row.targetAdvance;
    }
    return count;
}

void DrawableSlicedImage::drawSlices (juce::Graphics& g, const juce::AffineTransform& transform, bool fillAlpha) const
{
    if (! image.isValid())
        return;
    Piece pieces[9];
    const int count = computePieces (pieces);
    const int dx = (int) std::nearbyint (transform.getTranslationX());
    const int dy = (int) std::nearbyint (transform.getTranslationY());
    for (int i = 0; i < count; ++i)
    {
        const auto target = pieces[i].target.translated (dx, dy);
        const auto& source = pieces[i].source;
        // A stretched one-pixel band is tiled, not scaled: scaling leaves the piece's
        // corner pixels partly transparent, a seam over what lies beneath.
        const bool repeated = (source.getWidth() == 1 && target.getWidth() > 1) || (source.getHeight() == 1 && target.getHeight() > 1);
        // Undoes the opacity and image fill of this piece, so the next one starts from the
        // caller's brush.
        juce::Graphics::ScopedSaveState pieceState (g);
        g.setOpacity (1.0f);
        if (repeated && ! fillAlpha)
        {
            // The translation puts the tile's origin at the target's corner, so the pattern starts
            // with the piece's own first pixel.
            g.setFillType (juce::FillType (image.getClippedImage (source),
                                           juce::AffineTransform::translation ((float) target.getX(), (float) target.getY())));
            g.fillRect (target);
            continue;
        }
        g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight(), fillAlpha);
    }
}

void DrawableSlicedImage::draw (juce::Graphics& g, const juce::AffineTransform& transform, float baseAlpha) const
{
    if (! image.isValid() || image.getWidth() == 0 || image.getHeight() == 0)
        return;
    juce::Graphics::ScopedSaveState state (g);
    // An opaque overlay supplies the colour of the whole shape, so the picture pass beneath it is
    // left out.
    if (opacity > 0.0f && ! overlayColour.isOpaque())
    {
        g.setColour (juce::Colours::black.withAlpha (baseAlpha * opacity));
        drawSlices (g, transform, false);
    }
    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour.withMultipliedAlpha (baseAlpha));
        drawSlices (g, transform, true);
    }
}

bool DrawableSlicedImage::hitTest (float x, float y) const
{
    if (! image.isValid() || x < 0.0f || y < 0.0f || x >= (float) targetWidth || y >= (float) targetHeight)
        return false;
    const int py = mapThroughSlice ((int) std::nearbyint (y), sliceY, targetHeight, image.getHeight());
    // Rounding can reach the target's edge: with target 16, image 10 and a slice at 4, x = 15.7
    // becomes 16 and maps to pixel 10, which the range check rejects.
    const int px = mapThroughSlice ((int) std::nearbyint (x), sliceX, targetWidth, image.getWidth());
    // A direction without a slice is not scaled back, and a slice may lie past the
    // image: never read outside it.
    if (! juce::isPositiveAndBelow (px, image.getWidth()) || ! juce::isPositiveAndBelow (py, image.getHeight()))
        return false;
    return image.getPixelAt (px, py).getAlpha() >= 127;
}

void SlicedImageLayer::resized()
{
    slicedImage.setTargetSize (getWidth(), getHeight());
}

void SlicedImageLayer::paint (juce::Graphics& g)
{
    // The framework does not paint what lies behind an opaque component, so the whole area must be
    // covered here.
    if (isOpaque())
        g.fillAll (juce::Colours::red);
    slicedImage.draw (g, {}, 1.0f);
}
} // namespace orva
