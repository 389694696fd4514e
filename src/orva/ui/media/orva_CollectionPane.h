#pragma once

#include "orva/engine/media/orva_MediaTableModel.h"
#include "orva/ui/media/orva_MediaOpenOverloadGuard.h"
#include "orva/ui/media/orva_SimplePane.h"

namespace orva
{
class CollectionComponent;
class SearchFilter;

/** The "Collection" pane: the collection table with the search filter in the header
    and the row count in the label. Browsing moves the selection, wrapping at both
    ends, over the rows shown; the select commands load the selected row's file onto a
    deck under the shared load guard. */
class CollectionPane : public SimpleBrowsablePane, public MediaTableModelListener, public MediaOpenOverloadGuard
{
public:
    /** Owns the content. */
    explicit CollectionPane (CollectionComponent* content);
    ~CollectionPane() override;

    CollectionComponent* getCollectionComponent() const noexcept { return collection; }

    juce::Component* getSpecialComponent() const override;
    int getCommandId() const override { return 0; }

    void contentChanged (MediaTableModel* model) override;
    void localisationChanged() override;

    void next (int step) override;
    void previous (int step) override;
    void select() override {}
    void selectA() override { load (deckA); }
    void selectB() override { load (deckB); }
    void selectFocus() override { load (focusedDeck); }
    juce::String getBrowsableName() const override { return "Collection"; }

    /** The row that (selected + step) or (selected - step) lands on among n rows,
        wrapping; with nothing selected (-1) forward starts before the first row and
        backward after the last. */
    static int nextRow (int selected, int step, int n);
    static int previousRow (int selected, int step, int n);

private:
    void load (Target target);
    void setEmptyText();

    CollectionComponent* const collection;
    SearchFilter* searchFilter;

    JUCE_DECLARE_NON_COPYABLE (CollectionPane)
};
} // namespace orva
