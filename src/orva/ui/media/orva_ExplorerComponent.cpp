#include "orva/ui/media/orva_ExplorerComponent.h"

#include "orva/core/media/orva_MediaLibrary.h"

namespace orva
{
ExplorerComponent::ExplorerComponent()
{
    setName ("Explorer");

    // The framework's wildcard filter matches ignoring case, so "A.MP3" is listed too.
    // Folders are listed by the browser whatever the filter says of them.
    filter = std::make_unique<juce::WildcardFileFilter> (MediaLibrary::getExtendedAudioFilesFilter(), "*", filterDescription);

    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::useTreeView;
    browser = std::make_unique<juce::FileBrowserComponent> (flags, juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                            filter.get(), nullptr);
    addAndMakeVisible (*browser);
    browser->addListener (this);
}

ExplorerComponent::~ExplorerComponent()
{
    browser->removeListener (this);
}

juce::FileTreeComponent* ExplorerComponent::getFileTreeComponent() const
{
    return dynamic_cast<juce::FileTreeComponent*> (browser->getDisplayComponent());
}

void ExplorerComponent::resized()
{
    browser->setBounds (getLocalBounds());
}

void ExplorerComponent::fileClicked (const juce::File& file, const juce::MouseEvent&)
{
    if (auto* tree = getFileTreeComponent())
        tree->setDragAndDropDescription (file.getFullPathName());
}
} // namespace orva
