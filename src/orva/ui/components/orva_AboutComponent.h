#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "orva/ui/components/orva_Credits.h"
#include "orva/ui/components/orva_ImageHyperlinkComponent.h"

namespace orva
{
/** The about panel: the version in the top right corner, the credits scrolling over the
    top three quarters, and a row of picture links below them. */
class AboutComponent : public juce::Component
{
public:
    AboutComponent (const juce::String& text, const juce::String& versionText);
    ~AboutComponent() override;

    /** Appends a link that opens on a single click. Links stay until the panel goes. */
    void addImageWithHyperlink (const juce::Image& image, const juce::String& address, const juce::String& caption);

    void resized() override;

    Credits& getCredits() noexcept { return *credits; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    int getNumLinks() const noexcept { return links.size(); }
    ImageHyperlinkComponent* getLink (int index) const noexcept { return links[index]; }

private:
    juce::Label versionLabel;
    std::unique_ptr<Credits> credits;
    juce::OwnedArray<ImageHyperlinkComponent> links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
} // namespace orva
