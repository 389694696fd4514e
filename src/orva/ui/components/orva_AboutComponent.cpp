/*
 * Stacks a version label, a credits view and a row of equally wide picture links. Everything is
 * placed in resized, so links added after the panel has its size get their bounds at the next
 * resize.
 */
#include "orva/ui/components/orva_AboutComponent.h"

namespace orva
{
AboutComponent::AboutComponent (const juce::String& text, const juce::String& versionText)
    : versionLabel ("about comp version label", versionText), credits (std::make_unique<Credits>())
{
    credits->setText (text);
    addAndMakeVisible (*credits);
    addAndMakeVisible (versionLabel);
    versionLabel.setJustificationType (juce::Justification::topRight);
}

AboutComponent::~AboutComponent()
{
    removeAllChildren();
}

void AboutComponent::addImageWithHyperlink (const juce::Image& image, const juce::String& address, const juce::String& caption)
{
    // The array owns the link; adding it as a child only displays it.
    auto* link = links.add (std::make_unique<ImageHyperlinkComponent> (address, image, caption));
    link->openOnSingleClick = true;
    addAndMakeVisible (link);
}

void AboutComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    int top = 0;
    if (versionLabel.getText().isNotEmpty())
    {
        versionLabel.setBounds (0, 0, w - 10, 20);
        top = 20;
    }
    // The row ends `top` pixels above the bottom: the label's strip is taken from the
    // height, not from the credits' place.
    const int h1 = h - top;
    // At 400 by 420 with a version text, 400 of the height is shared out: the credits take 0 to
    // 300 and the links 300 to 400.
    const int ch = (3 * h1) / 4;
    credits->setSize (w, ch);
    credits->setCentrePosition (w / 2, ch / 2);

    // Also keeps the division below from dividing by zero.
    if (links.isEmpty())
        return;
    const int lw = w / links.size();
    for (int i = 0; i < links.size(); ++i)
        links[i]->setBounds (i * lw, ch, lw, h1 - ch);
}
} // namespace orva
