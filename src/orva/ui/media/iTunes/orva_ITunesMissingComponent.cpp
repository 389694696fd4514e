/*
 * Paints a fixed notice around the middle of the component, with the text translated in advance
 * and kept for painting.
 */
#include "orva/ui/media/iTunes/orva_ITunesMissingComponent.h"

#include "orva/engine/media/orva_MediaStateImages.h"

namespace orva
{
ITunesMissingComponent::ITunesMissingComponent()
{
    // Clicks pass through to whatever lies behind.
    setInterceptsMouseClicks (false, false);
    localisationChanged();
}

ITunesMissingComponent::~ITunesMissingComponent() = default;

void ITunesMissingComponent::localisationChanged()
{
    message = TRANS ("iTunes library not found. Please ensure you have correctly installed iTunes on your computer.");
    repaint();
}

void ITunesMissingComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // The sign keeps its drawn size, centred in its box.
    g.drawImageWithin (MediaStateImages::getWarningImage(), w / 2 - 190, h / 2 - 12, 30, 30,
                       juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    g.setColour (juce::Colours::white);
    // At a width of 600 the sign starts at x = 110 and the text at 150, wrapping after 400 pixels
    // at 550.
    g.drawMultiLineText (message, w / 2 - 150, h / 2, 400);
}
} // namespace orva
