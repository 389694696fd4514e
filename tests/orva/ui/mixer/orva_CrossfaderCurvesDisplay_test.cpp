/*
 * Tests the geometry and painting of two fader curves, one per side, laid over each other. Limits
 * and corners are points in a unit square whose y axis points down, so 0 is full gain and 1 is
 * silence. From them the display computes where the curves cross and gives that point to both
 * sides as their middle. This happens on a resize, so tests set the points first and the size
 * afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orva/ui/mixer/orva_CrossfaderCurvesDisplay.h"

using orva::CrossfaderCurvesDisplay;

namespace
{
/** A falls linearly from full gain to silence, B rises linearly: they cross at the centre. */
void makeLinearSides (CrossfaderCurvesDisplay& d)
{
    // The arguments are the start's x and y, then the end's x and y. Each corner below coincides
    // with its curve's upper or lower end at x = 1, which leaves no bend.
    d.setLimitsA (0.0f, 0.0f, 1.0f, 1.0f);
    d.setCornerA (1.0f, 1.0f);
    d.setLimitsB (0.0f, 1.0f, 1.0f, 0.0f);
    d.setCornerB (1.0f, 0.0f);
}
} // namespace

TEST (CrossfaderCurvesDisplay, LimitsOutsideTheDiagramAreIgnoredOneByOne)
{
    CrossfaderCurvesDisplay d;
    // Both x values lie outside 0 to 1 and are dropped, so the defaults 0 and 1 remain, while the
    // valid y values of the same call are taken.
    d.setLimitsA (1.2f, 0.5f, -0.1f, 0.3f);
    EXPECT_EQ (d.getSideA().start, juce::Point<float> (0.0f, 0.5f));
    EXPECT_EQ (d.getSideA().end, juce::Point<float> (1.0f, 0.3f));
    EXPECT_EQ (d.getSideA().colour, juce::Colours::red);
    EXPECT_EQ (d.getSideB().colour, juce::Colours::blue);
}

TEST (CrossfaderCurvesDisplay, CrossingPoints)
{
    struct Case { const char* name; std::function<void (CrossfaderCurvesDisplay&)> set; juce::Point<float> crossing; };
    const Case cases[] = {
        { "linear sides", makeLinearSides, { 0.5f, 0.5f } },
        { "corners on one level",
          [] (CrossfaderCurvesDisplay& d) {
              // Both curves run along full gain between the corners at 0.3 and 0.5, so they share
              // a stretch and not a point. Its middle is the answer: (0.3 + 0.5) / 2 = 0.4.
              d.setLimitsA (0.0f, 0.0f, 1.0f, 1.0f);
              d.setCornerA (0.5f, 0.0f);
              d.setLimitsB (0.0f, 1.0f, 1.0f, 0.0f);
              d.setCornerB (0.3f, 0.0f);
          },
          { 0.4f, 0.0f } },
        { "B does not rise",
          [] (CrossfaderCurvesDisplay& d) {
              makeLinearSides (d);
              // B now falls just as A does. With no rising side there is no crossing to compute,
              // and the origin is returned.
              d.setLimitsB (0.0f, 0.0f, 1.0f, 1.0f);
          },
          { 0.0f, 0.0f } },
        { "B's corner off its levels",
          [] (CrossfaderCurvesDisplay& d) {
              makeLinearSides (d);
              // B's levels are 1 and 0, and a corner at 0.5 lies on neither, which also gives the
              // origin.
              d.setCornerB (0.5f, 0.5f);
          },
          { 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        CrossfaderCurvesDisplay d;
        c.set (d);
        d.setSize (100, 100);
        const auto at = d.computeCrossing();
        EXPECT_NEAR (at.x, c.crossing.x, 1e-5f) << c.name;
        EXPECT_NEAR (at.y, c.crossing.y, 1e-5f) << c.name;
        EXPECT_EQ (d.getSideA().middle, at) << c.name;
        // A middle set from outside must not last; the check below finds the crossing again.
        d.setMiddleA (0.9f, 0.9f);
        d.setMiddleB (0.9f, 0.9f);
        EXPECT_EQ (d.getSideB().middle, at) << "the middle is always the crossing: " << c.name;
    }
}

TEST (CrossfaderCurvesDisplay, AZeroSizedSideBuildsUnscaledPaths)
{
    orva::FaderCurveDisplay side;
    side.updatePath (false);
    EXPECT_EQ (side.getCurvePath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f));
    // The resize alone rebuilds the path. Two pixels are kept free on each edge, so 104 by 54
    // leaves 100 by 50.
    side.setSize (104, 54);
    EXPECT_EQ (side.getCurvePath().getBounds(), juce::Rectangle<float> (2.0f, 2.0f, 100.0f, 50.0f)) << "half the stroke inside";
}

TEST (CrossfaderCurvesDisplay, TheOverlapShowsTheBlendAndSideAIsOnTop)
{
    CrossfaderCurvesDisplay d;
    makeLinearSides (d);
    d.setSize (104, 104);
    const auto image = d.createComponentSnapshot (d.getLocalBounds(), false);
    // With the same inset, this pixel is at x = 0.5 and y = 0.9, below both curves, which cross at
    // 0.5, so both areas cover it. The later points follow in the same way: at x = 0.1 A's curve
    // is at 0.1 and B's at 0.9, so y = 0.58 lies in A's area only.
    const auto blend = image.getPixelAt (52, 92);
    EXPECT_NEAR (blend.getRed(), 127, 2);
    EXPECT_NEAR (blend.getBlue(), 127, 2);
    EXPECT_EQ (blend.getGreen(), 0);
    EXPECT_EQ (image.getPixelAt (12, 60), juce::Colours::red) << "A's area alone";
    EXPECT_EQ (image.getPixelAt (92, 60), juce::Colours::blue) << "B's area alone";
    EXPECT_EQ (image.getPixelAt (52, 12).getAlpha(), 0) << "above both curves";
    EXPECT_EQ (image.getPixelAt (52, 52), juce::Colours::red) << "A's curve is drawn last";
}

TEST (CrossfaderCurvesDisplay, NothingIsComposedBeforeTheFirstResize)
{
    orva::CrossfaderCurvesComponent holder;
    holder.setCornerA (0.5f, 0.0f);
    EXPECT_EQ (holder.getDisplay().getSideA().corner, juce::Point<float> (0.5f, 0.0f));
    EXPECT_EQ (holder.getDisplay().getSideA().middle, juce::Point<float> ()) << "not composed yet";
    // The display takes the holder's whole area.
    holder.setSize (50, 50);
    EXPECT_EQ (holder.getDisplay().getBounds(), juce::Rectangle<int> (50, 50));
}
