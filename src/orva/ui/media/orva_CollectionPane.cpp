/*
 * Connects the collection table to the browsing commands and to the pane's header. Construction
 * adopts the content's filter as a child and subscribes to the model, whose notices refresh the
 * info label; a language change redoes that text and the filter's placeholder. The step and load
 * commands read the table's selection afresh, and the wrapping arithmetic sits in static functions
 * that need no component.
 */
#include "orva/ui/media/orva_CollectionPane.h"

#include "OrvaImages.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_OrvaTableModel.h"
#include "orva/ui/media/orva_CollectionComponent.h"

namespace orva
{
CollectionPane::CollectionPane (CollectionComponent* content)
    : SimpleBrowsablePane (content, juce::ImageCache::getFromMemory (OrvaResources::collection_png, OrvaResources::collection_pngSize), 0),
      collection (content), searchFilter (content->getSearchFilter())
{
    addAndMakeVisible (*searchFilter);
    if (auto* model = collection->getModel())
        model->addListener (this);
    setEmptyText();
}

CollectionPane::~CollectionPane()
{
    // Detached without being deleted, as the pointer was obtained from the content.
    removeChildComponent (searchFilter);
    searchFilter = nullptr;
    if (auto* model = collection->getModel())
        model->removeListener (this);
}

juce::Component* CollectionPane::getSpecialComponent() const
{
    return searchFilter;
}

void CollectionPane::setEmptyText()
{
    searchFilter->setTextToShowWhenEmpty (juce::LocalisedStrings::translateWithCurrentMappings ("Search filter"));
}

void CollectionPane::contentChanged (MediaTableModel* model)
{
    if (model != nullptr)
        getInfosLabel()->setText (model->getFriendlyProperties(), juce::dontSendNotification);
}

void CollectionPane::localisationChanged()
{
    contentChanged (collection->getModel());
    setEmptyText();
    searchFilter->repaint();
}

int CollectionPane::nextRow (int selected, int step, int n)
{
    // In C++ % keeps the sign of a negative left side, hence the added n: row 0, step -1, n 5
    // gives -1, then 4.
    return n <= 0 ? -1 : ((selected + step) % n + n) % n;
}

int CollectionPane::previousRow (int selected, int step, int n)
{
    if (n <= 0)
        return -1;
    // With no selection counting starts at n, one past the end: n 5, step 1 gives row 4. From row
    // 0 the sum is -1, which the next line wraps to 4 as well.
    const int b = (selected < 0 ? n : selected) - step;
    return (b % n + n) % n;
}

void CollectionPane::next (int step)
{
    auto* table = collection->getTable();
    const int n = collection->getModel()->getNumRows();
    if (n > 0)
        table->selectRow (nextRow (table->getSelectedRow (0), step, n));
}

void CollectionPane::previous (int step)
{
    auto* table = collection->getTable();
    const int n = collection->getModel()->getNumRows();
    if (n > 0)
        table->selectRow (previousRow (table->getSelectedRow (0), step, n));
}

void CollectionPane::load (Target target)
{
    openSelectedRow (target, *collection->getTable(), *collection->getModel());
}
} // namespace orva
