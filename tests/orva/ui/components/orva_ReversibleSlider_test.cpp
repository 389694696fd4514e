/*
 * Checks a slider wrapper that can mirror its track, by comparing it with a plain slider of the
 * same style, range and size. Reversal is expected to affect drawing and clicks alike, to vanish
 * when switched off, and to leave the on-screen direction of the wheel unchanged. Mouse input goes
 * straight into the handlers as made-up events.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/components/orva_ReversibleSlider.h"

using namespace orva;

namespace
{
using SeekSlider = ReversibleSlider<OrvaSlider>;

// Builds a single click without movement: position and mouse-down position are the same, and y =
// 10 is the middle of the 20 pixel high slider.
juce::MouseEvent eventAt (juce::Component& target, float x, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { x, 10.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                             now, { x, 10.0f }, now, 1, false);
}

void prepare (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 100.0);
    slider.setSize (200, 20);
}
} // namespace

TEST (ReversibleSlider, ReversedTheThumbAndClicksAreMirrored)
{
    SeekSlider reversed ("seekSlider");
    OrvaSlider plain ("plain");
    prepare (reversed);
    prepare (plain);
    reversed.setReversed (true);
    EXPECT_TRUE (reversed.isReversed());

    reversed.setValue (25.0);
    // Unmirrored, 25 of 100 lies at 0.25, so mirrored it lies at 1 - 0.25 = 0.75. The two
    // conversions have to stay inverses of each other, or a click would miss the drawn thumb.
    EXPECT_DOUBLE_EQ (reversed.valueToProportionOfLength (25.0), 0.75);
    EXPECT_DOUBLE_EQ (reversed.proportionOfLengthToValue (0.75), 25.0);
    plain.setValue (75.0);
    const float x = plain.getPositionOfValue (75.0);
    EXPECT_FLOAT_EQ (reversed.getPositionOfValue (25.0), x) << "drawn where 75 is normally";

    // Moves the value away from 25 first, so that only the click can bring it back.
    reversed.setValue (90.0);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    reversed.mouseDown (eventAt (reversed, x, left));
    reversed.mouseUp (eventAt (reversed, x, {}));
    EXPECT_NEAR (reversed.getValue(), 25.0, 0.5) << "a click at proportion 0.75 gives 25";

    EXPECT_DOUBLE_EQ (reversed.valueToProportionOfLength (0.0), 1.0) << "the start of the range at the far end";
    EXPECT_DOUBLE_EQ (reversed.valueToProportionOfLength (100.0), 0.0);
}

TEST (ReversibleSlider, NotReversedItIsTheImageSlider)
{
    SeekSlider slider ("seekSlider");
    OrvaSlider plain ("plain");
    prepare (slider);
    prepare (plain);
    // The skew makes the mapping uneven: 25 lands at the square root of 0.25, which is 0.5. A
    // wrapper that ignored the skew would differ here.
    slider.setSkewFactor (0.5);
    plain.setSkewFactor (0.5);
    for (double v : { 0.0, 10.0, 25.0, 63.0, 100.0 })
    {
        EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (v), plain.valueToProportionOfLength (v));
        EXPECT_FLOAT_EQ (slider.getPositionOfValue (v), plain.getPositionOfValue (v));
    }
    for (double p : { 0.0, 0.3, 0.75, 1.0 })
        EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (p), plain.proportionOfLengthToValue (p));

    slider.setReversed (true);
    slider.setReversed (false);
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (25.0), plain.valueToProportionOfLength (25.0));
}

TEST (ReversibleSlider, AWheelStepMovesTheThumbTheSameWayOnScreen)
{
    float moved[2] = {};
    for (int reversed = 0; reversed < 2; ++reversed)
    {
        SeekSlider slider ("seekSlider");
        prepare (slider);
        slider.setReversed (reversed == 1);
        // The middle of the range is its own mirror image, so both passes start from the same
        // pixel. Equal movement on screen then means that the reversed value goes down where the
        // normal one goes up.
        slider.setValue (50.0);
        const float before = slider.getPositionOfValue (slider.getValue());

        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.2f;
        slider.mouseWheelMove (eventAt (slider, 100.0f, {}), wheel);
        moved[reversed] = slider.getPositionOfValue (slider.getValue()) - before;
        EXPECT_NE (slider.getValue(), 50.0) << "reversed " << reversed;
    }
    EXPECT_GT (moved[0], 0.0f);
    EXPECT_FLOAT_EQ (moved[0], moved[1]);
}
