/*
 * Splits a text into rows and keeps the component as tall as those rows need. A new text, a change
 * of the main font or an outside resize leads to updateHeight(), whose setSize() calls resized()
 * again; the updatingHeight flag ends that loop.
 */
#include "orva/ui/components/orva_RenderedText.h"

#include <cmath>

namespace orva
{
RenderedText::RenderedText()
{
    setBufferedToImage (true);
}

void RenderedText::setText (const juce::String& newText)
{
    if (! (text != newText))
        return;

    text = newText;
    if (automaticHeight)
        updateHeight();
    repaint();
}

void RenderedText::setAutomaticHeight (bool shouldFollowLines)
{
    automaticHeight = shouldFollowLines;
    if (automaticHeight)
        updateHeight();
}

int RenderedText::getRowHeight() const
{
    const float height = getKindFont (mainFontKind).getHeight();
    // Font heights are positive and far below this bound.
    return static_cast<int> (std::ceil (juce::jlimit (0.0f, 1.0e6f, height)));
}

void RenderedText::updateHeight()
{
    // Tells the nested resized() not to size again. It is cleared afterwards too, because
    // setSize() calls no resized() when the size stays the same. A row height of 14.2 counts as
    // 15, so three lines take 45 pixels.
    updatingHeight = true;
    setSize (getWidth(), getRowHeight() * getNumLines());
    updatingHeight = false;
}

void RenderedText::resized()
{
    if (automaticHeight && ! updatingHeight)
        updateHeight();
    updatingHeight = false;
}

void RenderedText::fontChanged (FontKind kind, const juce::Font&)
{
    if (kind != mainFontKind)
        return;

    if (automaticHeight)
        updateHeight();
    repaint();
}

void RenderedText::paint (juce::Graphics& g)
{
    // Drawn in the main font, which also sets the row height.
    g.setFont (getKindFont (mainFontKind));
    g.setColour (juce::Colours::black);

    const int rowHeight = getRowHeight();
    int y = 0;
    for (auto lines = text.getBrowser(); ! lines.isDone(); y += rowHeight)
        g.drawText (lines.nextSubString(), 0, y, getWidth(), rowHeight, juce::Justification::centred, true);
}
} // namespace orva
