/*
 * Follows a short-lived message box from being added to a parent, through its painting and
 * placing, to its removal by timeout or click. The tests put the window in a plain parent
 * component and read its bounds, its pixels and its parent link. The timeout needs a running
 * message loop, so that test dispatches messages for real time, while the click is handed straight
 * to the window.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_TransientInfoWindow.h"

#include <memory>

using namespace orva;

namespace
{
// Centres a box of 100 by 40 on the middle of the parent. In a parent of 300 by 200 that is x =
// 150 - 50 = 100 and y = 100 - 20 = 80.
PositionedRectangle centred()
{
    return *PositionedRectangle::fromString ("50%c 50%c 100 40");
}

// Timers fire from the message loop, so a plain sleep would let the time pass without the window
// ever going.
void runLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Gone means hidden, with empty bounds and no parent. The object itself must still exist, as its
// state is read here.
void expectGone (const juce::Component& window)
{
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (window.getParentComponent(), nullptr);
}
} // namespace

TEST (TransientInfoWindow, TranslucentGreyBoxWithADarkOutlineAndTheTextInset)
{
    juce::Component parent;
    parent.setSize (300, 200);
    TransientInfoWindow window ("Loaded", 3, centred());
    parent.addAndMakeVisible (window);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 80, 100, 40)) << "placed when added";
    EXPECT_EQ (window.getText().getText(), "Loaded");
    EXPECT_EQ (window.getText().getPosition(), juce::Point<int> (10, 10));
    EXPECT_EQ (window.getText().getWidth(), 80);

    // Both flags start at the opposite of the expected answer, so the checks fail unless the call
    // writes them.
    bool self = false, children = true;
    window.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);

    const auto image = window.createComponentSnapshot (window.getLocalBounds(), false, 1.0f);
    const juce::Colour dark (juce::Colours::darkgrey), light (juce::Colours::lightgrey.withAlpha (0.8f));
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (99, 39), juce::Point<int> (50, 1) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), dark) << p.toString();
    const auto inner = image.getPixelAt (4, 20);
    // The small tolerances allow for rounding when a translucent colour is stored in the image and
    // read back.
    EXPECT_NEAR (inner.getAlpha(), light.getAlpha(), 1);
    EXPECT_NEAR (inner.getRed(), light.getRed(), 2);
    EXPECT_NEAR (image.getPixelAt (2, 2).getAlpha(), light.getAlpha(), 1) << "the outline is 2 pixels thick";

    parent.setSize (400, 300);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (150, 130, 100, 40)) << "placed again on resize";
}

TEST (TransientInfoWindow, GoneAfterItsSecondsButNotDeleted)
{
    juce::Component parent;
    parent.setSize (300, 200);
    // The safe pointer turns null if the window is deleted, which tells removal from deletion. The
    // window outlives its timeout, so the test deletes it at the end.
    juce::Component::SafePointer<TransientInfoWindow> window (new TransientInfoWindow ("Saved", 1, centred()));
    parent.addAndMakeVisible (window.getComponent());

    runLoop (500);
    ASSERT_NE (window.getComponent(), nullptr);
    EXPECT_TRUE (window->isVisible()) << "still there half-way";
    EXPECT_EQ (window->getParentComponent(), &parent);

    // Together with the first wait this makes 1500 ms, well past the window's one second.
    runLoop (1000);
    ASSERT_NE (window.getComponent(), nullptr) << "not deleted";
    expectGone (*window);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    delete window.getComponent();
}

TEST (TransientInfoWindow, GoneAtTheFirstClick)
{
    juce::Component parent;
    parent.setSize (300, 200);
    // A lifetime of 30 seconds keeps the timeout out of this test, so the click alone can remove
    // the window.
    TransientInfoWindow window ("Hello", 30, centred());
    parent.addAndMakeVisible (window);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (source, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, &window, &window, now, { 5.0f, 5.0f }, now, 1, false);
    window.mouseDown (click);
    expectGone (window);

    // Resizing the former parent must not place the window again, which would give it bounds other
    // than empty.
    parent.setSize (500, 500);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int>()) << "detached: no longer placed";
}
