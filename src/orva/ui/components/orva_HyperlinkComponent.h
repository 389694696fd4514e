#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** True for an address we hand to the desktop's browser: "http://" or "https://" (any
    case), a non-empty host and no space or control character. JUCE's own check only asks
    for a non-empty text. */
bool isOpenableLinkAddress (const juce::String& address);

/** Opens the address, exactly as written, in the default browser (xdg-open, one argument,
    no shell); false when it fails the check or the opener cannot start. */
bool openLinkAddress (const juce::String& address);

/** A component bound to an address, opened on a double click or, with openOnSingleClick,
    on a release inside it. */
class HyperlinkComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit HyperlinkComponent (const juce::String& address);
    ~HyperlinkComponent() override;

    const juce::URL& getURL() const noexcept { return url; }
    const juce::String& getAddress() const noexcept { return address; }

    /** The tooltip through the translation lookup. */
    juce::String getTooltip() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    bool openOnSingleClick = false;

private:
    juce::URL url;
    // juce::URL re-encodes the query and "#" part on the way out; the opener gets this.
    juce::String address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperlinkComponent)
};
} // namespace orva
