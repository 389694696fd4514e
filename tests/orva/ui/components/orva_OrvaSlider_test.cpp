/*
 * Checks which of a slider's picture slots decide its thumb size and whether it can be painted,
 * and which rotary frame is shown for an angle. Pictures are plain colours registered by id, so a
 * pixel tells which frame was chosen. The rotary hit test reads the first frame's pixels through
 * the transform used for drawing.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

using namespace orva;
using juce::Colour;

namespace
{
juce::int64 picture (int w, int h, Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return ImageRegistry::store (image);
}

Colour frameColour (int k) { return Colour ((juce::uint8) k, 100, 200); }
} // namespace

TEST (OrvaSlider, NewSliderHasNoPictures)
{
    OrvaSlider slider ("new");
    EXPECT_EQ (slider.getName(), "new");
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (slider.isPaintable());
    EXPECT_EQ (slider.numRotarySliderImages(), 0);
    // The angle is passed by reference and rewritten when a frame is found; with no frames it must
    // keep its value.
    float angle = 2.5f;
    EXPECT_FALSE (slider.getRotarySliderImage (angle).isValid());
    EXPECT_EQ (angle, 2.5f);
}

TEST (OrvaSlider, ThumbHalfSizesAndPaintability)
{
    OrvaSlider slider ("fader");
    // Half sizes are cut to whole pixels: slot 1 is 30 wide and gives 15, slot 4 is 21 high and
    // gives 10.
    slider.setImage (1, picture (30, 8, Colour (0xFF111111)));
    slider.setImage (4, picture (8, 21, Colour (0xFF222222)));
    EXPECT_EQ (slider.getHorizontalThumbHalfSize(), 15);
    EXPECT_EQ (slider.getVerticalThumbHalfSize(), 10);

    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setImage (3, picture (8, 100, Colour (0xFF333333)));
    EXPECT_FALSE (slider.isPaintable());
    // Slots 3, 4 and 5 together make a vertical slider paintable. The horizontal style stays
    // unpaintable with slot 1 alone beside them.
    slider.setImage (5, picture (8, 21, Colour (0xFF444444)));
    EXPECT_TRUE (slider.isPaintable());
    EXPECT_TRUE (slider.hasAllLinearSliderImages (true));
    EXPECT_FALSE (slider.hasAllLinearSliderImages (false));
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_FALSE (slider.isPaintable());

    OrvaLookAndFeel lf;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setSize (30, 200);
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 10) << "its own half size";
}

TEST (OrvaSlider, FramesForAngles)
{
    OrvaSlider knob ("knob");
    for (int k = 0; k < 32; ++k)
        knob.setImage (OrvaSlider::firstRotaryFrame + k, picture (10, 10, frameColour (k)));
    EXPECT_EQ (knob.numRotarySliderImages(), 32);

    const float twoPi = 6.2831855f;
    // The nearest frame wins, each spanning 2 pi / 32: 3.0 is 15.28 frames, so 15, and 2 pi - 0.01
    // is 31.95, which rounds to 32 and wraps to 0. The angle then becomes the frame's own, about
    // 2.945 for frame 15.
    const struct { float angle; int frame; } cases[] = { { 3.0f, 15 }, { -0.1f, 31 }, { 1.0f, 5 }, { twoPi - 0.01f, 0 } };
    for (const auto& c : cases)
    {
        float angle = c.angle;
        EXPECT_EQ (knob.getRotarySliderImage (angle).getPixelAt (0, 0), frameColour (c.frame)) << c.angle;
        EXPECT_FLOAT_EQ (angle, (float) c.frame * twoPi / 32.0f) << c.angle;
    }

    OrvaSlider gap ("gap");
    gap.setImage (OrvaSlider::firstRotaryFrame + 3, picture (10, 10, frameColour (3)));
    EXPECT_EQ (gap.numRotarySliderImages(), 4) << "gaps below the highest frame count";
    float angle = 0.0f;
    EXPECT_FALSE (gap.getRotarySliderImage (angle).isValid()) << "frame 0 is empty";
}

TEST (OrvaSlider, RotaryHitsFollowTheFirstFrame)
{
    OrvaLookAndFeel lf;
    OrvaSlider knob ("knob");
    knob.setLookAndFeel (&lf);
    knob.setSize (40, 40);
    juce::Image frame (juce::Image::ARGB, 40, 40, true);
    // Only the square from 10 to 30 is opaque; hits follow the pixels, not the bounds.
    frame.clear ({ 10, 10, 20, 20 }, Colour (0xFFFFFFFF));
    knob.setImage (OrvaSlider::firstRotaryFrame, ImageRegistry::store (frame));

    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    EXPECT_TRUE (knob.hitTest (20, 20));
    EXPECT_FALSE (knob.hitTest (2, 2));
    // Shifted right by 20, the point (20, 20) maps back to (0, 20), which is transparent, and (35,
    // 20) to (15, 20), inside the square.
    knob.setImageTransform (juce::AffineTransform::translation (20.0f, 0.0f));
    EXPECT_FALSE (knob.hitTest (20, 20)) << "mapped back through the drawing's transform";
    EXPECT_TRUE (knob.hitTest (35, 20));
    knob.setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_TRUE (knob.hitTest (2, 2)) << "linear sliders take the framework's test";
    knob.setLookAndFeel (nullptr);
}
