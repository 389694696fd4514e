// Needs nothing but the framework: the image generator compiles this file on its own.
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
// The entries are matched to ColourKind by position alone, so the two orders must be changed
// together: the fourth, 0xFFF08730, is mainColourKind = 3. The reference stays valid until exit.
const ColourPalette& getDefaultPalette()
{
    // A function-local static: thread-safe first construction, destroyed at exit.
    static const ColourPalette palette { {
        juce::Colour (0xFF151515),
        juce::Colour (0xFF444444),
        juce::Colour (0xFFC6CED9),
        juce::Colour (0xFFF08730),
        juce::Colour (0xFFF0C830),
        juce::Colour (0xFFF04630),
        juce::Colour (0xFF00FF00),
        juce::Colour (0xFFFF0000),
    } };
    return palette;
}

const juce::Colour& getDefaultColour (ColourKind kind)
{
    // As an unsigned number a negative kind becomes very large, so one comparison checks both
    // ends. The check runs in debug builds only.
    jassert ((unsigned) kind < (unsigned) ColourPalette::numColours);
    return getDefaultPalette()[kind];
}

// These names are fixed to kinds, not to hues: ksRed is regularColourKind, 0xFFF04630, and differs
// from the failure colour.
const juce::Colour& ksBlack() { return getDefaultColour (backgroundColourKind); }
const juce::Colour& ksGrey() { return getDefaultColour (shadingColourKind); }
const juce::Colour& ksLightGrey() { return getDefaultColour (lightShadingColourKind); }
const juce::Colour& ksOrange() { return getDefaultColour (mainColourKind); }
const juce::Colour& ksYellow() { return getDefaultColour (goofyColourKind); }
const juce::Colour& ksRed() { return getDefaultColour (regularColourKind); }
const juce::Colour& getSuccessColour() { return getDefaultColour (successColourKind); }
const juce::Colour& getFailureColour() { return getDefaultColour (failureColourKind); }
} // namespace orva
