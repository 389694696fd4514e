#pragma once

#include "orva/ui/utility/orva_ExtendedComponent.h"
#include "orva/utility/orva_StringTools.h"

namespace orva
{
/** A text of several lines, one row per line (each line feed or carriage return ends
    one), each centred in its row. With automatic height it keeps its width and sizes
    its height to its rows. */
class RenderedText : public ExtendedComponent<juce::Component>
{
public:
    RenderedText();

    /** A different text is split again, sized with automatic height, and repainted. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return text.getText(); }

    void setAutomaticHeight (bool shouldFollowLines);
    bool hasAutomaticHeight() const noexcept { return automaticHeight; }

    /** The height of the main font rounded up to a whole pixel. */
    int getRowHeight() const;
    int getNumLines() const noexcept { return text.numSubStrings(); }

    /** Keeps the width and takes the height of all rows. */
    void updateHeight();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void fontChanged (FontKind kind, const juce::Font& font) override;

private:
    SplitString text { {}, L"\n\r" };
    bool automaticHeight = true;
    bool updatingHeight = false;
};
} // namespace orva
