/*
 * Fits a content component into the visible area within size limits, by way of a frame that the
 * framework's viewport scrolls in its place. Each setter, a new content and a resize end in
 * setContentBounds, which sizes the content first, then the frame around it, then places the
 * content inside.
 */
#include "orva/ui/components/orva_OrvaViewport.h"

namespace orva
{
OrvaViewport::OrvaViewport() : juce::Viewport (juce::String())
{
    // The frame itself lets clicks through; the content inside it still receives them.
    frame.setInterceptsMouseClicks (false, true);
}

OrvaViewport::~OrvaViewport()
{
    // The frame is a member and dies before the base class, so the base lets go of it here.
    juce::Viewport::setViewedComponent (nullptr, false);
    removeContent();
}

void OrvaViewport::removeContent()
{
    if (content == nullptr)
        return;
    frame.removeChildComponent (content);
    if (ownsContent)
        delete content;
    content = nullptr;
}

void OrvaViewport::setViewedComponent (juce::Component* newContent, bool deleteContentWhenRemoved)
{
    // Passing the current content again returns before removeContent could delete it; the
    // ownership flag then keeps its old value.
    if (newContent == content)
        return;
    removeContent();
    content = newContent;
    ownsContent = deleteContentWhenRemoved;
    if (content == nullptr)
    {
        juce::Viewport::setViewedComponent (nullptr, false);
        return;
    }
    frame.addAndMakeVisible (content);
    juce::Viewport::setViewedComponent (&frame, false);
    setContentBounds();
}

void OrvaViewport::setContentSizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight)
{
    sizeLimits.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setContentBounds();
}

void OrvaViewport::setMinimumContentSize (int width, int height)
{
    sizeLimits.setMinimumSize (width, height);
    setContentBounds();
}

void OrvaViewport::setMaximumContentSize (int width, int height)
{
    sizeLimits.setMaximumSize (width, height);
    setContentBounds();
}

void OrvaViewport::setFixedContentAspectRatio (double widthOverHeight)
{
    sizeLimits.setFixedAspectRatio (widthOverHeight);
    setContentBounds();
}

void OrvaViewport::setAutoCenteringContent (bool shouldCentre)
{
    autoCentering = shouldCentre;
    setContentBounds();
}

void OrvaViewport::setContentBounds()
{
    if (content == nullptr || fitting)
        return;
    const juce::ScopedValueSetter<bool> guard (fitting, true);
    // The visible area is the framework's holder, which shrinks once a scroll bar shows:
    // fit again while it changes (a bar that appears can make the other one needed, or
    // not, so three passes settle it).
    for (int pass = 0; pass < 3; ++pass)
    {
        const int visibleWidth = getMaximumVisibleWidth();
        const int visibleHeight = getMaximumVisibleHeight();
        // As if the bottom-right corner were dragged: clamped, the top left at (0, 0).
        sizeLimits.setBoundsForComponent (content, { 0, 0, visibleWidth, visibleHeight }, false, false, true, true);
        // With 300 pixels visible, a minimum width of 400 makes content and frame 400 wide and the
        // view scrolls. A maximum of 200 leaves the content at 200 in a frame of 300, where
        // centring puts it at x = 50.
        frame.setSize (juce::jmax (content->getWidth(), visibleWidth), juce::jmax (content->getHeight(), visibleHeight));
        if (autoCentering)
            content->setCentreRelative (0.5f, 0.5f);
        else
            content->setTopLeftPosition (0, 0);
        if (getMaximumVisibleWidth() == visibleWidth && getMaximumVisibleHeight() == visibleHeight)
            break;
    }
}

void OrvaViewport::resized()
{
    // The base class updates the visible area first, which the fitting then reads.
    juce::Viewport::resized();
    setContentBounds();
}
} // namespace orva
