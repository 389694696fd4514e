/*
 * Switches one content slot between the tree and a panel, and passes search input on to the model
 * of the active table. The table is looked up afresh through the tree on each use, so no pointer
 * to it can go stale here. Without an active table, search input is dropped.
 */
#include "orva/ui/media/iTunes/orva_ITunesComponent.h"

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewContainer.h"

namespace orva
{
ITunesComponent::ITunesComponent()
{
    setName ("iTunes");
    tree = std::make_unique<ITunesTreeViewContainer>();
    addAndMakeVisible (*tree);
    searchFilter = std::make_unique<SearchFilter> (true);
    searchFilter->addListener (this);
}

ITunesComponent::~ITunesComponent()
{
    searchFilter->removeListener (this);
    searchFilter.reset();
    // Deletes a panel still shown but spares the tree, which is freed last because this call
    // compares against it.
    setContentComponent (nullptr);
    removeAllChildren();
    tree.reset();
}

ITunesPlaylistComponent* ITunesComponent::activeTable() const
{
    return dynamic_cast<ITunesPlaylistComponent*> (tree->getActiveComponent());
}

ITunesPlaylistModel* ITunesComponent::getModel() const
{
    auto* table = activeTable();
    return table != nullptr ? table->getTableModel() : nullptr;
}

void ITunesComponent::setContentComponent (juce::Component* component)
{
    // Setting the shown panel again must stop here, or it would be deleted below and then used.
    if (component == content)
        return;

    if (content != nullptr)
    {
        removeChildComponent (content);
        if (content != tree.get())
            delete content;
    }

    content = component;

    if (content != nullptr)
        addAndMakeVisible (content);
}

void ITunesComponent::paneStateChanged (Pane*, Pane::State state)
{
    if (activeTable() != nullptr || state == Pane::Minimised)
        return;

    if (auto* manager = ITunesManager::getInstance())
        manager->tryToLoadITunes();
}

void ITunesComponent::filterTextChanged (const juce::String& text)
{
    // Text and criterion travel as a pair: whichever one changed comes from the callback, the
    // other is read from the filter.
    if (auto* model = getModel())
        model->searchFilterChanged (text, searchFilter->getSelectedId());
}

void ITunesComponent::criteriaChanged (int criterion)
{
    if (auto* model = getModel())
        model->searchFilterChanged (searchFilter->getText(), criterion);
}

void ITunesComponent::resized()
{
    if (content != nullptr)
        content->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
}
} // namespace orva
