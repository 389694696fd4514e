/*
 * Stacks label and control pairs into rows whose height follows the page, and deletes them
 * together with the page.
 */
#include "orva/ui/settings/orva_PropertyPage.h"

namespace orva
{
PropertyPage::~PropertyPage()
{
    deleteAllChildren();
}

void PropertyPage::addRow (juce::Label* label, juce::Component* editor)
{
    maxRowHeight = 50;
    // Pushed even when null, so that editors and labels keep matching indices.
    editors.push_back (editor);
    labels.push_back (label);
    if (editor != nullptr)
        addAndMakeVisible (editor);
    addAndMakeVisible (label);
    resized();
}

void PropertyPage::resized()
{
    const int n = (int) editors.size();
    if (n == 0)
        return;

    const int w = getWidth(), h = getHeight();
    // Four rows in 100 pixels: margin 100 / 10 = 10, row 80 / 4 = 20.
    const int margin = juce::jmin (20, h / (2 * n + 2));
    const int row = juce::jmin (maxRowHeight, (h - 2 * margin) / n);
    const int labelWidth = w / 4;

    for (int i = 0; i < n; ++i)
    {
        const int y = margin + i * row;
        labels[(size_t) i]->setBounds (0, y, labelWidth, row);
        if (auto* editor = editors[(size_t) i])
            editor->setBounds (labelWidth, y, w - labelWidth, row);
    }
}
} // namespace orva
