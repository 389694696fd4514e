#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_OrvaTableComponent.h"
#include "orva/ui/media/orva_SearchFilter.h"

namespace orva
{
class CollectionModel;

/** The table of the whole collection. */
class CollectionTableComponent : public OrvaTableComponent
{
public:
    explicit CollectionTableComponent (CollectionModel* model);

    OrvaTableModel* getTableModel() const override;
    void searchFilterChanged (const juce::String& text, int criterion);

private:
    CollectionModel* const collectionModel;
    JUCE_DECLARE_NON_COPYABLE (CollectionTableComponent)
};

/** The Collection pane's content: the collection table, and the search filter that the
    pane shows in its header (owned here, not a child). */
class CollectionComponent : public juce::Component, public SearchFilterListener
{
public:
    CollectionComponent();
    ~CollectionComponent() override;

    CollectionTableComponent* getTable() const noexcept { return table.get(); }
    OrvaTableModel* getModel() const { return table->getTableModel(); }
    SearchFilter* getSearchFilter() const noexcept { return searchFilter.get(); }

    void filterTextChanged (const juce::String& text) override;
    void criteriaChanged (int criterion) override;
    void resized() override;

private:
    std::unique_ptr<CollectionTableComponent> table;
    std::unique_ptr<SearchFilter> searchFilter;

    JUCE_DECLARE_NON_COPYABLE (CollectionComponent)
};
} // namespace orva
