#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
}

namespace orva
{
/** A rectangle placed relative to a parent's size by four text tokens "x y w h".

    x, y: a number, then "%" (a proportion of the size) or "R" (from the right or
    bottom edge; ignored after "%"), then "r" (the value places the right or bottom
    edge) or "c" (the centre). w, h: pixels, "N%" (a proportion) or "NM" (the size
    minus N). Results are rounded to nearest, ties to even.
*/
class PositionedRectangle
{
public:
    PositionedRectangle() = default;

    /** Nothing for a text that is not four valid tokens. */
    static std::optional<PositionedRectangle> fromString (const juce::String& text);

    juce::Rectangle<int> resolve (int parentWidth, int parentHeight) const;

    /** Places the component in its parent's coordinates (nothing without a parent). */
    void applyToComponent (juce::Component& component) const;

private:
    struct Coordinate
    {
        double value = 0.0;
        bool proportional = false;
        bool fromFarEdge = false;
        enum Anchor { nearEdge, farEdge, centre } anchor = nearEdge;
    };

    struct Size
    {
        double value = 0.0;
        enum Mode { pixels, proportional, parentMinus } mode = pixels;
    };

    static std::optional<Coordinate> parseCoordinate (const juce::String& token);
    static std::optional<Size> parseSize (const juce::String& token);
    static double resolveSize (const Size& size, double parent);
    static double resolveStart (const Coordinate& coordinate, double size, double parent);

    Coordinate x, y;
    Size w, h;
};
} // namespace orva
