/*
 * Connects table rows to the collection: it fills cells with live components, carries rows out and
 * in as newline-separated locators, and walks the user through a missing file. A cell refresh
 * chooses a component by property name and then disposes of the one it replaces. In-place editing
 * depends on the edit cell held by the base class, which is used up once an editor is supplied.
 * Changes to the media go through the collection or the kind's removeMedias, so the rows follow
 * from there. Pointers to rows are short-lived, and code that runs a modal loop works with an id
 * instead.
 */
#include "orva/engine/media/orva_OrvaTableModel.h"

#include <memory>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaStateMonitorComponent.h"
#include "orva/ui/media/orva_CustomInfoEditor.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_MissingMediaDialogWindow.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
OrvaTableModel::OrvaTableModel()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);
}

OrvaTableModel::~OrvaTableModel()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);
}

MediaLibrary* OrvaTableModel::getMediaLibrary() const { return OrvaMediaLibrary::getInstance(); }

juce::Colour OrvaTableModel::getTextColour (bool selected, int state, const MediaReference* media) const
{
    // The order sets the priority: a missing file keeps the failure colour even when selected or
    // already loaded, and a loaded medium stays grey when selected.
    if (state == MediaStateMonitor::fileMissing)
        return getFailureColour();

    if (media != nullptr && media->hasAlreadyBeenLoaded())
        return ksLightGrey();

    return selected ? juce::Colours::black : ksOrange();
}

//==============================================================================
juce::Component* OrvaTableModel::refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing)
{
    // The framework hands the cell's component over: one not returned again is ours to delete.
    auto* component = makeComponentForCell (row, columnId, selected, existing);

    // Compared by address, so a reused component survives; a null existing one is harmless, as it
    // ends in deleting null.
    if (existing != component)
        deleteCellComponent (existing);

    return component;
}

void OrvaTableModel::deleteCellComponent (juce::Component* component)
{
    // Null and components other than the tag editor take this branch and are deleted at once.
    if (dynamic_cast<CustomInfoEditor*> (component) == nullptr)
    {
        delete component;
        return;
    }

    // The refresh may come from within the editor's own Return handling (the change it
    // saved notifies the views): it leaves the cell now and is deleted once that
    // handler has returned.
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent (component);

    // The empty lambda is there for its capture: it holds the sole ownership, and the editor is
    // deleted when the message loop discards the callback.
    juce::MessageManager::callAsync ([editor = std::shared_ptr<juce::Component> (component)] {});
}

juce::Component* OrvaTableModel::makeComponentForCell (int row, int columnId, bool selected, juce::Component* existing)
{
    // A table can ask about rows beyond the last one; answering null also clears a component left
    // there by a longer list.
    if (row >= getNumRows())
        return nullptr;

    auto* media = element (row);

    if (media == nullptr)
        return nullptr;

    const auto name = getPropertyName (columnId);

    if (name == PropertyNames::state)
    {
        auto* monitor = media->getMediaStateMonitor();

        if (monitor == nullptr)
            return nullptr;

        // Built anew at each refresh from the monitor's present state and progress; the previous
        // display is not reused, and refreshComponentForCell deletes it.
        return new MediaStateMonitorComponent (monitor->getState(), monitor->getProgress());
    }

    if (name == PropertyNames::rating)
    {
        const auto colour = getTextColour (selected, media->getState(), media);
        // Null when the cell was empty or held another kind of component; new stars are then made,
        // and the old component is deleted by the caller.
        auto* stars = dynamic_cast<TabledEditableRatingStarsComponent*> (existing);

        if (stars == nullptr)
        {
            stars = new TabledEditableRatingStarsComponent (5, colour);
            stars->setEnabled (true);
        }

        if (stars->getStarsColour() != colour)
        {
            stars->setStarsColour (colour);
            stars->repaint();
        }

        // After a sort or a scroll, reused stars may stand for another medium, so they are bound
        // to this row before the rating is updated.
        stars->media = media;
        stars->updateRating();
        return stars;
    }

    // Only a property with a tag of its own is edited: the file facts are read back from
    // the file, so a typed "Location" would become the medium's path.
    if (! CustomInfoEditor::writesTag (name) || ! selected || row != editRow || columnId != editColumn)
        return nullptr;

    // Asked for before the editor is built from the reference, and again when an existing editor
    // is kept.
    if (auto* library = getMediaLibrary())
        library->reloadMediaInfos (media->getID(), false);

    auto* editor = dynamic_cast<CustomInfoEditor*> (existing);

    if (editor == nullptr)
    {
        const int width = getTable() != nullptr ? getTable()->getHeader().getColumnWidth (columnId) : 0;
        editor = new CustomInfoEditor (MediaReference (*media), name, width);
    }

    // Uses up the request. With row 4 and column 2 chosen, this refresh returns the editor; the
    // next one compares 2 with -1, returns null, and the editor is removed from the cell.
    editColumn = -1;
    return editor;
}

