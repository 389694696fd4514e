#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_ScrollingTextDisplay.h"
#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** The about box's credits: a block of text that scrolls upwards round and round (mode 0)
    or swings up and down (mode 1) while it is taller than the component, and stands
    centred otherwise. */
class Credits : public ExtendedComponent<juce::Component>
{
public:
    enum ScrollMode : int
    {
        scrollingMode = 0,
        swingingMode = 1
    };
    static constexpr ScrollMode defaultScrollMode = scrollingMode;

    Credits();
    ~Credits() override;

    /** Both copies get the text in the font; laid out again at once. */
    void setText (const juce::String& text, const juce::Font& font = {});
    juce::String getText() const { return text.getText(); }

    void setScrollMode (ScrollMode mode);
    ScrollMode getScrollMode() const noexcept { return scrollMode; }
    void toggleScrollMode();
    void setScrollSpeed (double pixelsPerSecond);
    double getScrollSpeed() const noexcept { return scrollSpeed; }

    void startScrolling();
    void stopScrolling();
    void toggleScrolling();
    bool isStopped() const noexcept { return stopped; }

    bool shouldScroll() const;
    bool textNeedsScrolling() const;

    int getScrollOffset() const noexcept { return scrollOffset; }
    float getTextHeight() const noexcept { return layout.getHeight(); }
    const ScrollPhase& getScrollClock() const noexcept { return scrollClock; }

    void refreshNow (double frameTime) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layOut();
    void startScrollingInternal (bool restart);
    void stopScrollingInternal();

    juce::AttributedString text;
    juce::TextLayout layout;
    juce::TextLayout wrapLayout;
    int margin = 4;
    bool stopped = false;
    double stopTime = 0.0;
    ScrollMode scrollMode = defaultScrollMode;
    ScrollPhase swingClock;
    ScrollPhase scrollClock;
    int scrollOffset = 0;
    double scrollSpeed = 20.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Credits)
};
} // namespace orva
