/*
 * Paints one tree row and passes its selection on to the listeners, handing them the component
 * that the row owns. Listeners get a plain pointer, valid only as long as the row lives.
 */
#include "orva/ui/media/iTunes/orva_OrvaTreeViewItem.h"

namespace orva
{
OrvaTreeViewItem::OrvaTreeViewItem (juce::Component* rowComponent, const juce::String& rowName, const juce::Image& rowIcon)
    : component (rowComponent), name (rowName), icon (rowIcon)
{
}

OrvaTreeViewItem::~OrvaTreeViewItem() = default;

void OrvaTreeViewItem::addListener (OrvaTreeViewItemListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void OrvaTreeViewItem::removeListener (OrvaTreeViewItemListener* listener)
{
    listeners.removeValue (listener);
}

void OrvaTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto textColour = juce::Colours::black;

    if (isSelected())
    {
        // The darker lines fill the top and left pixel; the gradient starts at (1, 1) so that they
        // stay visible.
        g.setColour (juce::Colour (69, 128, 200));
        g.drawHorizontalLine (0, 0.0f, (float) width);
        g.drawVerticalLine (0, 0.0f, (float) height);
        g.setGradientFill (juce::ColourGradient (juce::Colour (93, 148, 214), 0.0f, 0.0f,
                                                 juce::Colour (25, 86, 173), 0.0f, (float) height, false));
        g.fillRect (1, 1, width - 1, height - 1);
        textColour = juce::Colours::white;
    }

    if (icon.isValid())
        g.drawImageWithin (icon, 0, 3, iconWidth, height - 6, juce::RectanglePlacement::centred);

    // The text starts at textX with or without an icon, so names line up across rows.
    g.setColour (textColour);
    g.drawText (name, textX, 0, width - textX, height, juce::Justification::centredLeft, true);
}

void OrvaTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    // Deselection is ignored: the shown component stays until another row reports its own.
    if (! isNowSelected)
        return;

    // A listener may leave the set while it is told.
    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked (i)->selectedItemChanged (component.get());
        i = juce::jmin (i, listeners.size());
    }
}
} // namespace orva
