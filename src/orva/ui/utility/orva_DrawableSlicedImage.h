#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** An image drawn at a target size at its own scale, except one source column (sliceX)
    and one source row (sliceY) stretched over the extra width and height; -1 scales
    that whole direction instead. A value: a copy shares the image and keeps the slices. */
class DrawableSlicedImage
{
public:
    DrawableSlicedImage() = default;

    void setImage (const juce::Image& newImage) { image = newImage; }
    const juce::Image& getImage() const noexcept { return image; }

    void setOpacity (float newOpacity) noexcept { opacity = newOpacity; }
    float getOpacity() const noexcept { return opacity; }
    void setOverlayColour (juce::Colour colour) noexcept { overlayColour = colour; }
    juce::Colour getOverlayColour() const noexcept { return overlayColour; }

    void setTargetSize (int width, int height) noexcept { targetWidth = width; targetHeight = height; }
    int getTargetWidth() const noexcept { return targetWidth; }
    int getTargetHeight() const noexcept { return targetHeight; }

    void setSlices (int newSliceY, int newSliceX) noexcept { sliceY = newSliceY; sliceX = newSliceX; }
    int getSliceX() const noexcept { return sliceX; }
    int getSliceY() const noexcept { return sliceY; }

    /** The target size when an image is set, else empty; always at (0, 0). */
    juce::Rectangle<float> getBounds() const;

    /** The image pass at the base alpha times the opacity (unless the overlay is opaque),
        then the overlay pass; the context's state is restored afterwards. The base alpha
        stands for the alpha of the context's current colour, which the framework cannot
        report. */
    void draw (juce::Graphics& g, const juce::AffineTransform& transform, float baseAlpha = 1.0f) const;

    /** The pieces at the target size, each drawn at opacity 1; only the transform's
        translation is used, rounded to whole pixels. */
    void drawSlices (juce::Graphics& g, const juce::AffineTransform& transform, bool fillAlphaChannelWithCurrentBrush) const;

    /** Whether the image pixel shown at (x, y) has an alpha of at least 127. */
    bool hitTest (float x, float y) const;

    std::unique_ptr<DrawableSlicedImage> createCopy() const { return std::make_unique<DrawableSlicedImage> (*this); }

    /** One piece: a source rectangle of the image drawn into a target rectangle. */
    struct Piece
    {
        juce::Rectangle<int> source, target;
    };

    /** At most nine pieces, in drawing order. */
    int computePieces (Piece (&pieces)[9]) const;

private:
    juce::Image image;
    float opacity = 1.0f;
    juce::Colour overlayColour { 0x00000000 };
    int targetWidth = 0;
    int targetHeight = 0;
    int sliceX = -1;
    int sliceY = -1;
};

/** Shows one sliced image as a background layer, always filling itself. */
class SlicedImageLayer : public juce::Component
{
public:
    SlicedImageLayer() = default;

    DrawableSlicedImage& getSlicedImage() noexcept { return slicedImage; }
    const DrawableSlicedImage& getSlicedImage() const noexcept { return slicedImage; }

    void resized() override;
    /** An opaque layer fills red first, so transparent pixels of its image show red. */
    void paint (juce::Graphics& g) override;

private:
    DrawableSlicedImage slicedImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlicedImageLayer)
};
} // namespace orva
