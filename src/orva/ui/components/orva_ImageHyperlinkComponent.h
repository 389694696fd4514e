#pragma once

#include "orva/ui/components/orva_HyperlinkComponent.h"

namespace orva
{
/** A picture with its caption under it that opens its address when clicked. The button
    covers the whole component; it darkens the picture a little under the mouse and more
    while pressed. */
class ImageHyperlinkComponent : public HyperlinkComponent, public juce::Button::Listener
{
public:
    ImageHyperlinkComponent (const juce::String& address, const juce::Image& image, const juce::String& caption);
    ~ImageHyperlinkComponent() override;

    juce::DrawableButton& getButton() noexcept { return button; }

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Opens the address, as written, when it is one we hand to the browser. */
    void buttonClicked (juce::Button*) override;

    static constexpr float overAlpha = 0.12f;
    static constexpr float downAlpha = 0.25f;

private:
    juce::DrawableButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageHyperlinkComponent)
};
} // namespace orva
