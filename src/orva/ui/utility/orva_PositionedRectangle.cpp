/*
 * Turns a four-token text into a rectangle and fits it to a parent's size. Parsing splits each
 * token into a number and a suffix, and one bad token rejects the whole text. Pixels are worked
 * out only in resolve, which takes sizes before positions and rounds last, so one parsed object
 * can serve a parent whose size changes.
 */
#include "orva/ui/utility/orva_PositionedRectangle.h"

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
namespace
{
/** The leading number of a token and the rest; nothing when it has no number. */
std::optional<std::pair<double, juce::String>> splitNumber (const juce::String& token)
{
    int end = 0;
    const int length = token.length();
    if (end < length && (token[end] == '-' || token[end] == '+'))
        ++end;
    const int digitsStart = end;
    bool point = false;
    // A second point ends the number, so "1.2.3" leaves ".3" as the rest, which both parsers
    // refuse as a suffix.
    while (end < length && (juce::CharacterFunctions::isDigit (token[end]) || (token[end] == '.' && ! point)))
    {
        point = point || token[end] == '.';
        ++end;
    }
    // At least one digit is needed: a lone sign, a lone point or a sign with a point is refused,
    // while "5." and ".5" pass.
    if (end == digitsStart || (end == digitsStart + 1 && point))
        return std::nullopt;
    return std::make_pair (token.substring (0, end).getDoubleValue(), token.substring (end));
}
} // namespace

// Suffixes are consumed from left to right and their case matters: "10Rr" puts the far edge 10
// short of the parent's far edge, while "10r" puts it at 10.
std::optional<PositionedRectangle::Coordinate> PositionedRectangle::parseCoordinate (const juce::String& token)
{
    auto split = splitNumber (token);
    if (! split)
        return std::nullopt;

    Coordinate c;
    c.value = split->first;
    auto rest = split->second;
    if (rest.startsWithChar ('%'))
    {
        c.proportional = true;
        rest = rest.substring (1);
        if (rest.startsWithChar ('R')) // no meaning beside a proportion
            rest = rest.substring (1);
    }
    else if (rest.startsWithChar ('R'))
    {
        c.fromFarEdge = true;
        rest = rest.substring (1);
    }
    if (rest == "r")
        c.anchor = Coordinate::farEdge;
    else if (rest == "c")
        c.anchor = Coordinate::centre;
    else if (rest.isNotEmpty())
        return std::nullopt;
    return c;
}

std::optional<PositionedRectangle::Size> PositionedRectangle::parseSize (const juce::String& token)
{
    auto split = splitNumber (token);
    if (! split)
        return std::nullopt;

    Size s;
    s.value = split->first;
    if (split->second == "%")
        s.mode = Size::proportional;
    else if (split->second == "M")
        s.mode = Size::parentMinus;
    else if (split->second.isNotEmpty())
        return std::nullopt;
    return s;
}

std::optional<PositionedRectangle> PositionedRectangle::fromString (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " \t", {});
    // Runs of spaces or tabs yield empty tokens, which would spoil the count of four.
    tokens.removeEmptyStrings();
    if (tokens.size() != 4)
        return std::nullopt;

    auto x = parseCoordinate (tokens[0]);
    auto y = parseCoordinate (tokens[1]);
    auto w = parseSize (tokens[2]);
    auto h = parseSize (tokens[3]);
    if (! x || ! y || ! w || ! h)
        return std::nullopt;

    PositionedRectangle r;
    r.x = *x;
    r.y = *y;
    r.w = *w;
    r.h = *h;
    return r;
}

double PositionedRectangle::resolveSize (const Size& size, double parent)
{
    switch (size.mode)
    {
        case Size::proportional: return size.value * parent / 100.0;
        case Size::parentMinus: return parent - size.value;
        case Size::pixels: break;
    }
    return size.value;
}

// Locates the anchored point first, then steps back to the near edge: "50%c" with a size of 100 in
// a parent of 400 gives 200 - 50 = 150.
double PositionedRectangle::resolveStart (const Coordinate& c, double size, double parent)
{
    const double at = c.proportional ? c.value * parent / 100.0
                    : c.fromFarEdge ? parent - c.value
                                    : c.value;
    switch (c.anchor)
    {
        case Coordinate::farEdge: return at - size;
        case Coordinate::centre: return at - size / 2.0;
        case Coordinate::nearEdge: break;
    }
    return at;
}

juce::Rectangle<int> PositionedRectangle::resolve (int parentWidth, int parentHeight) const
{
    const double width = resolveSize (w, parentWidth);
    const double height = resolveSize (h, parentHeight);
    const double left = resolveStart (x, width, parentWidth);
    const double top = resolveStart (y, height, parentHeight);
    // Each value is rounded by itself, so the far edge can shift: left 10.5 and width 10.5 become
    // 10 and 10, ending at 20 rather than 21.
    return { (int) std::nearbyint (left), (int) std::nearbyint (top),
             (int) std::nearbyint (width), (int) std::nearbyint (height) };
}

// The bounds are computed once from the parent's present size, so a resized parent needs another
// call.
void PositionedRectangle::applyToComponent (juce::Component& component) const
{
    if (auto* parent = component.getParentComponent())
        component.setBounds (resolve (parent->getWidth(), parent->getHeight()));
}
} // namespace orva
