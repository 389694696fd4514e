/*
 * Checks how the about page divides its area between version, credits and links, what it paints at
 * the top right, and when its credits move. Each test builds its own component and sets a size
 * before it looks at bounds, pixels or scrolling, since these depend on the size. The layout and
 * painting tests need no window; the scrolling test lets real frames run and compares a tall text
 * with a short one.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_AboutComponent.h"
#include "support/refresh_FrameWatcher.h"

using namespace orva;

namespace
{
juce::Image picture()
{
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::darkgrey);
    return image;
}

// Mid grey: neither light nor dark text vanishes on it.
const juce::Colour ground (0xff808080);

// Eighty lines are far taller than the credits' place in the scrolling test, which relies on that.
juce::String tallText()
{
    juce::StringArray lines;
    for (int i = 0; i < 80; ++i)
        lines.add ("Line " + juce::String (i));
    return lines.joinIntoString ("\n");
}
} // namespace

TEST (AboutComponent, LaysOutTheLabelTheCreditsAndTheLinks)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        int width, height;
        const char* version;
        int links;
        R label, credits;
        std::vector<R> linkBounds;
    };
    // With a version, 20 pixels come off the height first: 300 leaves 280, of which the credits
    // take three quarters, 210, and the links the other 70. Fractions go to the links: 425 leaves
    // 405, the credits get 303 of 303.75 and the links 102. Widths are whole too: 400 / 3 gives
    // 133 per link, and one column stays free.
    const Case cases[] = {
        { "version and three links", 400, 300, "1.2.3", 3, R (0, 0, 390, 20), R (0, 0, 400, 210),
          { R (0, 210, 133, 70), R (133, 210, 133, 70), R (266, 210, 133, 70) } },
        { "no version", 400, 300, "", 3, R(), R (0, 0, 400, 225),
          { R (0, 225, 133, 75), R (133, 225, 133, 75), R (266, 225, 133, 75) } },
        { "no link", 400, 300, "1.2.3", 0, R (0, 0, 390, 20), R (0, 0, 400, 210), {} },
        { "the preferences' page", 450, 425, "0.1.0", 3, R (0, 0, 440, 20), R (0, 0, 450, 303),
          { R (0, 303, 150, 102), R (150, 303, 150, 102), R (300, 303, 150, 102) } },
        { "odd sizes, one link", 401, 97, "x", 1, R (0, 0, 391, 20), R (0, 0, 401, 57), { R (0, 57, 401, 20) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AboutComponent about (tallText(), c.version);
        for (int i = 0; i < c.links; ++i)
            about.addImageWithHyperlink (picture(), "https://example.org/" + juce::String (i), "LINK " + juce::String (i));
        about.setSize (c.width, c.height);

        EXPECT_EQ (about.getVersionLabel().getBounds(), c.label);
        EXPECT_EQ (about.getCredits().getBounds(), c.credits);
        // Fatal, because the loop below uses the link's number as an index into linkBounds.
        ASSERT_EQ (about.getNumLinks(), (int) c.linkBounds.size());
        for (int i = 0; i < about.getNumLinks(); ++i)
        {
            EXPECT_EQ (about.getLink (i)->getBounds(), c.linkBounds[(size_t) i]) << "link " << i;
            EXPECT_TRUE (about.getLink (i)->openOnSingleClick);
            EXPECT_TRUE (about.getLink (i)->isVisible());
            EXPECT_EQ (about.getLink (i)->getParentComponent(), &about);
        }
    }
}

TEST (AboutComponent, TheVersionStandsTopRightOverTheCredits)
{
    AboutComponent about ("Made by us", "2.0.1b");
    const auto& label = about.getVersionLabel();
    EXPECT_EQ (label.getName(), "about comp version label");
    EXPECT_EQ (label.getText(), "2.0.1b");
    // JUCE's flags for right (2) and top (8) added together.
    EXPECT_EQ (label.getJustificationType().getFlags(), 10);
    EXPECT_EQ (about.getNumChildComponents(), 2);
    // Children are painted in index order, so a higher index lies on top.
    EXPECT_EQ (about.getChildComponent (0), &about.getCredits());
    EXPECT_EQ (about.getChildComponent (1), &label) << "the label is drawn over the credits";
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (about.getCredits().isVisible());

    // The credits' starting state.
    const auto& credits = about.getCredits();
    EXPECT_EQ (credits.getText(), "Made by us");
    EXPECT_EQ (credits.getScrollMode(), Credits::defaultScrollMode);
    EXPECT_EQ (credits.getScrollSpeed(), 20.0);
    EXPECT_FALSE (credits.isStopped());
    EXPECT_EQ (credits.getScrollOffset(), 0);

    // Painted: the version's ink lies at the right end of the top strip.
    about.setSize (400, 300);
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (image);
        g.fillAll (ground);
        // Paints the page and its children straight into the image, so no window on a desktop is
        // needed.
        about.paintEntireComponent (g, false);
    }
    // These start values survive if no ink is found. They would pass both comparisons at the end,
    // so the check on `right` has to come before them.
    int left = 400, right = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, y) != ground)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    ASSERT_GE (right, 0) << "the version is drawn";
    EXPECT_GT (left, 300);
    EXPECT_LT (right, 390);
}

TEST (AboutComponent, TheCreditsScrollOnlyWhenTallerThanTheirPlace)
{
    refreshtest::FrameWatcher frames;
    struct Case
    {
        const char* name;
        juce::String text;
        bool scrolls;
    };
    const Case cases[] = { { "tall", tallText(), true }, { "short", "Made by us", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AboutComponent about (c.text, "1.0");
        about.addImageWithHyperlink (picture(), "https://example.org/", "WEBSITE");
        about.setSize (400, 300);
        auto& credits = about.getCredits();
        EXPECT_EQ (credits.shouldScroll(), c.scrolls);
        EXPECT_EQ (credits.isAnimated(), c.scrolls);

        // 20 pixels a second: at least a pixel after 300 ms of real frames.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // At 20 pixels a second, 300 ms are worth about 6 pixels. The short text waits just as
        // long, so its offset of 0 is not merely a matter of too little time.
        ASSERT_TRUE (frames.runFramesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - start > 300.0; }));
        if (c.scrolls)
            EXPECT_GT (credits.getScrollOffset(), 0);
        else
            EXPECT_EQ (credits.getScrollOffset(), 0);
    }
}
