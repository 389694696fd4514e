/*
 * Checks which addresses count as links, and that an accepted one reaches the opening program
 * unchanged while a refused one never starts it. The FakeOpener fixture takes that program's
 * place: waitForArguments() gives the arguments it was started with, or an empty list if nothing
 * came in time. The mouse tests call the component's handlers with made-up events, so no window is
 * needed.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_HyperlinkComponent.h"
#include "support/ui_FakeOpener.h"
#include "support/ui_MouseEvents.h"

using namespace orva;

using uitest::FakeOpener;

TEST (HyperlinkComponent, OnlyWebAddressesWithAHostPassTheCheck)
{
    struct Case
    {
        const char* address;
        bool openable;
    };
    // The scheme may be in either case and a host must follow it directly; a path, query or
    // fragment alone is not enough. Spaces and control characters fail wherever they stand, and so
    // does anything before the scheme.
    const Case cases[] = {
        { "https://example.org", true }, { "HTTP://Example.org/a?b#c", true }, { "http://h?q", true },
        { "not a url", false }, { "", false }, { "https://", false }, { "http:///path", false },
        { "https://#frag", false }, { "ftp://example.org", false }, { "file:///etc/passwd", false },
        { "https://example.org/a b", false }, { "https://example.org/\n", false }, { "https://exa\tmple.org", false },
        { "javascript:alert(1)", false }, { "-https://example.org", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isOpenableLinkAddress (c.address), c.openable) << c.address;
}

TEST_F (FakeOpener, TheAddressArrivesByteForByteAsOneArgument)
{
    // A shell would expand the second address and create a file x. It writes ${IFS} for the blank,
    // because a real space would fail the address check before anything was opened.
    const juce::String addresses[] = { "https://example.org/t?q=a+b/c#x/y", "https://example.org/\"$(touch${IFS}x)\"" };
    for (const auto& address : addresses)
    {
        ASSERT_TRUE (openLinkAddress (address));
        EXPECT_EQ (waitForArguments(), juce::StringArray (address));
    }
    EXPECT_FALSE (folder.getChildFile ("x").exists()) << "no shell ran the address";
    EXPECT_FALSE (previousFolder.getChildFile ("x").exists());

    EXPECT_FALSE (openLinkAddress ("not a url"));
    // An empty list proves something only after a wait, so each negative check costs its full
    // time.
    EXPECT_TRUE (waitForArguments (300).isEmpty());
}

TEST_F (FakeOpener, ASingleClickLinkOpensOnAReleaseInsideOnly)
{
    HyperlinkComponent link ("https://example.org/about");
    link.setSize (100, 20);
    link.openOnSingleClick = true;

    // Pressed at x = 50 but released at x = 150, beyond the width of 100.
    link.mouseUp (uitest::mouseEvent (link, { 150.0f, 10.0f }, { 50.0f, 10.0f }, 1, true));
    link.mouseDoubleClick (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 2, false));
    EXPECT_TRUE (waitForArguments (300).isEmpty()) << "released outside, and double clicks are ignored";

    link.mouseUp (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 1, false));
    EXPECT_EQ (waitForArguments(), juce::StringArray ("https://example.org/about"));

    link.openOnSingleClick = false;
    link.mouseUp (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 1, false));
    EXPECT_TRUE (waitForArguments (300).isEmpty());
    link.mouseDoubleClick (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 2, false));
    EXPECT_EQ (waitForArguments(), juce::StringArray ("https://example.org/about")) << "without single clicks, a double click opens";
}

TEST_F (FakeOpener, AnAddressFailingTheCheckNeverOpens)
{
    HyperlinkComponent link ("not a url");
    link.setSize (100, 20);
    link.mouseDoubleClick (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 2, false));
    // The same address is tried in both click modes, so neither way round the check goes untested.
    link.openOnSingleClick = true;
    link.mouseUp (uitest::mouseEvent (link, { 50.0f, 10.0f }, { 50.0f, 10.0f }, 1, false));
    EXPECT_TRUE (waitForArguments (500).isEmpty());
}

TEST (HyperlinkComponent, TheTooltipIsTranslated)
{
    // setCurrentMappings takes ownership of the new object. The mapping is global to the process,
    // so the null at the end puts it back for later tests.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Visit us\" = \"Besuchen Sie uns\"\n", false));
    HyperlinkComponent link ("https://example.org");
    link.setTooltip ("Visit us");
    EXPECT_EQ (link.getTooltip(), "Besuchen Sie uns");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
