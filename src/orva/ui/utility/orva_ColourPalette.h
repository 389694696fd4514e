#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** Index into a ColourPalette; also the colour slot of the Coloured mix-in. */
enum ColourKind : int
{
    backgroundColourKind = 0,
    shadingColourKind = 1,
    lightShadingColourKind = 2,
    mainColourKind = 3,
    goofyColourKind = 4,
    regularColourKind = 5,
    successColourKind = 6,
    failureColourKind = 7
};

/** Exactly eight opaque colours indexed by ColourKind. */
struct ColourPalette
{
    static constexpr int numColours = 8;

    juce::Colour colours[numColours];

    juce::Colour& operator[] (ColourKind kind) noexcept { return colours[kind]; }
    const juce::Colour& operator[] (ColourKind kind) const noexcept { return colours[kind]; }
};

/** The process-wide default palette entry of a kind (0 to 7); built on first use. */
const juce::Colour& getDefaultColour (ColourKind kind);

/** The whole default palette, for copying into a Coloured. */
const ColourPalette& getDefaultPalette();

const juce::Colour& ksBlack();
const juce::Colour& ksGrey();
const juce::Colour& ksLightGrey();
const juce::Colour& ksOrange();
const juce::Colour& ksYellow();
const juce::Colour& ksRed();
const juce::Colour& getSuccessColour();
const juce::Colour& getFailureColour();
} // namespace orva
