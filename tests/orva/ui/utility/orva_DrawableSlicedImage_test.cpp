/*
 * Checks a drawable that fills a target size by stretching one row and one column of its image and
 * leaving the rest at its own scale. codedImage writes each pixel's coordinates into its colour,
 * drawable sets up the object under test and piecesOf turns its source and target rectangles into
 * a comparable list. The tests follow the same mapping from the computed pieces to drawn pixels
 * and then to hit tests, before they cover copies and the layer component that wraps the drawable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orva/ui/utility/orva_DrawableSlicedImage.h"

using namespace orva;
using juce::Rectangle;

namespace
{
/** Pixel (x, y) is opaque with red x and green y, so a drawn pixel names its source. */
juce::Image codedImage (int w, int h)
{
    // Left uncleared because the loops set every pixel. Coordinates must stay below 256 to fit a
    // colour channel.
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, 0));
    return image;
}

// The row slice comes before the column slice, though sizes are given width first; -1 turns a
// slice off.
DrawableSlicedImage drawable (const juce::Image& image, int targetW, int targetH, int sliceY, int sliceX)
{
    DrawableSlicedImage d;
    d.setImage (image);
    d.setTargetSize (targetW, targetH);
    d.setSlices (sliceY, sliceX);
    return d;
}

using Pieces = std::vector<std::pair<Rectangle<int>, Rectangle<int>>>;

Pieces piecesOf (const DrawableSlicedImage& d)
{
    // Two slices cut each direction into at most three bands, so nine pieces are the most there
    // can be.
    DrawableSlicedImage::Piece pieces[9];
    const int n = d.computePieces (pieces);
    Pieces list;
    for (int i = 0; i < n; ++i)
        list.emplace_back (pieces[i].source, pieces[i].target);
    return list;
}
} // namespace

