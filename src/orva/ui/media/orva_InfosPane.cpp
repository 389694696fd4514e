/*
 * Hosts the info manager as a pane's content and lays the pane out again when the manager shows or
 * hides its reload button.
 */
#include "orva/ui/media/orva_InfosPane.h"

#include "OrvaImages.h"

namespace orva
{
InfosPane::InfosPane()
    : SimplePane (new InfosManagerComponent(), juce::ImageCache::getFromMemory (OrvaResources::info_png, OrvaResources::info_pngSize), 0),
      manager (static_cast<InfosManagerComponent*> (getContentComponent()))
{
    auto* button = manager->getReloadButton();
    // Only the parent changes: the manager still owns the button and decides its visibility.
    addChildComponent (*button);
    button->addComponentListener (this);
}

InfosPane::~InfosPane()
{
    manager->getReloadButton()->removeComponentListener (this);
}

juce::Component* InfosPane::getSpecialComponent() const
{
    return manager->getReloadButton();
}

void InfosPane::componentVisibilityChanged (juce::Component&)
{
    resized();
}
} // namespace orva
