#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A dock panel's bar between two components. Dragging moves the boundary by the drag
    distance from where it was at mouse-down; a double-click on a bar between stacked
    rows puts the boundary 310 pixels from the layout's start (the layout's limits
    apply). A vertical bar (between side-by-side components) ignores double-clicks. */
class OrvaStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    static constexpr int doubleClickPosition = 310;

    OrvaStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int itemIndex, bool isVertical);

    void setItemIndex (int newIndex) noexcept { itemIndex = newIndex; }
    int getItemIndex() const noexcept { return itemIndex; }
    bool isVerticalBar() const noexcept { return isVertical; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    juce::StretchableLayoutManager* layout;
    int itemIndex;
    int mouseDownPosition = 0;
    bool isVertical;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaStretchableLayoutResizerBar)
};
} // namespace orva
