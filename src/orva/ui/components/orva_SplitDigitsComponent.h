#pragma once

#include "orva/ui/components/orva_DigitsComponent.h"
#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** Two digit rows on one baseline, a large left one and a small right one, centred as a
    pair: the deck's times, tempo and pitch and the clock. The colour comes from colour
    kind 3 and the font from font kind 0. */
class SplitDigitsComponent : public ExtendedComponent<juce::Component>
{
public:
    SplitDigitsComponent();
    ~SplitDigitsComponent() override;

    /** Lays out again only when the cell count of a row changes. */
    void setDigits (const juce::String& left, const juce::String& right);

    /** Each row's height as a fraction of the display's; the width is shared in
        proportion to cell count times ratio. */
    void setSizeRatios (float left, float right);
    float getLeftRatio() const noexcept { return leftRatio; }
    float getRightRatio() const noexcept { return rightRatio; }

    void layoutChildren();

    /** Both rows' digit bounds, in this component's coordinates. */
    juce::Rectangle<int> getDigitsBounds() const;
    /** From the top edge down to the small digits, as wide as they are. */
    juce::Rectangle<int> getSpaceAboveRightDigits() const;
    /** That space below the top of the taller row. */
    juce::Rectangle<int> getClippedSpaceAboveRightDigits() const;

    const DigitsComponent& getLeftDigits() const noexcept { return leftDigits; }
    const DigitsComponent& getRightDigits() const noexcept { return rightDigits; }

    void resized() override;

    using juce::Component::colourChanged;
    void colourChanged (ColourKind kind, const juce::Colour& colour) override;
    void fontChanged (FontKind kind, const juce::Font& font) override;

private:
    float leftRatio = 1.0f;
    float rightRatio = 1.0f;
    float baseline = 0.8f;
    DigitsComponent leftDigits;
    DigitsComponent rightDigits;

    JUCE_DECLARE_NON_COPYABLE (SplitDigitsComponent)
};
} // namespace orva
