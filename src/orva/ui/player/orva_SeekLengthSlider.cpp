#include "orva/ui/player/orva_SeekLengthSlider.h"

#include "orva/engine/player/orva_Player.h"

namespace orva
{
void SeekLengthSlider::mouseDown (const juce::MouseEvent& e)
{
    // The flags themselves: on Linux isPopupMenu() is the right button alone, and a
    // Ctrl click must step down too.
    if (e.mods.isLeftButtonDown())
        setValue (snapValue (getValue() + 1.0, notDragging), juce::sendNotificationAsync);
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        setValue (snapValue (getValue() - 1.0, notDragging), juce::sendNotificationAsync);
}

void SeekLengthSlider::resized()
{
    juce::Slider::resized();
    font = juce::Font (0.9f * static_cast<float> (getHeight()), juce::Font::plain);
    // The text box is the slider's only Label child.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setFont (font);
}

juce::String SeekLengthSlider::getTextFromValue (double value) { return Player::getSeekLengthText (static_cast<int> (value)); }

double SeekLengthSlider::snapValue (double value, DragMode)
{
    const double minimum = getMinimum(), maximum = getMaximum();
    if (value > maximum)
        return minimum;
    if (value < minimum)
        return maximum;
    return value;
}
} // namespace orva
