/*
 * Lays out two digit rows of different size as one centred pair. New cell counts, ratios, fonts or
 * bounds lead to layoutChildren(), which first sizes both rows, then measures the digits they
 * report and positions the rows from that. The area getters read the result, so they describe the
 * latest layout.
 */
#include "orva/ui/components/orva_SplitDigitsComponent.h"

#include <cmath>

namespace orva
{
namespace
{
/** To the nearest integer, halves to even; what is not a number, or out of reach of
    a component size, is kept in range so that the conversion stays defined. */
int roundSize (double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
    if (! (value > 0.0))
        return 0;
    return static_cast<int> (std::nearbyint (juce::jmin (value, 1.0e9)));
}
} // namespace

SplitDigitsComponent::SplitDigitsComponent()
{
    addAndMakeVisible (leftDigits);
    addAndMakeVisible (rightDigits);
    // The layout measures the digits but positions the row components, so the digits must sit in
    // each row's top left corner.
    const juce::Justification topLeft (juce::Justification::top | juce::Justification::left);
    leftDigits.setJustification (topLeft);
    rightDigits.setJustification (topLeft);
}

SplitDigitsComponent::~SplitDigitsComponent() = default;

void SplitDigitsComponent::setDigits (const juce::String& left, const juce::String& right)
{
    // Compared before the rows take the new texts, since afterwards the old counts are gone.
    const float newLeft = DigitsComponent::getNumCellsFor (left);
    const float newRight = DigitsComponent::getNumCellsFor (right);
    const bool countsChanged = ! (newLeft == leftDigits.getNumCells()) || ! (newRight == rightDigits.getNumCells());

    leftDigits.setDigits (left);
    rightDigits.setDigits (right);

    if (countsChanged)
        layoutChildren();
}

void SplitDigitsComponent::setSizeRatios (float left, float right)
{
    // Collected over both ratios, so that changing the two together lays out only once.
    bool changed = false;
    if (! (left == leftRatio))
    {
        leftRatio = left;
        changed = true;
    }
    if (! (right == rightRatio))
    {
        rightRatio = right;
        changed = true;
    }

    if (changed)
        layoutChildren();
}

void SplitDigitsComponent::layoutChildren()
{
    const int w = getWidth(), h = getHeight();
    // The shares of the width: 5 cells at ratio 1 and 4 cells at 0.5 weigh 5 and 2, so a width of
    // 140 is split into 100 and 40.
    const double a = static_cast<double> (leftRatio * leftDigits.getNumCells());
    const double b = static_cast<double> (rightRatio * rightDigits.getNumCells());
    const double sum = a + b;

    // No cells at all: both rows get no width.
    const int leftWidth = sum > 0.0 ? roundSize (a / sum * w) : 0;
    const int rightWidth = sum > 0.0 ? roundSize (b / sum * w) : 0;
    leftDigits.setSize (leftWidth, roundSize (static_cast<double> (h * leftRatio)));
    rightDigits.setSize (rightWidth, roundSize (static_cast<double> (h * rightRatio)));

    const auto l = leftDigits.getDigitsBounds();
    const auto r = rightDigits.getDigitsBounds();
    const int x0 = (w - l.getWidth() - r.getWidth()) / 2;
    const int y0 = (h - juce::jmax (l.getHeight(), r.getHeight())) / 2;
    // The baseline lies at 0.8 of the digit height. For digits 50 and 25 high these are 40 and 20,
    // so the right row starts 20 lower and both baselines meet at y0 + 40. The row with the deeper
    // baseline stays at y0 and the other one moves down.
    const int bl = roundSize (static_cast<double> (static_cast<float> (l.getHeight()) * baseline));
    const int br = roundSize (static_cast<double> (static_cast<float> (r.getHeight()) * baseline));

    if (bl > br)
    {
        leftDigits.setTopLeftPosition (x0, y0);
        rightDigits.setTopLeftPosition (x0 + l.getWidth(), y0 + bl - br);
    }
    else
    {
        leftDigits.setTopLeftPosition (x0, y0 + br - bl);
        rightDigits.setTopLeftPosition (x0 + l.getWidth(), y0);
    }
}

juce::Rectangle<int> SplitDigitsComponent::getDigitsBounds() const
{
    // Each row reports its digits in its own coordinates, hence the shift by the row's position
    // before the union.
    return leftDigits.getDigitsBounds().translated (leftDigits.getX(), leftDigits.getY())
        .getUnion (rightDigits.getDigitsBounds().translated (rightDigits.getX(), rightDigits.getY()));
}

juce::Rectangle<int> SplitDigitsComponent::getSpaceAboveRightDigits() const
{
    const auto r = rightDigits.getDigitsBounds().translated (rightDigits.getX(), rightDigits.getY());
    return { r.getX(), 0, r.getWidth(), r.getY() };
}

juce::Rectangle<int> SplitDigitsComponent::getClippedSpaceAboveRightDigits() const
{
    // In a height of 100 with digits 50 and 25 high, the pair starts at 25 and the small row at
    // 45, so the space from 0 to 45 is cut to 25 to 45.
    return getSpaceAboveRightDigits().getIntersection (getDigitsBounds());
}

void SplitDigitsComponent::resized()
{
    layoutChildren();
}

void SplitDigitsComponent::colourChanged (ColourKind, const juce::Colour&)
{
    leftDigits.setColour (getKindColour (mainColourKind));
    rightDigits.setColour (getKindColour (mainColourKind));
}

void SplitDigitsComponent::fontChanged (FontKind, const juce::Font&)
{
    leftDigits.setFont (getKindFont (mainFontKind));
    rightDigits.setFont (getKindFont (mainFontKind));
    // Runs once both rows have the font, because it measures them together.
    layoutChildren();
}
} // namespace orva
