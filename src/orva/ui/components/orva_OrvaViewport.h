#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A viewport whose content follows the visible area within size limits: stretched to
    it between the minimum and the maximum (and to a fixed aspect ratio, when set), kept
    at the minimum below it (the viewport scrolls), at the maximum above it, centred
    there with auto-centring.

    The framework puts a viewed component smaller than the view back at the top left,
    so the content sits in a frame of ours that is at least the visible size; the
    framework views the frame. Use this class's setViewedComponent and
    getViewedComponent (they hide the framework's), which deal in the content. */
class OrvaViewport : public juce::Viewport
{
public:
    OrvaViewport();
    ~OrvaViewport() override;

    void setViewedComponent (juce::Component* content, bool deleteContentWhenRemoved = true);
    juce::Component* getViewedComponent() const noexcept { return content; }

    void setContentSizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight);
    void setMinimumContentSize (int width, int height);
    void setMaximumContentSize (int width, int height);
    /** Width over height; 0 leaves the ratio free. */
    void setFixedContentAspectRatio (double widthOverHeight);
    void setAutoCenteringContent (bool shouldCentre);
    bool isAutoCenteringContent() const noexcept { return autoCentering; }

    /** Fits the content into the visible area and the limits; nothing without content. */
    void setContentBounds();

    void resized() override;

    const juce::ComponentBoundsConstrainer& getSizeLimits() const noexcept { return sizeLimits; }

private:
    void removeContent();

    juce::ComponentBoundsConstrainer sizeLimits;
    bool autoCentering = false;
    juce::Component frame;
    juce::Component* content = nullptr;
    bool ownsContent = false;
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaViewport)
};
} // namespace orva
