/*
 * Wraps one drawable button around a link address, with the hover and pressed pictures made from
 * the given image by black overlays. Since the button fills the component, it receives the clicks
 * instead of the base class's mouse handlers, so a single click opens the address whatever
 * openOnSingleClick says.
 */
#include "orva/ui/components/orva_ImageHyperlinkComponent.h"

#include "orva/ui/utility/orva_GraphicsTools.h"

namespace orva
{
ImageHyperlinkComponent::ImageHyperlinkComponent (const juce::String& address, const juce::Image& image, const juce::String& caption)
    : HyperlinkComponent (address), button ("imageHyperlinkComponentButton", juce::DrawableButton::ImageAboveTextLabel)
{
    juce::DrawableImage normal, over, down;
    normal.setImage (image);
    over.setImage (withBlackOverlay (image, overAlpha));
    down.setImage (withBlackOverlay (image, downAlpha));
    // The button keeps copies of the drawables, and they share the pictures.
    button.setImages (&normal, &over, &down);
    // A click must not latch the button, as only pictures for the off state are supplied.
    button.setClickingTogglesState (false);
    button.setButtonText (caption);
    addAndMakeVisible (button);
    button.addListener (this);
}

ImageHyperlinkComponent::~ImageHyperlinkComponent()
{
    button.removeListener (this);
    removeAllChildren();
}

void ImageHyperlinkComponent::resized()
{
    button.setBounds (getLocalBounds());
}

void ImageHyperlinkComponent::buttonClicked (juce::Button*)
{
    if (getURL().isWellFormed())
        openLinkAddress (getAddress());
}
} // namespace orva
