#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_Refreshable.h"

namespace orva
{
/** One character cell of a digit row, buffered to an image: it asks for a redraw only
    when its character, colour or font changes. */
class DigitComponent : public juce::Component, public Refreshable
{
public:
    DigitComponent();

    /** ":", ".", "," and ";" take half a cell. */
    static bool isHalfWidthDigit (wchar_t c);

    /** Each asks for a redraw when the value differs. */
    void setDigit (juce::juce_wchar newCharacter);
    void setDigitColour (juce::Colour newColour);
    void setDigitFont (const juce::Font& newFont);

    juce::juce_wchar getDigit() const noexcept { return character; }
    const juce::String& getDigitText() const noexcept { return text; }
    juce::Colour getDigitColour() const noexcept { return colour; }
    const juce::Font& getDigitFont() const noexcept { return font; }

    void paint (juce::Graphics& g) override;

    /** Repaints even while hidden: a buffered cell that changed while hidden would
        otherwise keep its old picture once shown again. */
    void refreshNow (double frameTime) override;

private:
    juce::Colour colour { juce::Colours::red };
    juce::Font font;
    juce::juce_wchar character = '#';
    juce::String text { "#" };

    JUCE_DECLARE_NON_COPYABLE (DigitComponent)
};
} // namespace orva
