#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** A darker tone below tone 0.5, a brighter one above, the colour itself at 0.5. */
juce::Colour getColourTone (juce::Colour colour, float darkening, float brightening, float tone);

/** The midpoint of two colours: channels rounded half to even, alpha the mean. */
juce::Colour blendColours (juce::Colour first, juce::Colour second);

/** Writes into destination the source with every channel scaled by 256 minus the mask's
    alpha, over the area the three images share. Source and mask are read in ARGB form;
    a destination that is not ARGB is left alone. */
void applyMaskTo (const juce::Image& source, const juce::Image& mask, juce::Image& destination);

/** A copy of the picture darkened by black at the given alpha over its own pixels only, so
    a transparent ground stays transparent. */
juce::Image withBlackOverlay (const juce::Image& image, float alpha);
} // namespace orva
