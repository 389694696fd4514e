/*
 * Checks a component built from colour, font and attitude mixins by counting its callbacks. Widget
 * bumps a counter in each override and then hands the colour, font and attitude calls on to the
 * mixin, so a test sees both the notification and its normal effect. The first two tests change
 * one property at a time and compare the counters; the last compares the default palette entry by
 * entry.
 */
#include <gtest/gtest.h>

#include "orva/ui/utility/orva_ExtendedComponent.h"

using namespace orva;

namespace
{
struct Widget : ExtendedComponent<>
{
    using juce::Component::colourChanged;
    // Declaring this overload would hide juce::Component's colourChanged without arguments; the
    // using-declaration above keeps both callable.
    void colourChanged (ColourKind kind, const juce::Colour& colour) override
    {
        ++colourCalls;
        Coloured::colourChanged (kind, colour);
    }
    void fontChanged (FontKind kind, const juce::Font& font) override
    {
        ++fontCalls;
        Typeset::fontChanged (kind, font);
    }
    void attitudeChanged() override
    {
        ++attitudeCalls;
        Rocking::attitudeChanged();
    }
    void resized() override { ++resizedCalls; }

    int colourCalls = 0, fontCalls = 0, attitudeCalls = 0, resizedCalls = 0;
};
} // namespace

TEST (ExtendedComponent, StartsWithThePaletteAndNotifiesOnlyOnChange)
{
    Widget w;
    EXPECT_EQ (w.getKindColour (mainColourKind), ksOrange());
    EXPECT_EQ (w.getKindColour (failureColourKind), getFailureColour());
    EXPECT_EQ (w.getAttitude(), 0);
    EXPECT_EQ (w.getOrientation(), 1);
    EXPECT_EQ (w.getCentralComponent(), nullptr);
    EXPECT_EQ (w.getComponent(), static_cast<juce::Component*> (&w));

    w.setKindColour (mainColourKind, ksOrange());
    EXPECT_EQ (w.colourCalls, 0);
    w.setKindColour (mainColourKind, ksRed());
    EXPECT_EQ (w.colourCalls, 1);
    EXPECT_EQ (w.getKindColour (mainColourKind), ksRed());

    w.setKindFont (Typeset::mainFontKind, juce::Font());
    EXPECT_EQ (w.fontCalls, 0);
    w.setKindFont (Typeset::mainFontKind, juce::Font (31.0f));
    // The second call passes a font equal to the stored one, so the count stays at 1.
    w.setKindFont (Typeset::mainFontKind, juce::Font (31.0f));
    EXPECT_EQ (w.fontCalls, 1);
}

TEST (ExtendedComponent, AutomaticAttitudeFollowsTheProportionsOnResizesOnly)
{
    struct Case { bool inverted; int attitude; } cases[] = { { true, 1 }, { false, 0 } };
    for (const auto& c : cases)
    {
        Widget w;
        w.setInverted (c.inverted);
        w.setSize (300, 100);
        EXPECT_EQ (w.getAttitude(), 0) << "without automatic attitude nothing changes";

        w.setAutoAttitude (true);
        // One pixel wider than before, because JUCE reports no resize when the size stays the
        // same, and the automatic attitude is worked out on a resize.
        w.setSize (301, 100);
        EXPECT_EQ (w.getAttitude(), c.attitude) << "inverted " << c.inverted;
        EXPECT_EQ (w.isColumn(), false) << "a landscape box lays out in a row";

        w.setSize (100, 300);
        EXPECT_EQ (w.isColumn(), true) << "a portrait one in a column";
        // Both counts are taken after the last resize, so the move below is measured alone.
        const int calls = w.attitudeCalls;
        const int resizes = w.resizedCalls;
        w.setTopLeftPosition (50, 60);
        EXPECT_EQ (w.attitudeCalls, calls) << "a move alone";
        EXPECT_EQ (w.resizedCalls, resizes);
    }

    Widget w;
    w.setAutoAttitude (true);
    // Landscape needs a width strictly greater than the height: 10 > 0 holds, 0 > 0 does not.
    w.setSize (10, 0);
    EXPECT_EQ (w.getBestAttitude(), 0) << "zero height, some width: landscape";
    w.setSize (0, 0);
    EXPECT_EQ (w.getBestAttitude(), 1) << "0 by 0 is not landscape";
    w.orientationChanged();
    EXPECT_GT (w.resizedCalls, 0);
}

TEST (ColourPalette, HoldsTheEightDefaultColours)
{
    const juce::uint32 argb[] = { 0xFF151515, 0xFF444444, 0xFFC6CED9, 0xFFF08730, 0xFFF0C830, 0xFFF04630, 0xFF00FF00, 0xFFFF0000 };
    const juce::Colour* accessors[] = { &ksBlack(), &ksGrey(), &ksLightGrey(), &ksOrange(), &ksYellow(), &ksRed(),
                                        &getSuccessColour(), &getFailureColour() };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (getDefaultColour ((ColourKind) k).getARGB(), argb[k]) << k;
        // Addresses are compared, so an accessor that returned a reference to an equal copy would
        // fail.
        EXPECT_EQ (accessors[k], &getDefaultColour ((ColourKind) k)) << "the same entry";
    }
}
