/*
 * Ties a table to its media model and gives up its selection when another media list takes the
 * focus. The constructor registers the table with the desktop's focus listeners and with the
 * model, and the destructor undoes both. A selection change collects the media of the selected
 * rows for FocusedMedia, and a click below the rows reports that nothing is focused.
 */
#include "orva/ui/media/orva_MediaTableComponent.h"

#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_MediaTableModel.h"

namespace orva
{
MediaTableComponent::MediaTableComponent (const juce::String& name, MediaTableModel* model)
    : juce::TableListBox (name, model), mediaModel (model)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    getProperties().set (listBoxFocusedProperty, true);

    if (mediaModel != nullptr)
        mediaModel->setContentComponent (this);

    setMultipleSelectionEnabled (true);
    setRowHeight (rowHeight);
}

MediaTableComponent::~MediaTableComponent()
{
    // The collection model outlives its tables: it must not refresh a deleted one.
    if (mediaModel != nullptr && mediaModel->getTable() == this)
        mediaModel->setContentComponent (nullptr);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

int MediaTableComponent::columnFlags (bool resizable, bool draggable, bool onMenu, bool sortable)
{
    using Header = juce::TableHeaderComponent;
    return Header::visible | (resizable ? Header::resizable : 0) | (draggable ? Header::draggable : 0)
         | (onMenu ? Header::appearsOnColumnMenu : 0) | (sortable ? Header::sortable : 0);
}

void MediaTableComponent::globalFocusChanged (juce::Component* focused)
{
    // Focus that moves to a component without the property, such as a plain button, leaves the
    // selection as it is.
    if (focused != nullptr && focused != this && (bool) focused->getProperties().getWithDefault (listBoxFocusedProperty, false))
        deselectAllRows();
}

void MediaTableComponent::selectedRowsChanged (int lastRowSelected)
{
    // Deselecting everything arrives here as -1 and sends nothing, which is why backgroundClicked
    // sends its own message.
    if (lastRowSelected == -1 || mediaModel == nullptr)
        return;

    juce::Array<MediaReference*> medias;
    const auto rows = getSelectedRows();
    // Range ends are exclusive: selected rows 2, 3 and 7 come as 2 to 4 and 7 to 8. Rows without a
    // medium are skipped.
    for (int r = 0; r < rows.getNumRanges(); ++r)
        for (auto row = rows.getRange (r).getStart(); row < rows.getRange (r).getEnd(); ++row)
            if (auto* media = mediaModel->element (row))
                medias.add (media);

    if (! medias.isEmpty())
        if (auto* focused = FocusedMedia::getInstance())
            focused->sendListenerFocusedMediaChanged (medias);
}

void MediaTableComponent::backgroundClicked (const juce::MouseEvent&)
{
    deselectAllRows();
    if (auto* focused = FocusedMedia::getInstance())
        focused->sendListenerNoMediaFocused();
}
} // namespace orva
