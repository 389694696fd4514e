/*
 * Turns mouse gestures into new positions in the layout manager it was given, then calls
 * hasBeenMoved, which by default has the parent component lay itself out again.
 */
#include "orva/ui/utility/orva_OrvaStretchableLayoutResizerBar.h"

namespace orva
{
OrvaStretchableLayoutResizerBar::OrvaStretchableLayoutResizerBar (juce::StretchableLayoutManager* layoutToUse, int index, bool vertical)
    : juce::StretchableLayoutResizerBar (layoutToUse, index, vertical), layout (layoutToUse), itemIndex (index), isVertical (vertical)
{
}

void OrvaStretchableLayoutResizerBar::mouseDown (const juce::MouseEvent&)
{
    mouseDownPosition = layout->getItemCurrentPosition (itemIndex);
}

void OrvaStretchableLayoutResizerBar::mouseDrag (const juce::MouseEvent& e)
{
    // The distance counts from the press, so it is added to the stored start: from 200, distances
    // of 5 and then 8 give 205 and 208, not 213.
    const int distance = isVertical ? e.getDistanceFromDragStartX() : e.getDistanceFromDragStartY();
    layout->setItemPosition (itemIndex, mouseDownPosition + distance);
    hasBeenMoved();
}

void OrvaStretchableLayoutResizerBar::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isVertical)
        return;
    layout->setItemPosition (itemIndex, doubleClickPosition);
    hasBeenMoved();
}
} // namespace orva
