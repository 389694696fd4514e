/*
 * Ties together the tree, the search filter and the info label of one pane. A change of the active
 * component arrives in activeComponentChanged, which either shows the tree and restores the search
 * kept in the list's model, or swaps in a panel and hides the filter. Row selection and loading
 * act on the table shown at that moment and do nothing without one. The filter belongs to the
 * content component, so the destructor has to unhook everything before the base class takes the
 * content down.
 */
#include "orva/ui/media/iTunes/orva_ITunesPane.h"

#include "OrvaImages.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/media/iTunes/orva_ITunesComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesTreeViewContainer.h"
#include "orva/ui/media/orva_SearchFilter.h"
#include "orva/ui/utility/orva_ITunesLookAndFeel.h"

namespace orva
{
ITunesPane::ITunesPane (ITunesComponent* content)
    : SimpleBrowsablePane (content, juce::ImageCache::getFromMemory (OrvaResources::itunes_logo_png, OrvaResources::itunes_logo_pngSize), 0),
      iTunes (content), searchFilter (content->getSearchFilter())
{
    lookAndFeel = std::make_unique<ITunesLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    // The search filter draws its magnifier from this slot.
    lookAndFeel->setImage (OrvaLookAndFeel::comboBoxItem,
                           juce::ImageCache::getFromMemory (OrvaResources::spotlight_png, OrvaResources::spotlight_pngSize));
    sendLookAndFeelChange();

    addPaneListener (iTunes);
    iTunes->getTreeViewContainer()->addContainerListener (this);
    addAndMakeVisible (*searchFilter);
    setEmptyText();
}

ITunesPane::~ITunesPane()
{
    removePaneListener (iTunes);
    iTunes->getTreeViewContainer()->removeContainerListener (this);
    // Only detached, not deleted: the content component owns the filter.
    removeChildComponent (searchFilter);
    searchFilter = nullptr;
    // The content goes with the simple pane, after the look it may still point at.
    iTunes->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

juce::Component* ITunesPane::getSpecialComponent() const
{
    return searchFilter;
}

void ITunesPane::setEmptyText()
{
    searchFilter->setTextToShowWhenEmpty (juce::LocalisedStrings::translateWithCurrentMappings ("Search filter"));
}

void ITunesPane::localisationChanged()
{
    setEmptyText();
    searchFilter->repaint();
}

// Needed after each swap because setContentComponent sets no bounds, and a component whose size
// stays the same gets no resized call of its own.
void ITunesPane::layOutAgain()
{
    resized();
    iTunes->resized();
}

//==============================================================================
void ITunesPane::activeComponentChanged (juce::Component* component)
{
    auto* tree = iTunes->getTreeViewContainer();

    if (component == tree)
    {
        // The tree itself is passed when one of its rows became active; if that row has no list
        // model, the filter and the content stay as they were.
        if (auto* model = ITunesTreeViewContainer::tableModel (tree->getActiveComponent()))
        {
            searchFilter->setVisible (true);
            searchFilter->setText (model->getFilterString());
            // A list never searched has criterion 0, which names no entry: "All" is the default.
            searchFilter->setCriteria (juce::jmax (1, model->getFilterCriteria()));
            iTunes->setContentComponent (tree);
            layOutAgain();
        }
        return;
    }

    getInfosLabel()->setText (getPaneName(), juce::sendNotification);
    searchFilter->setVisible (false);
    iTunes->setContentComponent (component);
    // Set on the content component so that a panel inside it inherits the pane's look.
    iTunes->setLookAndFeel (lookAndFeel.get());
    layOutAgain();
}

void ITunesPane::contentChanged (const juce::String& text)
{
    getInfosLabel()->setText (text, juce::dontSendNotification);
}

//==============================================================================
ITunesPlaylistComponent* ITunesPane::shownTable() const
{
    return iTunes->activeTable();
}

void ITunesPane::selectTableRow (int row)
{
    // Out of range, the list box clears its selection.
    if (auto* table = shownTable())
        table->selectRow (row);
}

void ITunesPane::next (int step)
{
    // With nothing selected getSelectedRow gives -1, so a step of 1 lands on row 0. From row 9 of
    // 10 it gives 10, which is out of range.
    if (auto* table = shownTable())
        selectTableRow (table->getSelectedRow (0) + step);
}

void ITunesPane::previous (int step)
{
    if (auto* table = shownTable())
    {
        const int selected = table->getSelectedRow (0);
        // Without a selection the count starts just past the end: with 10 rows and a step of 1,
        // row 9 is selected.
        const int start = selected < 0 ? table->getTableModel()->getNumRows() : selected;
        selectTableRow (start - step);
    }
}

void ITunesPane::selectTreeRow (int direction)
{
    auto& tree = iTunes->getTreeViewContainer()->getTreeView();
    const int rows = tree.getNumRowsInTree();

    if (rows <= 0)
        return;

    auto* selected = tree.getSelectedItem (0);
    // Adding rows before the second modulo keeps the result from going negative: with 5 rows,
    // going back from row 0 gives (-1 % 5 + 5) % 5 = 4. Without a selection either direction picks
    // row 0.
    const int row = selected == nullptr ? 0 : ((selected->getRowNumberInTree() + direction) % rows + rows) % rows;

    if (auto* item = tree.getItemOnRow (row))
        item->setSelected (true, true);
}

void ITunesPane::load (Target target)
{
    if (auto* table = shownTable())
        openSelectedRow (target, *table, *table->getTableModel());
}
} // namespace orva
