/*
 * Builds small component trees and checks the order in which the browser hands out the components
 * below a root. The walk helper collects names until the browser returns null; the root itself is
 * not among them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva/ui/utility/orva_RecursiveChildComponentBrowser.h"

using orva::RecursiveChildComponentBrowser;

namespace
{
std::vector<juce::String> walk (juce::Component& root)
{
    RecursiveChildComponentBrowser browser (&root);
    std::vector<juce::String> names;
    while (auto* c = browser.nextChildPtr())
        names.push_back (c->getName());
    EXPECT_TRUE (browser.isDone());
    EXPECT_EQ (browser.nextChildPtr(), nullptr) << "null again after the end";
    return names;
}

struct Tree
{
    // Owns the added components, since addChildComponent takes no ownership. Holding pointers
    // keeps the references returned by add valid while the vector grows.
    std::vector<std::unique_ptr<juce::Component>> parts;
    juce::Component root { "C" };

    juce::Component& add (juce::Component& parent, const char* name)
    {
        parts.push_back (std::make_unique<juce::Component> (name));
        parent.addChildComponent (*parts.back());
        return *parts.back();
    }
};
} // namespace

TEST (RecursiveChildComponentBrowser, EachDescendantAfterItsOwnDescendants)
{
    Tree two;
    auto& a = two.add (two.root, "A");
    auto& b = two.add (two.root, "B");
    two.add (a, "A1");
    two.add (a, "A2");
    two.add (b, "B1");
    two.add (b, "B2");
    // Siblings come out together, after the descendants of all of them. Visiting each child
    // straight after its own subtree would put A before B1.
    EXPECT_EQ (walk (two.root), (std::vector<juce::String> { "A1", "A2", "B1", "B2", "A", "B" }));

    Tree chain;
    chain.add (chain.add (chain.add (chain.root, "A"), "A1"), "A1a");
    EXPECT_EQ (walk (chain.root), (std::vector<juce::String> { "A1a", "A1", "A" }));

    Tree leaf;
    leaf.add (leaf.root, "only");
    EXPECT_EQ (walk (leaf.root), (std::vector<juce::String> { "only" }));

    Tree mixed;
    auto& first = mixed.add (mixed.root, "A");
    mixed.add (mixed.root, "B");
    mixed.add (mixed.add (first, "A1"), "A1a");
    mixed.add (first, "A2");
    // A1 waits for A1a but not for A2, and A waits for both: the same rule one level deeper.
    EXPECT_EQ (walk (mixed.root), (std::vector<juce::String> { "A1a", "A1", "A2", "A", "B" }));
}

TEST (RecursiveChildComponentBrowser, NothingBelowAComponentWithoutChildren)
{
    juce::Component alone;
    RecursiveChildComponentBrowser browser (&alone);
    EXPECT_EQ (browser.nextChildPtr(), nullptr);
    EXPECT_TRUE (browser.isDone());
    // Without a root the browser is done from the start, before a first call to nextChildPtr.
    RecursiveChildComponentBrowser empty;
    EXPECT_TRUE (empty.isDone());
    EXPECT_EQ (empty.nextChildPtr(), nullptr);
}
