#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_DigitComponent.h"

namespace orva
{
/** A row of equal character cells in the manner of a segment display: the cells are
    as wide as the widest digit of the font, so a changing number never jumps, and only
    the cells whose character changed are redrawn. ":", ".", "," and ";" take half a cell.
    The row paints nothing itself; it places its cells by its justification. */
class DigitsComponent : public juce::Component
{
public:
    DigitsComponent();
    ~DigitsComponent() override;

    /** One cell per character; lays out again only when the count or the width of a
        cell changes. */
    void setDigits (const juce::String& text);
    const juce::String& getDigits() const noexcept { return digits; }

    /** Only the typeface and the style count: the height follows the cell height. */
    void setFont (juce::Font newFont);
    const juce::Font& getFont() const noexcept { return font; }

    using juce::Component::setColour;
    void setColour (const juce::Colour& newColour);
    juce::Colour getColour() const noexcept { return colour; }

    void setJustification (const juce::Justification& newJustification);

    /** From the first cell's left edge and top to the last cell's left edge plus a full
        cell, one cell high; empty at (0, 0) without cells. */
    juce::Rectangle<int> getDigitsBounds() const;

    /** The number of cells, a half-width cell counting 0.5. */
    float getNumCells() const;
    static float getNumCellsFor (const juce::String& text);

    /** The widest of "#" and "0" to "9": digits by their fractional widths rounded up,
        "#" by its whole-pixel width. */
    static int getDigitWidth (const juce::Font& font);

    /** 4 x 6 when a cell could get 3 pixels or less, or the row is 5 high or less;
        otherwise the tallest font height (down to 1) whose digit width fits a cell. */
    void findBestCellSize (const juce::Font& font, int& width, int& height) const;

    void updateDigits (bool force);
    void layoutDigits();

    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }
    int getNumCellComponents() const noexcept { return cells.size(); }
    DigitComponent* getCell (int index) const noexcept { return cells[index]; }

    void resized() override;

private:
    int cellWidth = 4;
    int cellHeight = 6;
    juce::Colour colour { juce::Colours::red };
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    juce::OwnedArray<DigitComponent> cells;
    juce::String digits;

    JUCE_DECLARE_NON_COPYABLE (DigitsComponent)
};
} // namespace orva
