/*
 * Shows a message box that takes itself off the screen. Attaching it to a parent or resizing that
 * parent places it again, while the timer and a mouse press both end in the same removal, which
 * leaves the object itself alive.
 */
#include "orva/ui/components/orva_TransientInfoWindow.h"

#include <limits>

namespace orva
{
namespace
{
constexpr int textInset = 10;
} // namespace

TransientInfoWindow::TransientInfoWindow (const juce::String& message, int seconds, const PositionedRectangle& where)
    : position (where), text (std::make_unique<RenderedText>())
{
    addAndMakeVisible (*text);
    text->setText (message);
    // The text child takes no clicks, so a press anywhere in the box reaches mouseDown here.
    setInterceptsMouseClicks (true, false);

    // Kept within the timer's range (the framework runs a period of 0 as 1 ms).
    const int limitedSeconds = juce::jlimit (0, std::numeric_limits<int>::max() / 1000, seconds);
    // For 3 seconds this is 3000 ms; the largest accepted value, 2147483, gives 2147483000, which
    // still fits an int.
    startTimer (limitedSeconds * 1000);
}

TransientInfoWindow::~TransientInfoWindow() = default;

void TransientInfoWindow::fitToParent()
{
    // Being detached also counts as a hierarchy change, and then there is no parent to be placed
    // in.
    if (getParentComponent() != nullptr)
        position.applyToComponent (*this);
}

void TransientInfoWindow::disappear()
{
    stopTimer();
    setVisible (false);
    setBounds ({});
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void TransientInfoWindow::parentHierarchyChanged()
{
    fitToParent();
}

void TransientInfoWindow::parentSizeChanged()
{
    fitToParent();
}

void TransientInfoWindow::mouseDown (const juce::MouseEvent&)
{
    disappear();
}

void TransientInfoWindow::timerCallback()
{
    disappear();
}

void TransientInfoWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::lightgrey.withAlpha (0.8f));
    g.setColour (juce::Colours::darkgrey);
    g.drawRect (getLocalBounds(), 2);
}

void TransientInfoWindow::resized()
{
    text->setBounds (getLocalBounds().reduced (textInset));
}
} // namespace orva
