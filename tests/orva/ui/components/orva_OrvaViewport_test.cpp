/*
 * Checks how a viewport sizes its content: it fills the visible area but is held within minimum
 * and maximum sizes and an optional aspect ratio, with scrolling where it is too large and
 * optional centring where it is smaller. Limits, viewport size and content are set in varying
 * order, and a change to one of them must re-fit the content at once.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_OrvaViewport.h"

using orva::OrvaViewport;
using juce::Rectangle;

namespace
{
// The content's own bounds are relative to its holder inside the viewport, so they are converted
// to viewport coordinates, where scrolling and centring show.
Rectangle<int> contentArea (OrvaViewport& viewport)
{
    auto* content = viewport.getViewedComponent();
    return viewport.getLocalArea (content, content->getLocalBounds());
}
} // namespace

TEST (OrvaViewport, BelowTheMinimumTheContentKeepsItAndScrollsOneWayWhicheverComesFirst)
{
    for (bool limitFirst : { true, false })
    {
        OrvaViewport viewport;
        // The viewport owns content given this way and deletes it.
        viewport.setViewedComponent (new juce::Component());
        if (limitFirst)
            viewport.setMinimumContentSize (1278, 220);
        viewport.setSize (1000, 300);
        if (! limitFirst)
            viewport.setMinimumContentSize (1278, 220);
        const int t = viewport.getScrollBarThickness();
        // The width stays at the minimum of 1278 and needs a horizontal bar, whose thickness comes
        // off the height of 300. What is left must still be at least 220, or a vertical bar would
        // be needed too.
        EXPECT_EQ (viewport.getViewedComponent()->getBounds(), Rectangle<int> (0, 0, 1278, 300 - t)) << limitFirst;
        EXPECT_TRUE (viewport.isHorizontalScrollBarShown() && viewport.getHorizontalScrollBar().isVisible()) << limitFirst;
        EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible()) << limitFirst;

        viewport.setViewPosition (100, 0);
        EXPECT_EQ (contentArea (viewport).getX(), -100) << "it scrolls";
        viewport.setSize (1400, 300);
        EXPECT_EQ (viewport.getViewedComponent()->getBounds(), Rectangle<int> (0, 0, 1400, 300)) << "stretched again";
        EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
    }
}

TEST (OrvaViewport, AboveTheMaximumTheContentStopsAndCentresWhenAsked)
{
    // Centred, the spare space is halved: (1600 - 1200) / 2 = 200 and (900 - 600) / 2 = 150.
    const struct { bool centring; Rectangle<int> area; } cases[] = {
        { true, { 200, 150, 1200, 600 } },
        { false, { 0, 0, 1200, 600 } },
    };
    for (const auto& c : cases)
    {
        OrvaViewport viewport;
        viewport.setSize (1600, 900);
        viewport.setViewedComponent (new juce::Component());
        viewport.setMaximumContentSize (1200, 600);
        viewport.setAutoCenteringContent (c.centring);
        EXPECT_EQ (contentArea (viewport), c.area) << c.centring;
        EXPECT_EQ (viewport.getViewedComponent()->getWidth(), 1200);
        EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible() || viewport.getVerticalScrollBar().isVisible());
    }
}

TEST (OrvaViewport, AChangedLimitOrRatioReFitsAtOnceAndNothingHappensWithoutContent)
{
    OrvaViewport empty;
    empty.setSize (500, 400);
    empty.setContentSizeLimits (10, 10, 100, 100); // nothing to fit: no crash, nothing viewed
    EXPECT_EQ (empty.getViewedComponent(), nullptr);

    OrvaViewport viewport;
    viewport.setSize (800, 400);
    auto* content = new juce::Component();
    viewport.setViewedComponent (content);
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 800, 400)) << "no limits: the visible area";
    viewport.setContentSizeLimits (100, 100, 600, 300);
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 600, 300));
    viewport.setMaximumContentSize (700, 350);
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 700, 350));
    viewport.setFixedContentAspectRatio (1.0);
    EXPECT_EQ (content->getWidth(), content->getHeight());
    viewport.setAutoCenteringContent (true);
    EXPECT_EQ (contentArea (viewport).getCentre(), Rectangle<int> (0, 0, 800, 400).getCentre());

    // Content given back to its owner is not deleted.
    juce::Component kept;
    // Replacing the content deletes the old one, so the content pointer must not be used from here
    // on. Passing false leaves kept with its owner.
    viewport.setViewedComponent (&kept, false);
    viewport.setViewedComponent (nullptr);
    EXPECT_EQ (kept.getParentComponent(), nullptr);
}
