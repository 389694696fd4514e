/*
 * Shows the embedded logo through a child image display that follows the component's size.
 */
#include "orva/ui/components/orva_LogoComponent.h"

#include "OrvaImages.h"

namespace orva
{
// Allowing only reduction and only enlargement at once rules out both, so the logo keeps its own
// size.
LogoComponent::LogoComponent()
    : display (std::make_unique<ImageDisplay> (
          juce::ImageCache::getFromMemory (OrvaResources::logo_png, OrvaResources::logo_pngSize),
          juce::RectanglePlacement (juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid
                                    | juce::RectanglePlacement::onlyReduceInSize
                                    | juce::RectanglePlacement::onlyIncreaseInSize)))
{
    addAndMakeVisible (*display);
}

LogoComponent::~LogoComponent() = default;

void LogoComponent::resized()
{
    display->setBounds (getLocalBounds());
}
} // namespace orva