juce::var OrvaTableModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    juce::StringArray locators;

    const auto references = getMediaReferencesPtrs (rows);

    for (auto* media : references.getStorage())
        locators.add (media->getResourceLocator());

    // The newline is the separator insertItem splits at, so two dragged rows arrive there as two
    // items.
    return locators.joinIntoString ("\n");
}

MediaReference* OrvaTableModel::getMediaReference (int id) const
{
    // Held for the whole walk, since import threads may change the container. The search covers
    // rows hidden by a filter too, and the returned pointer should be used on the message thread
    // within the current call.
    const juce::ScopedLock sl (getLock());

    for (int i = 0; i < getNumElements(); ++i)
        if (auto* media = unfilteredElement (i); media != nullptr && media->getID() == id)
            return media;

    return nullptr;
}

//==============================================================================
void OrvaTableModel::removeMedia (int id)
{
    // A single removal takes the same path as a batch, so a kind has just one removal to
    // implement.
    Vector<int> one;
    one.add (id);
    removeMedias (one);
}

void OrvaTableModel::insertItem (const juce::String& text, int)
{
    juce::StringArray items;
    items.addTokens (text, "\n", "");
    // Blank lines do not count as items: "a\n\nb\n" leaves two.
    items.removeEmptyStrings();

    // The beginning of the text decides for the whole drop; later lines are not examined one by
    // one.
    if (text.startsWith (iTunesMediaLocatorString))
    {
        if (items.size() == 1)
            importITunesMedia (items[0]);
        else
            importITunesMedias (items);
        return;
    }

    importFiles (items);
}

void OrvaTableModel::importFiles (const juce::StringArray& files)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->importFiles (files);
}

void OrvaTableModel::importITunesMedia (const juce::String& locator)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->importITunesMedia (locator);
}

void OrvaTableModel::importITunesMedias (const juce::StringArray& locators)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->importITunesMedias (locators);
}

//==============================================================================
void OrvaTableModel::manageMissingMedia (int row)
{
    auto* media = element (row);

    if (media == nullptr)
        return;

    // Copied before the dialog opens, because its modal loop can delete the row and leave the
    // pointer dangling. From here on the medium is addressed by id.
    const auto reference = *media;
    const auto id = reference.getID();
    int result = MissingMediaDialogWindow::cancelResult;
    juce::String newPath;

    {
        // The inner scope destroys the dialog before the result is acted on, so the manager window
        // does not open while it still exists; the new path is copied out first.
        MissingMediaDialogWindow dialog (juce::LocalisedStrings::translateWithCurrentMappings ("File not found"),
                                         reference.getLocation(), reference);
        dialog.initialize();
        result = dialog.runDialog();
        newPath = dialog.getNewPath();
    }

    switch (result)
    {
        case MissingMediaDialogWindow::relocateResult:
            // The path changes before the state is updated, so the state is judged by the new
            // file.
            if (auto* collection = OrvaMediaLibrary::getInstance())
                collection->changeMediaFullPath (id, newPath);

            // Looked up again: the dialog's modal loop may have let the row go.
            if (auto* current = getMediaReference (id))
                current->updateState();
            break;

        case MissingMediaDialogWindow::managerResult:
            MissingMediaManagerWindow::showModally();
            break;

        case MissingMediaDialogWindow::deleteResult:
            // Removal goes by id, as the row number may belong to another medium by now.
            removeMedia (id);
            break;

        default:
            break;
    }
}
} // namespace orva
