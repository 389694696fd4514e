/*
 * Supplies colours, cell components, drag text and the context menu for rows of iTunes tracks,
 * leaving row storage to derived models. The model listens to the iTunes library for its whole
 * life: a change refreshes the table, and a clearing empties the rows before refreshing. Cell
 * components pass through refreshComponentForCell(), which settles ownership, while
 * makeComponentForCell() decides what a column shows.
 */
#include "orva/engine/media/orva_ITunesTableModel.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaStateImages.h"
#include "orva/ui/components/orva_ImageDisplay.h"
#include "orva/ui/media/iTunes/orva_ITunesPopupMenu.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
ITunesTableModel::ITunesTableModel()
{
    if (auto* library = ITunesMediaLibrary::getInstance())
        library->addListener (this);
}

ITunesTableModel::~ITunesTableModel()
{
    if (auto* library = ITunesMediaLibrary::getInstance())
        library->removeListener (this);
}

MediaLibrary* ITunesTableModel::getMediaLibrary() const { return ITunesMediaLibrary::getInstance(); }

// The order sets the priority: a missing file wins over everything, and an already loaded track
// stays light grey even when selected. Selection decides only for the remaining rows.
juce::Colour ITunesTableModel::getTextColour (bool selected, int state, const MediaReference* media) const
{
    if (state == MediaStateMonitor::fileMissing)
        return getFailureColour();

    if (media != nullptr && media->hasAlreadyBeenLoaded())
        return ksLightGrey();

    return selected ? juce::Colours::white : ksBlack();
}

juce::Colour ITunesTableModel::getColumnLineColour (bool selected) const
{
    return selected ? juce::Colour (52, 109, 190) : juce::Colour (217, 217, 217);
}

void ITunesTableModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (selected)
    {
        g.setColour (juce::Colour (61, 128, 223));
        // The last pixel row is left for the separator: at height 20 the fill covers y 0 to 18 and
        // the line is drawn at y 19.
        g.fillRect (0, 0, width, height - 1);
        g.setColour (juce::Colour (125, 170, 234));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
        return;
    }

    // Row 0 is even and so gets the tinted colour; row 1 is white.
    g.fillAll ((row & 1) != 0 ? juce::Colours::white : juce::Colour (241, 245, 250));
}

//==============================================================================
juce::Component* ITunesTableModel::refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing)
{
    // The framework hands the cell's component over: one not returned again is ours to delete.
    auto* component = makeComponentForCell (row, columnId, selected, existing);

    // Reused stars come back as the same pointer and survive; a fresh state image or a null result
    // means the old component goes.
    if (existing != component)
        delete existing;

    return component;
}

juce::Component* ITunesTableModel::makeComponentForCell (int row, int columnId, bool selected, juce::Component* existing)
{
    // The table can still ask for a row that has since disappeared, so both the count and the
    // element are checked.
    if (row >= getNumRows())
        return nullptr;

    auto* media = element (row);

    if (media == nullptr)
        return nullptr;

    const auto name = getPropertyName (columnId);
    const auto lineColour = getColumnLineColour (selected);

    if (name == PropertyNames::state)
    {
        auto* logo = new TabledImageDisplay (MediaStateImages::getITunesImage(), 1, 1, 1, 1,
                                             juce::RectanglePlacement::centred);
        logo->setLineColour (lineColour);
        return logo;
    }

    if (name == PropertyNames::rating)
    {
        // The cast gives null for an empty cell and for a component of another type; in both cases
        // new stars are made and the caller deletes the old component.
        auto* stars = dynamic_cast<TabledRatingStarsComponent*> (existing);

        if (stars == nullptr)
            stars = new TabledRatingStarsComponent (5, juce::Colours::darkgrey);

        // Set on every refresh, because after a sort or scroll the same component may stand for
        // another track, or its former reference may be gone.
        stars->media = media;
        stars->updateRating();
        stars->setLineColour (lineColour);
        stars->repaint();
        return stars;
    }

    // Read-only: no editor, whatever a double-click marked.
    return nullptr;
}

juce::var ITunesTableModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    juce::StringArray locators;
    const auto references = getMediaReferencesPtrs (rows);

    for (auto* media : references.getStorage())
        locators.add (iTunesMediaLocatorString + juce::String (media->getID()));

    return locators.joinIntoString ("\n");
}

void ITunesTableModel::displayPopupMenu (const juce::SparseSet<int>& rows)
{
    juce::Array<MediaReference*> medias;
    const auto references = getMediaReferencesPtrs (rows);

    for (auto* media : references.getStorage())
        medias.add (media);

    ITunesPopupMenu menu (medias);
}

//==============================================================================
void ITunesTableModel::iTunesMediaLibraryChanged()
{
    if (auto* table = getTable())
    {
        table->updateContent();
        table->repaint();
    }
}

void ITunesTableModel::iTunesMediaLibraryCleared()
{
    // The rows must go first: a refresh made before this would build cells from the old references
    // again.
    clearAllElements();

    // The cells (the stars) point into the references just deleted: they are refreshed
    // before the message thread paints again.
    if (auto* table = getTable())
        table->updateContent();
}
} // namespace orva
