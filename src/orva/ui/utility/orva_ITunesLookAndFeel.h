#pragma once

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
/** The media browser's iTunes-like look: the program's look and feel with light tables,
    white menus and selection blue. */
class ITunesLookAndFeel : public OrvaLookAndFeel
{
public:
    static constexpr juce::uint32 selectionBlue = 0xFF3D80DF;

    ITunesLookAndFeel();
    ~ITunesLookAndFeel() override;

    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 14; }
    /** A disclosure triangle inside the area given. */
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    /** Lists and editors of this look have no outline. */
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

protected:
    juce::Colour sortMarkColour() const override { return juce::Colour (0xFF555555); }
    juce::Colour columnNameColour() const override { return ksBlack(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ITunesLookAndFeel)
};
} // namespace orva
