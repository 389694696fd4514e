/*
 * Renders the text into an image once and scrolls by moving that image. Each refreshNow() turns
 * the frame time into a cycle phase and the phase into a pixel offset, and paint() draws the image
 * shifted by it. The image width decides whether scrolling is needed and sets the phase frequency,
 * so setText() renders before it applies the speed. The wrap and swing phases receive the same
 * updates whichever mode is active.
 */
#include "orva/ui/components/orva_ScrollingTextDisplay.h"

#include <cmath>

namespace orva
{
double ScrollPhase::getPhaseAt (double frameTime) const noexcept
{
    // Start times may lie in the future: until then the stored phase holds, which gives a new text
    // its delay. The frequency test also keeps the division below defined.
    if (frameTime < startTime || frequency == 0.0)
        return phase;

    // In milliseconds, like the frame times. At 0.2 cycles per second the period is 5000, so 1250
    // ms after the start, with no stored phase or offset, the result is 0.25.
    const double period = 1000.0 / frequency;
    const double running = std::fmod ((frameTime - startTime) + (phase + offset) * period, period) / period;
    return juce::jlimit (0.0, 1.0, running);
}

void ScrollPhase::reanchor (double frameTime, double newFrequency) noexcept
{
    // Read first, because getPhaseAt() still needs the old start time and frequency.
    phase = getPhaseAt (frameTime);
    startTime = frameTime;
    frequency = newFrequency;
}

ScrollingTextDisplay::ScrollingTextDisplay (ScrollMode mode) : scrollMode (mode)
{
    setScrollSpeed (40.0);
}

ScrollingTextDisplay::~ScrollingTextDisplay() = default;

void ScrollingTextDisplay::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    renderTextImage();
    scrollOffset = 0;

    // A new text starts its cycle afresh; keeping the old phase would show it part-way.
    swingPhase = {};
    wrapPhase = {};
    // Needs the new image's width, and must precede the restart below, whose delayed start times
    // reanchor() would overwrite.
    setScrollSpeed (speed);

    if (shouldScroll())
        startScrollingInternal (true);
    else
        stopScrollingInternal();

    repaint();
}

void ScrollingTextDisplay::setScrollSpeed (double pixelsPerSecond)
{
    speed = pixelsPerSecond;
    // Without an image there is no width to divide by, so only the speed is stored.
    if (! textImage.isValid())
        return;

    const double t = getLastFrameTime();
    // 40 pixels per second on an image 200 wide give 0.2 cycles per second. Both modes share this,
    // so one swing there and back takes as long as one full wrap.
    const double frequency = speed / textImage.getWidth();
    swingPhase.reanchor (t, frequency);
    wrapPhase.reanchor (t, frequency);
}

void ScrollingTextDisplay::setScrollMode (ScrollMode mode)
{
    if (mode == scrollMode)
        return;
    // The phases run in step, so the new mode takes over at the same point of the cycle.
    scrollMode = mode;
    refresh();
}

void ScrollingTextDisplay::toggleScrollMode()
{
    scrollMode = scrollMode == wrapAroundMode ? backAndForthMode : wrapAroundMode;
    refresh();
}

void ScrollingTextDisplay::startScrolling()
{
    // Cleared even if the present text fits, so that a wider one set later scrolls at once.
    paused = false;
    startScrollingInternal (false);
}

void ScrollingTextDisplay::stopScrolling()
{
    paused = true;
    stopScrollingInternal();
}

void ScrollingTextDisplay::toggleScrolling()
{
    if (paused)
        startScrolling();
    else
        stopScrolling();
}

bool ScrollingTextDisplay::textNeedsScrolling() const
{
    return textImage.isValid() && textImage.getWidth() > getWidth();
}

bool ScrollingTextDisplay::shouldScroll() const
{
    return textNeedsScrolling() && ! paused;
}

void ScrollingTextDisplay::startScrollingInternal (bool restart)
{
    if (! textNeedsScrolling())
        return;

    if (! isAnimated())
        setAnimated (true);

    if (restart)
    {
        // The text stands still for a moment so that its start can be read.
        const double start = getLastFrameTime() + 1500.0;
        swingPhase.startTime = start;
        wrapPhase.startTime = start;
    }
    else
    {
        // Moves the start by the time stood still. Stopped at 3000 and resumed at 8000, a start of
        // 1000 becomes 6000: 2000 ms have run in both cases, so the text goes on where it stopped.
        const double pause = getCurrentFrameTime() - stopTime;
        swingPhase.startTime += pause;
        wrapPhase.startTime += pause;
    }
}

void ScrollingTextDisplay::stopScrollingInternal()
{
    stopTime = getLastFrameTime();
    if (isAnimated())
        setAnimated (false);
}

