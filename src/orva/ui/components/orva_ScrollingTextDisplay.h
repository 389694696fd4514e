#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** A clock that turns frame times into a fraction of a scrolling cycle. */
struct ScrollPhase
{
    double startTime = 0.0; // frame time, ms
    double phase = 0.0;     // fraction of a cycle, 0..1
    double offset = 0.0;    // fraction of a cycle added by dragging
    double frequency = 0.0; // cycles per second

    /** The stored phase before the start time or without a frequency; else the running one. */
    double getPhaseAt (double frameTime) const noexcept;

    /** Makes the phase at frameTime the new stored phase, starting then with a new frequency. */
    void reanchor (double frameTime, double newFrequency) noexcept;
};

/** The one-line marquee of the deck panels: a text rendered once into an image that moves
    round and round (mode 0) or back and forth (mode 1) when it is wider than the widget.
    A click pauses or resumes, a double click switches the mode, the wheel sets the speed
    and dragging moves the text by hand. */
class ScrollingTextDisplay : public ExtendedComponent<juce::Component>
{
public:
    enum ScrollMode : int
    {
        wrapAroundMode = 0,
        backAndForthMode = 1
    };
    static constexpr ScrollMode defaultScrollMode = wrapAroundMode;

    /** Longer texts are cut (with an ellipsis) before rendering, so that a track title of
        any length gives an image of bounded width. */
    static constexpr int maximumRenderedLength = 512;

    explicit ScrollingTextDisplay (ScrollMode mode = defaultScrollMode);
    ~ScrollingTextDisplay() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setScrollSpeed (double pixelsPerSecond);
    double getScrollSpeed() const noexcept { return speed; }

    void setScrollMode (ScrollMode mode);
    ScrollMode getScrollMode() const noexcept { return scrollMode; }
    void toggleScrollMode();

    void startScrolling();
    void stopScrolling();
    void toggleScrolling();
    bool isPaused() const noexcept { return paused; }

    bool shouldScroll() const;
    bool textNeedsScrolling() const;

    /** Pixels by which the text image is moved to the left. */
    int getScrollOffset() const noexcept { return scrollOffset; }
    /** The rendered text image; invalid before the first text or size. */
    const juce::Image& getTextImage() const noexcept { return textImage; }
    const ScrollPhase& getWrapPhase() const noexcept { return wrapPhase; }
    const ScrollPhase& getSwingPhase() const noexcept { return swingPhase; }

    void refreshNow (double frameTime) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The speed a wheel movement of deltaY gives from the present speed. */
    static double getSpeedAfterWheel (double currentSpeed, float deltaY) noexcept;

private:
    void renderTextImage();
    void startScrollingInternal (bool restart);
    void stopScrollingInternal();
    int computeOffset (double frameTime) const;

    bool paused = false;
    double stopTime = 0.0;
    ScrollMode scrollMode;
    ScrollPhase swingPhase;
    ScrollPhase wrapPhase;
    juce::String text;
    juce::Image textImage;
    int scrollOffset = 0;
    int margin = 10;
    double speed = 40.0;
    double dragStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingTextDisplay)
};
} // namespace orva
