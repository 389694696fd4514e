/*
 * Lays out a text and, when it is taller than the component, moves it either in an endless loop or
 * up and down. A new text or size goes through resized, which lays out, sets the clocks' frequency
 * and starts or stops the animation. Each frame then enters refreshNow, which turns a clock's
 * phase into scrollOffset, and paint draws from that offset. The stopped flag holds the caller's
 * wish, while the internal start and stop leave it alone.
 */
#include "orva/ui/components/orva_Credits.h"

#include <cmath>

namespace orva
{
Credits::Credits() = default;

Credits::~Credits()
{
    removeAllChildren();
}

void Credits::setText (const juce::String& newText, const juce::Font& font)
{
    text = juce::AttributedString();
    text.append (newText, font, getKindColour (mainColourKind));
    text.setJustification (juce::Justification::centred);
    // Reuses the resize path, since a new text changes the height, the frequency and whether
    // scrolling is needed.
    resized();
}

void Credits::setScrollMode (ScrollMode mode)
{
    if (mode == scrollMode)
        return;
    scrollMode = mode;
    refresh();
}

void Credits::toggleScrollMode()
{
    scrollMode = scrollMode == scrollingMode ? swingingMode : scrollingMode;
    refresh();
}

void Credits::setScrollSpeed (double pixelsPerSecond)
{
    scrollSpeed = pixelsPerSecond;
    const double height = layout.getHeight();
    // An empty text has no height: it gets no frequency rather than an infinite one.
    const double frequency = height > 0.0 ? scrollSpeed / height : 0.0;
    const double t = getLastFrameTime();
    swingClock.reanchor (t, frequency);
    scrollClock.reanchor (t, frequency);
}

void Credits::startScrolling()
{
    // Cleared even if the text fits at present, so that a later resize can start the scroll.
    stopped = false;
    startScrollingInternal (false);
}

void Credits::stopScrolling()
{
    stopped = true;
    stopScrollingInternal();
}

void Credits::toggleScrolling()
{
    if (stopped)
        startScrolling();
    else
        stopScrolling();
}

bool Credits::textNeedsScrolling() const
{
    // A text exactly as high as the component fits and does not scroll.
    return static_cast<float> (getHeight()) < layout.getHeight();
}

bool Credits::shouldScroll() const
{
    return textNeedsScrolling() && ! stopped;
}

void Credits::startScrollingInternal (bool restart)
{
    if (! textNeedsScrolling())
        return;

    if (! isAnimated())
        setAnimated (true);

    if (restart)
    {
        // From the top: the credits start over whenever they are laid out again.
        const double now = getCurrentFrameTime();
        swingClock.startTime = scrollClock.startTime = now;
        swingClock.phase = scrollClock.phase = 0.0;
    }
    else
    {
        // Moving the start times on by the pause keeps the elapsed time as it was. Started at 3,
        // stopped at 10 and resumed at 14, the start becomes 7, and 7 seconds have elapsed as
        // before.
        const double pause = getCurrentFrameTime() - stopTime;
        swingClock.startTime += pause;
        scrollClock.startTime += pause;
    }
}

void Credits::stopScrollingInternal()
{
    // The last frame's time is taken rather than the present, as the offset on screen belongs to
    // that frame.
    stopTime = getLastFrameTime();
    if (isAnimated())
        setAnimated (false);
}

void Credits::refreshNow (double frameTime)
{
    // The scheduler still runs a redraw asked for before the scroll ended (a text given
    // before the size, a mode changed while stopped): the text stays where it stands.
    if (! isAnimated())
        return;

    const double height = layout.getHeight();
    int offset = 0;
    if (scrollMode == scrollingMode)
    {
        // A phase of 0.25 on a text 600 high gives 150. A full height of offset looks the same as
        // none, because the second copy has then reached the top.
        offset = static_cast<int> (std::nearbyint (scrollClock.getPhaseAt (frameTime) * height));
    }
    else if (scrollMode == swingingMode)
    {
        // The sine is shifted by a quarter turn so that phase 0 starts at the top. For a text of
        // 600 in a height of 200 the offset is 0 at phase 0, 200 at 0.25, 400 at 0.5, where the
        // last line meets the bottom, and 0 again at 1.
        const double angle = juce::MathConstants<double>::twoPi * swingClock.getPhaseAt (frameTime);
        offset = static_cast<int> (std::nearbyint ((std::sin (angle - juce::MathConstants<double>::halfPi) + 1.0) * 0.5
                                                   * (height - getHeight())));
    }

    // Offsets are whole pixels, so frames that move the text by less cost no redraw.
    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        repaint();
    }
}

void Credits::paint (juce::Graphics& g)
{
    const bool scrolling = shouldScroll();
    const int textHeight = static_cast<int> (layout.getHeight());
    const int y0 = scrolling ? 0 : (getHeight() - textHeight) / 2;
    const int x = (getWidth() - 2 * margin - static_cast<int> (layout.getWidth())) / 2 + margin;

    layout.draw (g, juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y0 - scrollOffset), layout.getWidth(),
                                            layout.getHeight()));
    // The second copy follows directly below the first and fills the gap it leaves: at height 600
    // and offset 550 they stand at -550 and 50.
    if (scrolling)
        wrapLayout.draw (g, juce::Rectangle<float> (static_cast<float> (x), layout.getHeight() - static_cast<float> (scrollOffset),
                                                    wrapLayout.getWidth(), wrapLayout.getHeight()));
}

void Credits::layOut()
{
    // A component narrower than its two margins gets a width of zero, not a negative one. Both
    // layouts must use the same text and width, or the loop would jump at the seam.
    const float width = static_cast<float> (juce::jmax (0, getWidth() - 2 * margin));
    layout.createLayout (text, width);
    wrapLayout.createLayout (text, width);
}

void Credits::resized()
{
    // The layout comes first: the frequency and the decision to scroll both depend on its height.
    layOut();
    setScrollSpeed (scrollSpeed);
    if (shouldScroll())
        startScrollingInternal (true);
    else
        stopScrollingInternal();
    repaint();
}
} // namespace orva