int ScrollingTextDisplay::computeOffset (double frameTime) const
{
    const double extent = textImage.getWidth();
    switch (scrollMode)
    {
        case wrapAroundMode:
            return static_cast<int> (std::nearbyint (wrapPhase.getPhaseAt (frameTime) * extent));

        case backAndForthMode:
        {
            // The shifted sine starts and ends each cycle at rest on the left. With an image of
            // 300 in a width of 200 the travel is 100: phase 0 gives 0, 0.25 gives 50, 0.5 gives
            // 100 and 0.75 gives 50 again.
            const double angle = juce::MathConstants<double>::twoPi * swingPhase.getPhaseAt (frameTime);
            const double travel = extent - getWidth();
            return static_cast<int> (std::nearbyint ((std::sin (angle - juce::MathConstants<double>::halfPi) + 1.0) * 0.5 * travel));
        }
    }
    return 0;
}

void ScrollingTextDisplay::refreshNow (double frameTime)
{
    if (! textImage.isValid())
        return;

    const int position = computeOffset (frameTime);
    // Slow scrolling often stays on the same whole pixel between frames; those frames cost no
    // repaint.
    if (position != scrollOffset)
    {
        scrollOffset = position;
        repaint();
    }
}

void ScrollingTextDisplay::renderTextImage()
{
    const auto& font = getKindFont (mainFontKind);
    // A text of 600 characters becomes its first 511 and the ellipsis, 512 in all.
    const auto shown = text.length() > maximumRenderedLength
                           ? text.substring (0, maximumRenderedLength - 1) + juce::String::charToString (0x2026)
                           : text;

    const int textWidth = font.getStringWidth (shown);
    // Never narrower than the component, and wider as soon as text and margins do not fit: a text
    // of 190 in a width of 200 gives 210 and therefore scrolls.
    const int width = juce::jmax (getWidth(), textWidth + 2 * margin);
    const int height = getHeight();
    if (width <= 0 || height <= 0)
    {
        textImage = {};
        return;
    }

    if (! textImage.isValid() || textImage.getWidth() != width || textImage.getHeight() != height)
        textImage = juce::Image (juce::Image::ARGB, width, height, true);

    juce::Graphics g (textImage);
    g.setColour (getKindColour (backgroundColourKind));
    g.getInternalContext().fillRect (textImage.getBounds(), true); // replaces, so a transparent background clears
    g.setColour (getKindColour (mainColourKind));
    g.setFont (font);
    const int x = width == getWidth() ? (getWidth() - textWidth) / 2 : margin;
    g.drawText (shown, x, 0, textWidth, height, juce::Justification::centred, false);
}

void ScrollingTextDisplay::paint (juce::Graphics& g)
{
    if (! textImage.isValid())
        return;

    const int imageWidth = textImage.getWidth();
    g.drawImageAt (textImage, -scrollOffset, 0);
    // Fills the gap behind the first copy when wrapping: with an image of 300, an offset of 250
    // and a width of 200, the second copy starts at 50. The swing never moves far enough to need
    // it.
    if (imageWidth - scrollOffset < getWidth())
        g.drawImageAt (textImage, imageWidth - scrollOffset, 0);
}

void ScrollingTextDisplay::resized()
{
    setScrollSpeed (speed);
    renderTextImage();
}

void ScrollingTextDisplay::mouseDown (const juce::MouseEvent&)
{
    dragStart = scrollMode == wrapAroundMode ? wrapPhase.offset : swingPhase.offset;
}

void ScrollingTextDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! textImage.isValid())
        return;

    const double d = -static_cast<double> (e.getDistanceFromDragStartX());
    const double w = scrollMode == wrapAroundMode ? getWidth() : textImage.getWidth();
    if (w <= 0.0)
        return;

    // The distance counts from the press, not from the last event, so it is added to the offset
    // saved in mouseDown().
    const double offset = std::fmod (d, w) / w + dragStart;
    wrapPhase.offset = offset;
    swingPhase.offset = offset;
    refresh();
}

void ScrollingTextDisplay::mouseUp (const juce::MouseEvent& e)
{
    // A double click releases twice, so its two toggles cancel out and only the mode changes.
    if (e.mouseWasClicked())
        toggleScrolling();
}

void ScrollingTextDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    toggleScrollMode();
}

double ScrollingTextDisplay::getSpeedAfterWheel (double currentSpeed, float deltaY) noexcept
{
    // Even a tiny movement changes the speed by 1, and a large one by at most 10: from 40, a delta
    // of 0.02 gives 41, 0.3 gives 43 and 5 gives 50.
    const float step = deltaY >= 0.0f ? juce::jlimit (1.0f, 10.0f, 10.0f * deltaY)
                                      : juce::jlimit (-10.0f, -1.0f, 10.0f * deltaY);
    const float sum = static_cast<float> (currentSpeed) + step;
    // The lower limit of 1 keeps the wheel from bringing the scrolling to a halt.
    return juce::jlimit (1.0, 1000.0, static_cast<double> (std::nearbyint (sum)));
}

void ScrollingTextDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    setScrollSpeed (getSpeedAfterWheel (speed, wheel.deltaY));
}
} // namespace orva
