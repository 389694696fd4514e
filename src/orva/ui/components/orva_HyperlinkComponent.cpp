/*
 * Checks web addresses and hands accepted ones to the desktop's browser. A release inside the
 * component or a double click, whichever openOnSingleClick selects, first asks the URL whether it
 * is well formed, then calls openLinkAddress, which applies the stricter check before starting
 * xdg-open. A refused address is dropped silently, since neither handler looks at the result.
 */
#include "orva/ui/components/orva_HyperlinkComponent.h"

#include "orva/core/media/orva_PlatformFileBrowser.h"

namespace orva
{
bool isOpenableLinkAddress (const juce::String& address)
{
    juce::String rest;
    if (address.startsWithIgnoreCase ("https://"))
        rest = address.substring (8);
    else if (address.startsWithIgnoreCase ("http://"))
        rest = address.substring (7);
    else
        return false;

    for (auto c : address)
        if (c <= 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            return false;

    // The host ends at the first delimiter: a rest of "/x" gives 0 and fails, "a?b" gives 1 and
    // passes.
    const int hostEnd = rest.indexOfAnyOf ("/?#");
    return (hostEnd < 0 ? rest.length() : hostEnd) > 0;
}

bool openLinkAddress (const juce::String& address)
{
    if (! isOpenableLinkAddress (address))
        return false;
    return PlatformFileBrowser::startDetached ({ "xdg-open", address });
}

HyperlinkComponent::HyperlinkComponent (const juce::String& linkAddress) : url (linkAddress), address (linkAddress)
{
}

HyperlinkComponent::~HyperlinkComponent() = default;

juce::String HyperlinkComponent::getTooltip()
{
    return juce::LocalisedStrings::translateWithCurrentMappings (SettableTooltipClient::getTooltip());
}

void HyperlinkComponent::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()) && openOnSingleClick && url.isWellFormed())
        openLinkAddress (address);
}

void HyperlinkComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! openOnSingleClick && url.isWellFormed())
        openLinkAddress (address);
}
} // namespace orva