TEST (DrawableSlicedImage, PiecesFollowTheBandsOfBothSlices)
{
    // Pieces are listed band by band from the top, left to right within a band. In the column case
    // the target has 100 - 20 = 80 extra columns: image columns 0 to 9 stay, column 10 is
    // stretched over 10 to 89, and columns 10 to 19 move to 90. Column 10 is therefore used twice.
    // In the shorter case the bottom part starts at 4 + (6 - 10) = 0 and covers the top one. In
    // the last case column 1 spans 2 columns and row 2 spans 3 rows.
    struct Case { const char* what; int imageW, imageH, targetW, targetH, sliceY, sliceX; Pieces expected; } cases[] = {
        { "column slice", 20, 10, 100, 10, -1, 10,
          { { { 0, 0, 10, 10 }, { 0, 0, 10, 10 } }, { { 10, 0, 1, 10 }, { 10, 0, 80, 10 } }, { { 10, 0, 10, 10 }, { 90, 0, 10, 10 } } } },
        { "no slice: one scaled piece", 20, 10, 40, 30, -1, -1, { { { 0, 0, 20, 10 }, { 0, 0, 40, 30 } } } },
        { "target equals the image: four pieces one to one", 20, 10, 20, 10, 4, 10,
          { { { 0, 0, 10, 4 }, { 0, 0, 10, 4 } }, { { 10, 0, 10, 4 }, { 10, 0, 10, 4 } },
            { { 0, 4, 10, 6 }, { 0, 4, 10, 6 } }, { { 10, 4, 10, 6 }, { 10, 4, 10, 6 } } } },
        { "narrower: the right part is not moved back", 20, 10, 15, 10, -1, 10,
          { { { 0, 0, 10, 10 }, { 0, 0, 10, 10 } }, { { 10, 0, 10, 10 }, { 10, 0, 10, 10 } } } },
        { "shorter: the bottom part is bottom-aligned over the top", 20, 10, 20, 6, 4, -1,
          { { { 0, 0, 20, 4 }, { 0, 0, 20, 4 } }, { { 0, 4, 20, 6 }, { 0, 0, 20, 6 } } } },
        { "both slices stretched: nine pieces", 4, 4, 6, 7, 2, 1,
          { { { 0, 0, 1, 2 }, { 0, 0, 1, 2 } }, { { 1, 0, 1, 2 }, { 1, 0, 2, 2 } }, { { 1, 0, 3, 2 }, { 3, 0, 3, 2 } },
            { { 0, 2, 1, 1 }, { 0, 2, 1, 3 } }, { { 1, 2, 1, 1 }, { 1, 2, 2, 3 } }, { { 1, 2, 3, 1 }, { 3, 2, 3, 3 } },
            { { 0, 2, 1, 2 }, { 0, 5, 1, 2 } }, { { 1, 2, 1, 2 }, { 1, 5, 2, 2 } }, { { 1, 2, 3, 2 }, { 3, 5, 3, 2 } } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (piecesOf (drawable (codedImage (c.imageW, c.imageH), c.targetW, c.targetH, c.sliceY, c.sliceX)), c.expected) << c.what;

    // Without an image only the upper limit is checked, as piecesOf has room for nine pieces.
    EXPECT_TRUE (piecesOf (drawable ({}, 100, 100, 3, 3)).size() <= 9);
    EXPECT_EQ (DrawableSlicedImage().getBounds(), Rectangle<float>()) << "no image, no bounds";
    // The bounds follow the target size, not the 2 by 2 image.
    EXPECT_EQ (drawable (codedImage (2, 2), 30, 40, -1, -1).getBounds(), Rectangle<float> (0, 0, 30, 40));
}

TEST (DrawableSlicedImage, EveryTargetPixelShowsItsSourcePixel)
{
    const auto image = codedImage (20, 10);
    struct Case { int targetW, targetH, sliceY, sliceX; float dx, dy; } cases[] = {
        { 100, 10, -1, 10, 0.0f, 0.0f },
        { 100, 30, 4, 10, 3.4f, 2.6f }, // translation rounded to (3, 3)
        { 20, 10, 4, 10, 0.0f, 0.0f },
        { 15, 7, 4, 10, 0.0f, 0.0f },
    };
    // A narrower target skips the stretch column without moving the right part back;
    // a shorter one still advances by the (negative) stretch row: bottom-aligned.
    auto sourceOf = [] (int target, int slice, int targetSize, int imageSize, bool advancesWhenEmpty)
    {
        // Positive when the slice is stretched, negative when the target is smaller than the
        // image. With 100 columns for 20 and slice 10 it is 80: target 9 shows 9, targets 10 to 89
        // show 10, and target 99 shows 19.
        const int extra = targetSize - imageSize;
        if (extra < 0 && ! advancesWhenEmpty)
            return target;
        // With 7 rows for 10 and slice 4, extra is -3 and only row 0 is below 4 - 3 = 1. Row 1
        // falls through to the last line and shows image row 4, row 6 shows row 9.
        if (target < slice + juce::jmin (0, extra))
            return target;
        if (target < slice + extra)
            return slice;
        // An unsliced direction passes -1 and ends up here; that is right only because its target
        // and image sizes are equal, so extra is 0.
        return target - extra;
    };
    for (const auto& c : cases)
    {
        const auto d = drawable (image, c.targetW, c.targetH, c.sliceY, c.sliceX);
        // The 5 spare pixels leave room for the translation by 3 and for the column beyond the
        // target that is read at the end.
        juce::Image canvas (juce::Image::ARGB, c.targetW + 5, c.targetH + 5, true);
        {
            // The context ends with this block, so the drawing is finished before pixels are read.
            juce::Graphics g (canvas);
            g.setOpacity (0.25f); // every piece is drawn at opacity 1 whatever the caller set
            d.drawSlices (g, juce::AffineTransform::translation (c.dx, c.dy), false);
        }
        const int ox = (int) std::nearbyint (c.dx), oy = (int) std::nearbyint (c.dy);
        int wrong = 0;
        for (int y = 0; y < c.targetH; ++y)
            for (int x = 0; x < c.targetW; ++x)
            {
                const auto expected = juce::Colour ((juce::uint8) sourceOf (x, c.sliceX, c.targetW, 20, false),
                                                    (juce::uint8) sourceOf (y, c.sliceY, c.targetH, 10, true), 0);
                // The counter rises only on a mismatch, since the right side of && is skipped
                // otherwise. It counts every mismatch but prints the first five.
                if (canvas.getPixelAt (x + ox, y + oy) != expected && wrong++ < 5)
                    ADD_FAILURE() << c.targetW << "x" << c.targetH << " at " << x << "," << y << ": "
                                  << canvas.getPixelAt (x + ox, y + oy).toDisplayString (true);
            }
        EXPECT_EQ (wrong, 0);
        // At width 15 the right part keeps its place at 10 and reaches to 20, so column 15 is
        // painted. At 20 or more the last piece ends exactly at the target's edge.
        EXPECT_EQ (canvas.getPixelAt (c.targetW + ox, oy).getAlpha(), c.targetW >= 20 ? 0 : 255)
            << "only a narrower target is overdrawn on the right";
    }
}

TEST (DrawableSlicedImage, DrawPaintsTheImageThenItsOverlayAndRestoresTheContext)
{
    // One opaque pixel, one half transparent and two clear; the last stays clear so that the
    // caller's own fill is all that shows there.
    juce::Image image (juce::Image::ARGB, 4, 1, true);
    image.setPixelAt (0, 0, juce::Colours::white);
    image.setPixelAt (1, 0, juce::Colours::white.withAlpha ((juce::uint8) 128));

    auto d = drawable (image, 4, 1, -1, -1);
    auto drawn = [&] (const DrawableSlicedImage& what)
    {
        juce::Image canvas (juce::Image::ARGB, 4, 1, true);
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::green);
        what.draw (g, {});
        g.fillRect (3, 0, 1, 1); // the caller's colour survives the draw
        return canvas;
    };

    auto plain = drawn (d);
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colour (juce::Colours::white));
    EXPECT_EQ (plain.getPixelAt (2, 0).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (3, 0), juce::Colour (juce::Colours::green));

    // If the image were drawn beneath the overlay, the half-transparent pixel would build up to an
    // alpha of about 192; 128 shows that one pass was made.
    d.setOverlayColour (juce::Colours::blue);
    auto overlaid = drawn (d);
    EXPECT_EQ (overlaid.getPixelAt (0, 0), juce::Colour (juce::Colours::blue)) << "an opaque overlay replaces the image pass";
    EXPECT_EQ (overlaid.getPixelAt (1, 0).getBlue(), 255);
    EXPECT_NEAR (overlaid.getPixelAt (1, 0).getAlpha(), 128, 1) << "the overlay fills the image's alpha";
    EXPECT_EQ (overlaid.getPixelAt (3, 0), juce::Colour (juce::Colours::green));

    EXPECT_EQ (drawn (DrawableSlicedImage()).getPixelAt (0, 0).getAlpha(), 0) << "no image draws nothing";
}

TEST (DrawableSlicedImage, HitTestsFindTheSourcePixelThroughTheSlices)
{
    // Column 0 is transparent, column 1 opaque; rows carry the alpha under test.
    juce::Image image (juce::Image::ARGB, 3, 100, true);
    for (int y = 0; y < 100; ++y)
        image.setPixelAt (1, y, juce::Colours::white);
    // The threshold lies between these values: an alpha of 127 is hit and 126 is not.
    image.setPixelAt (2, 40, juce::Colours::white.withAlpha ((juce::uint8) 127));
    image.setPixelAt (2, 70, juce::Colours::white.withAlpha ((juce::uint8) 126));
    image.setPixelAt (2, 71, juce::Colours::white.withAlpha ((juce::uint8) 127));

    const auto d = drawable (image, 3, 160, 40, -1);
    // The target has 160 - 100 = 60 extra rows. Rows 40 to 99 all test image row 40, and from 100
    // on the row is the target's less 60, so 130 tests row 70 with alpha 126 and 131 tests row 71
    // with alpha 127.
    EXPECT_FALSE (d.hitTest (2, 130));
    EXPECT_TRUE (d.hitTest (2, 131));
    EXPECT_TRUE (d.hitTest (2, 40));
    EXPECT_TRUE (d.hitTest (2, 99));
    // One row above the slice the test uses image row 39, which is clear in this column.
    EXPECT_FALSE (d.hitTest (2, 39));
    EXPECT_TRUE (d.hitTest (2, 100)) << "the bottom part starts with image row 40 again";
    EXPECT_TRUE (d.hitTest (1, 159));
    EXPECT_FALSE (d.hitTest (1, 160)) << "y = target height is outside";
    EXPECT_FALSE (d.hitTest (3, 5)) << "x = target width is outside";
    EXPECT_FALSE (d.hitTest (1, -0.1f));
    // Coordinates are rounded, not cut off: 0.6 becomes the opaque column 1 and 0.4 the clear
    // column 0.
    EXPECT_TRUE (d.hitTest (0.6f, 10));
    EXPECT_FALSE (d.hitTest (0.4f, 10));
    EXPECT_TRUE (d.hitTest (2.5f, 40)) << "2.5 rounds to the even 2";
    EXPECT_FALSE (d.hitTest (1.5f, 10)) << "1.5 rounds to the even 2, transparent at row 10";

    // Shorter than the image: rows from the slice on test rows |e| further down.
    const auto shorter = drawable (image, 3, 70, 40, -1);
    EXPECT_FALSE (shorter.hitTest (2, 40)) << "row 40 + 30 = 70";
    // Row 41 + 30 = 71 has the alpha of 127 that counts as a hit.
    EXPECT_TRUE (shorter.hitTest (2, 41));

    // Unsliced directions are not scaled back: past the image nothing is hit.
    const auto scaled = drawable (image, 30, 200, -1, -1);
    EXPECT_TRUE (scaled.hitTest (1, 99));
    // Row 150 is inside the 200-row target but beyond the image's 100 rows; the next check does
    // the same with column 20 of a 3-column image.
    EXPECT_FALSE (scaled.hitTest (1, 150));
    EXPECT_FALSE (scaled.hitTest (20, 10));
    EXPECT_FALSE (drawable (image, 3, 300, 200, -1).hitTest (1, 250)) << "a slice below the image";
    EXPECT_FALSE (DrawableSlicedImage().hitTest (0, 0));
}

TEST (DrawableSlicedImage, ACopySharesTheImageAndKeepsEverything)
{
    const auto cached = codedImage (5, 5);
    juce::ImageCache::addImageToCache (cached, 0x5eed);
    // Taken after the image is cached, so the cache's own reference is in the baseline and only
    // the drawables add to it.
    const int references = cached.getReferenceCount();
    auto source = drawable (cached, 50, 60, 2, 3);
    source.setOpacity (0.5f);
    source.setOverlayColour (juce::Colours::red);
    auto copy = source.createCopy();
    EXPECT_EQ (copy->getImage(), source.getImage()) << "the same pixel data";
    EXPECT_EQ (copy->getSliceX(), 3);
    EXPECT_EQ (copy->getSliceY(), 2);
    EXPECT_EQ (copy->getTargetWidth(), 50);
    EXPECT_EQ (copy->getTargetHeight(), 60);
    EXPECT_EQ (copy->getOpacity(), 0.5f);
    EXPECT_EQ (copy->getOverlayColour(), juce::Colour (juce::Colours::red));
    EXPECT_EQ (cached.getReferenceCount(), references + 2) << "the source and the copy hold it";
    copy.reset();
    EXPECT_EQ (cached.getReferenceCount(), references + 1) << "a deleted copy gives its reference back";
}

TEST (SlicedImageLayer, FillsItselfWithItsImageAndAnOpaqueLayerShowsRedThroughTransparency)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    // The two left columns are white and the two right ones clear.
    image.clear ({ 0, 0, 2, 4 }, juce::Colours::white);

    for (bool opaque : { false, true })
    {
        SlicedImageLayer layer;
        layer.getSlicedImage().setImage (image);
        layer.getSlicedImage().setSlices (-1, 1);
        layer.setOpaque (opaque);
        // Resizing the layer is what sets the drawable's target size; the test never sets it
        // directly.
        layer.setSize (10, 4);
        EXPECT_EQ (layer.getSlicedImage().getTargetWidth(), 10);
        EXPECT_EQ (layer.getSlicedImage().getTargetHeight(), 4);

        const auto snapshot = layer.createComponentSnapshot (layer.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (snapshot.getPixelAt (0, 0), juce::Colour (juce::Colours::white));
        // 10 - 4 = 6 extra columns stretch image column 1 over 1 to 6, so 6 is the last of them.
        // Columns 7 to 9 show image columns 1 to 3, which makes 9 a clear one.
        EXPECT_EQ (snapshot.getPixelAt (6, 0), juce::Colour (juce::Colours::white)) << "the stretched column";
        EXPECT_EQ (snapshot.getPixelAt (9, 3), opaque ? juce::Colour (juce::Colours::red) : juce::Colour())
            << (opaque ? "opaque" : "transparent");
    }
}
