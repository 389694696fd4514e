/*
 * The colour, font and attitude setters store a value and, when it differs from the stored one,
 * call a virtual hook whose default repaints or lays out the object's own component. That
 * component is found by a run-time cast, and without one the hooks do nothing. Automatic attitude
 * closes a loop: a resize reaches Rocking as a listener, the proportions give an attitude, and
 * only a changed one causes another layout.
 */
#include "orva/ui/utility/orva_ComponentMixins.h"

namespace orva
{
juce::Component* ComponentMixin::getComponent()
{
    if (resolveFromSelf)
        component = dynamic_cast<juce::Component*> (this);
    return component;
}

void Coloured::setKindColour (ColourKind kind, const juce::Colour& colour)
{
    if (colours[kind] == colour)
        return;
    colours[kind] = colour;
    colourChanged (kind, colour);
}

void Coloured::colourChanged (ColourKind, const juce::Colour&)
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}

void Typeset::setKindFont (FontKind kind, const juce::Font& font)
{
    if (fonts[kind] == font)
        return;
    fonts[kind] = font;
    fontChanged (kind, font);
}

void Typeset::fontChanged (FontKind, const juce::Font&)
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}

Rocking::~Rocking()
{
    if (listenedComponent != nullptr)
        listenedComponent->removeComponentListener (this);
}

void Rocking::setAttitude (int newAttitude)
{
    if (newAttitude == attitude)
        return;
    attitude = newAttitude;
    attitudeChanged();
}

void Rocking::setAutoAttitude (bool shouldFollowProportions)
{
    autoAttitude = shouldFollowProportions;
    if (autoAttitude && listenedComponent == nullptr)
    {
        // If no component is found the pointer stays null, so a later call with true tries again.
        listenedComponent = getComponent();
        if (listenedComponent != nullptr)
            listenedComponent->addComponentListener (this);
    }
    else if (! autoAttitude && listenedComponent != nullptr)
    {
        listenedComponent->removeComponentListener (this);
        listenedComponent = nullptr;
    }
}

void Rocking::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || ! autoAttitude)
        return;
    setAttitude (getBestAttitude());
}

int Rocking::getBestAttitude() const
{
    auto* component = const_cast<Rocking*> (this)->getComponent();
    if (component == nullptr)
        return attitude;
    const auto w = (float) component->getWidth();
    const auto h = (float) component->getHeight();
    // A zero height with a non-zero width is landscape; 0 / 0 is not.
    const bool landscape = h == 0.0f ? w > 0.0f : w / h > 1.0f;
    // Wide components come out as a row, tall or square ones as a column, whichever way the flag
    // is set: not inverted, 200 x 100 gives 0 and 100 x 200 gives 1; inverted, they give 1 and 0.
    return landscape == inverted ? 1 : 0;
}

void Rocking::attitudeChanged()
{
    if (auto* component = getComponent())
        component->resized();
}

void Orientable::orientationChanged()
{
    if (auto* component = getComponent())
        component->resized();
}
} // namespace orva
