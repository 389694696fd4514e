/*
 * Paints a triangle scaled to the button's width: at 16 x 100, s is 14 and half is 7, so it spans
 * x from 1 to 15 and y from 36 to 64.
 */
#include "orva/ui/components/orva_DockerButton.h"

namespace orva
{
void DockerButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const auto wash = juce::Colours::white.withAlpha (0.3f);
    if (isMouseOverButton)
        g.fillAll (wash);
    // Hovered and pressed together, the two washes add up to 51 % white (1 - 0.7 x 0.7).
    if (isButtonDown)
        g.fillAll (wash);

    const int w = getWidth(), h = getHeight();
    const int s = w - 2, half = s / 2;
    juce::Path arrow;
    arrow.addTriangle ((float) (w / 2 - half), (float) (h / 2 - s), (float) (w / 2 - half), (float) (h / 2 + s),
                       (float) (w / 2 + half), (float) (h / 2));
    g.setColour (juce::Colours::lightgrey);
    g.fillPath (arrow);
}
} // namespace orva
