// The seek-length slider stepped by clicks with each button and modifier, wrapping at
// both ends; drags change nothing; its text and font.

#include <gtest/gtest.h>

#include "orva/ui/player/orva_SeekLengthSlider.h"

#include "support/ui_MouseEvents.h"

using namespace orva;

namespace
{
// Drives the slider directly with made-up mouse events and reads its value back, with no window or
// message loop. Maker gives every test a fresh slider with the whole steps 0 to 8, which are also
// the indices of the names it shows. The helper below takes a plain event and rebuilds it with the
// wanted modifier flags, since an event's modifiers cannot be changed once it is made.
juce::MouseEvent withMods (juce::Component& c, int mods)
{
    const auto e = uitest::mouseEvent (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }, 1, false);
    return { e.source, e.position, juce::ModifierKeys (mods), 0, 0, 0, 0, 0, &c, &c, e.eventTime, e.mouseDownPosition, e.mouseDownTime, 1, false };
}

struct Maker
{
    Maker()
    {
        slider.setRange (0.0, 8.0, 1.0);
        slider.setSize (40, 20);
    }
    SeekLengthSlider slider;
};
} // namespace

TEST (SeekLengthSlider, AClickStepsUpOrDownAndWrapsAround)
{
    using M = juce::ModifierKeys;
    // Each row is the start value, the modifiers and the value after one click. Ctrl alone steps
    // down like the right button, and when both directions are asked for at once the value stays,
    // even at the end of the range, as with 8.
    const struct
    {
        double from;
        int mods;
        double to;
    } cases[] = {
        { 3, M::leftButtonModifier, 4 },
        { 8, M::leftButtonModifier, 0 },
        { 3, M::rightButtonModifier, 2 },
        { 0, M::rightButtonModifier, 8 },
        { 0, M::ctrlModifier, 8 },
        { 5, M::leftButtonModifier | M::ctrlModifier, 5 },
        { 8, M::leftButtonModifier | M::rightButtonModifier, 8 },
        { 4, M::noModifiers, 4 },
        { 4, M::middleButtonModifier, 4 },
    };
    for (const auto& c : cases)
    {
        Maker m;
        m.slider.setValue (c.from, juce::dontSendNotification);
        m.slider.mouseDown (withMods (m.slider, c.mods));
        EXPECT_EQ (m.slider.getValue(), c.to) << c.from << " " << c.mods;
    }
}

TEST (SeekLengthSlider, DraggingChangesNothing)
{
    Maker m;
    m.slider.setValue (2.0, juce::dontSendNotification);
    // The pointer positions lie 30 pixels apart on a slider 40 pixels wide, far enough to move an
    // ordinary slider.
    m.slider.mouseDrag (uitest::mouseEvent (m.slider, { 35.0f, 5.0f }, { 5.0f, 5.0f }, 1, true));
    EXPECT_EQ (m.slider.getValue(), 2.0);
}

TEST (SeekLengthSlider, ShowsTheSeekLengthsNamesInAFontOfNineTenthsOfItsHeight)
{
    Maker m;
    const char* names[] = { "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ (m.slider.getTextFromValue (i), names[i]);
    // The fraction is cut off, not rounded: 3.7 gives index 3, where rounding would give "1".
    EXPECT_EQ (m.slider.getTextFromValue (3.7), "1/2");
    // One step past an end comes back at the other, which is how a click wraps: 9 becomes 0 and -1
    // becomes 8.
    EXPECT_EQ (m.slider.snapValue (9.0, juce::Slider::notDragging), 0.0);
    EXPECT_EQ (m.slider.snapValue (-1.0, juce::Slider::notDragging), 8.0);
    EXPECT_EQ (m.slider.snapValue (6.0, juce::Slider::notDragging), 6.0);

    m.slider.setSliderStyle (juce::Slider::LinearBar);
    m.slider.setSize (40, 30);
    // Nine tenths of the new height: 30 * 0.9 = 27.
    EXPECT_FLOAT_EQ (m.slider.getTextFont().getHeight(), 27.0f);
    int labels = 0;
    for (auto* child : m.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            ++labels;
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), 27.0f);
        }
    // Without this count the font check in the loop would pass even if no label were found.
    EXPECT_EQ (labels, 1);
}
