/*
 * Fits a row of character cells into the component's bounds. A change of text, font or size leads
 * to updateDigits, which picks the cell size with findBestCellSize, gives the cells the font at
 * that height and lets layoutDigits place them. The cell size and font are shared state:
 * layoutDigits relies on cellWidth and cellHeight being up to date, and reads each cell's
 * character to tell half cells from full ones.
 */
#include "orva/ui/components/orva_DigitsComponent.h"

#include <cmath>

namespace orva
{
namespace
{
constexpr int smallestCellWidth = 4;
constexpr int smallestCellHeight = 6;
} // namespace

DigitsComponent::DigitsComponent()
{
    cells.ensureStorageAllocated (16);
    setInterceptsMouseClicks (false, false);
}

DigitsComponent::~DigitsComponent()
{
    cells.clear (true);
}

// "12:34" gives 4.5: four full cells and a half one for the colon.
float DigitsComponent::getNumCellsFor (const juce::String& text)
{
    float count = 0.0f;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        count += DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (p.getAndAdvance())) ? 0.5f : 1.0f;
    return count;
}

float DigitsComponent::getNumCells() const
{
    float count = 0.0f;
    for (auto* cell : cells)
        count += DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (cell->getDigit())) ? 0.5f : 1.0f;
    return count;
}

int DigitsComponent::getDigitWidth (const juce::Font& f)
{
    int widest = f.getStringWidth ("#");
    for (char digit = '0'; digit <= '9'; ++digit)
    {
        // Rounded up so that the digit's fractional width still fits in whole pixels.
        const float width = std::ceil (f.getStringWidthFloat (juce::String::charToString (digit)));
        // A width no font gives; kept in range for the integer conversion.
        const int whole = width < 1.0e6f ? static_cast<int> (width) : 1000000;
        widest = juce::jmax (widest, whole);
    }
    return widest;
}

void DigitsComponent::findBestCellSize (const juce::Font& f, int& width, int& height) const
{
    // Half-width characters count as full cells here, so "12:34" in a row 100 wide allows 20
    // pixels per cell. The jmax avoids a division by zero for an empty row.
    const int numCells = juce::jmax (1, cells.size());
    const int widest = getWidth() / numCells;
    if (widest <= 3 || getHeight() <= 5)
    {
        width = smallestCellWidth;
        height = smallestCellHeight;
        return;
    }

    // Framework fonts are not made below 0.1 high, so the search ends at 1.
    juce::Font trial (f);
    int h = getHeight();
    // Goes down one pixel at a time from the full row height and stops at the first fit. At height
    // 1 it stops even if the digits are still too wide.
    for (;; --h)
    {
        trial.setHeight (static_cast<float> (h));
        width = getDigitWidth (trial);
        if (width <= widest || h == 1)
            break;
    }
    height = h;
}

void DigitsComponent::updateDigits (bool force)
{
    int width = cellWidth, height = cellHeight;
    findBestCellSize (font, width, height);

    const bool changed = width != cellWidth || height != cellHeight;
    cellWidth = width;
    cellHeight = height;
    // Set before the font is handed on, so that the cells and the stored font agree with the new
    // cell height.
    font.setHeight (static_cast<float> (cellHeight));
    for (auto* cell : cells)
        cell->setDigitFont (font);

    if (changed || force)
        layoutDigits();
}

void DigitsComponent::layoutDigits()
{
    const int n = cells.size();
    const int half = cellWidth / 2;

    // With cells 15 wide, half is 7, so "12:34" takes 75 - 7 = 68 pixels; centred in 100 it starts
    // at x = 16.
    int rowWidth = n * cellWidth;
    for (auto* cell : cells)
        if (DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (cell->getDigit())))
            rowWidth -= half;

    int x = 0, spare = 0;
    // floor rounds downwards for a row wider than the component too: an excess of 3 gives -2,
    // where integer division would give -1.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = (int) std::floor ((getWidth() - rowWidth) / 2.0);
    else if (justification.testFlags (juce::Justification::right))
        x = getWidth() - rowWidth;
    else if (justification.testFlags (juce::Justification::horizontallyJustified))
        spare = getWidth() - rowWidth;

    int y = 0;
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y = (int) std::floor ((getHeight() - cellHeight) / 2.0);
    else if (justification.testFlags (juce::Justification::bottom))
        y = getHeight() - cellHeight;

    // The spare width is shared among the gaps between cells: 32 pixels over five cells makes four
    // gaps of 8. A remainder of the division stays at the right end.
    const int gap = n > 1 ? spare / (n - 1) : spare;
    for (auto* cell : cells)
    {
        const int width = DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (cell->getDigit())) ? half : cellWidth;
        cell->setBounds (x, y, width, cellHeight);
        x += width + gap;
    }
}

void DigitsComponent::setDigits (const juce::String& text)
{
    digits = text;
    const int length = text.length();
    bool layoutDue = false;

    if (length < cells.size())
    {
        // The cells leave the component before removeRange deletes them.
        for (int i = cells.size(); --i >= length;)
            removeChildComponent (cells[i]);
        cells.removeRange (length, cells.size() - length, true);
        layoutDue = true;
    }
    else if (length > cells.size())
    {
        while (cells.size() < length)
        {
            auto* cell = cells.add (new DigitComponent());
            cell->setDigitColour (colour);
            cell->setDigitFont (font);
            addAndMakeVisible (cell);
        }
        layoutDue = true;
    }

    // The row now has exactly one cell per character, so the pointer cannot run past the end of
    // the text.
    auto p = text.getCharPointer();
    for (auto* cell : cells)
    {
        const auto c = p.getAndAdvance();
        // Compared before setDigit overwrites the old character. Going from "1" to "2" keeps the
        // layout; going from "1" to ":" changes the cell's width and needs a new one.
        if (DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (cell->getDigit()))
            != DigitComponent::isHalfWidthDigit (static_cast<wchar_t> (c)))
            layoutDue = true;
        cell->setDigit (c);
    }

    // Done after the loop, because layoutDigits reads the new characters from the cells.
    if (layoutDue)
        updateDigits (true);
}

void DigitsComponent::setFont (juce::Font newFont)
{
    // Brought to the current cell height before the comparison, so a font that differs only in
    // height counts as unchanged.
    newFont.setHeight (static_cast<float> (cellHeight));
    if (newFont == font)
        return;

    font = newFont;
    updateDigits (true);
}

void DigitsComponent::setColour (const juce::Colour& newColour)
{
    if (newColour == colour)
        return;

    colour = newColour;
    for (auto* cell : cells)
        cell->setDigitColour (colour);
}

void DigitsComponent::setJustification (const juce::Justification& newJustification)
{
    if (newJustification == justification)
        return;

    // Only positions depend on this, so the cell size is not searched again.
    justification = newJustification;
    layoutDigits();
}

juce::Rectangle<int> DigitsComponent::getDigitsBounds() const
{
    if (cells.isEmpty())
        return {};

    const auto first = cells.getFirst()->getBounds();
    const int right = cells.getLast()->getX() + cellWidth;
    return { first.getX(), first.getY(), right - first.getX(), cellHeight };
}

void DigitsComponent::resized()
{
    // A row without area keeps the cell size and positions it had.
    if (getWidth() != 0 && getHeight() != 0)
        updateDigits (true);
}
} // namespace orva
