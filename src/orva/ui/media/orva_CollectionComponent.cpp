/*
 * Joins the collection's table with a search filter. A change of text or criterion comes in
 * through the filter's listener calls and goes through the table to the collection model, with
 * both values each time.
 */
#include "orva/ui/media/orva_CollectionComponent.h"

#include "orva/engine/media/orva_CollectionModel.h"

namespace orva
{
CollectionTableComponent::CollectionTableComponent (CollectionModel* model)
    : OrvaTableComponent ("CollectionTableComponent", model), collectionModel (model)
{
}

OrvaTableModel* CollectionTableComponent::getTableModel() const
{
    return collectionModel;
}

void CollectionTableComponent::searchFilterChanged (const juce::String& text, int criterion)
{
    if (collectionModel != nullptr)
        collectionModel->searchFilterChanged (text, criterion);
}

//==============================================================================
CollectionComponent::CollectionComponent()
{
    setName ("Collection");
    table = std::make_unique<CollectionTableComponent> (CollectionModel::getInstance());
    addAndMakeVisible (*table);
    searchFilter = std::make_unique<SearchFilter> (false);
    // Listening starts once the table exists, because both callbacks use it.
    searchFilter->addListener (this);
}

CollectionComponent::~CollectionComponent()
{
    // The filter must still exist here, so it is released last.
    searchFilter->removeListener (this);
    table.reset();
    searchFilter.reset();
}

void CollectionComponent::filterTextChanged (const juce::String& text)
{
    // The callback brings only the text, so the current criterion is read from the filter;
    // criteriaChanged() does the reverse.
    table->searchFilterChanged (text, searchFilter->getSelectedId());
}

void CollectionComponent::criteriaChanged (int criterion)
{
    table->searchFilterChanged (searchFilter->getText(), criterion);
}

void CollectionComponent::resized()
{
    table->setBounds (getLocalBounds());
}
} // namespace orva
