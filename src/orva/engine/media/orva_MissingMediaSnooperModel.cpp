/*
 * Scans the collection at construction for media whose refreshed state is fileMissing, keeps its
 * own reference objects for them and serves these as table rows. It registers as a listener before
 * that scan, so deletions announced from then on shrink the list by media id. Cell text is fetched
 * at paint time, from column id to property name to the reference's current value. Nothing here
 * refreshes a table, so whoever shows the model must do that after the list has changed.
 */
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"

#include <algorithm>

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
MissingMediaSnooperModel::MissingMediaSnooperModel()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);

    snoopMissingMedias();
}

MissingMediaSnooperModel::~MissingMediaSnooperModel()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);
}

int MissingMediaSnooperModel::snoopMissingMedias()
{
    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr)
        return 0;

    int added = 0;

    // The count is read again each time: a state change notifies, and a listener may act.
    for (int i = 0; i < collection->getMediaCount(); ++i)
    {
        // A local reference object, so the list holds no pointer into the collection.
        MediaReference media (collection->getMediaReferenceWithIndex (i));

        if (media.updateState() == MediaStateMonitor::fileMissing)
        {
            missingMedias.push_back (media);
            ++added;
        }
    }

    // Sent even when nothing was found; only the early return for an absent collection skips both
    // notifications.
    collection->sendListenerLibraryChanged();
    collection->sendListenerPlaylistChanged();
    return added;
}

juce::String MissingMediaSnooperModel::getPropertyName (int columnId)
{
    switch (columnId)
    {
        case 1: return PropertyNames::name;
        case 2: return PropertyNames::artist;
        case 3: return PropertyNames::location;
        default: return {};
    }
}

juce::String MissingMediaSnooperModel::getElementValue (int row, int columnId) const
{
    // With 3 rows listed, 0 to 2 pass, while -1 and 3 give empty text; paintCell relies on this
    // for a row that has just gone.
    if (! juce::isPositiveAndBelow (row, getNumMissingMedias()))
        return {};

    const auto name = getPropertyName (columnId);
    return name.isNotEmpty() ? missingMedias[(size_t) row].getPropertyValue (name) : juce::String();
}

MediaReference MissingMediaSnooperModel::getSelectedMissingMedias (int row) const
{
    if (juce::isPositiveAndBelow (row, getNumMissingMedias()))
        return missingMedias[(size_t) row];

    return MediaReference (0);
}

void MissingMediaSnooperModel::removeMediaFromManager (int id)
{
    // Deletions are announced for listed and unlisted media alike, so an id without a match is
    // normal and changes nothing.
    const auto found = std::find_if (missingMedias.begin(), missingMedias.end(),
                                     [id] (const MediaReference& m) { return m.getID() == id; });

    if (found != missingMedias.end())
        missingMedias.erase (found);
}

void MissingMediaSnooperModel::mediasDeleted (Vector<int> ids)
{
    for (auto id : ids.getStorage())
        mediaDeleted (id);
}

void MissingMediaSnooperModel::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::slategrey);
}

void MissingMediaSnooperModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    g.setColour (selected ? juce::Colours::black : juce::Colours::darkred);
    g.setFont (font);
    // The text keeps 2 pixels free on both sides: a 100 pixel cell draws from x 2 over 96 pixels,
    // shortened with an ellipsis if needed.
    g.drawText (getElementValue (row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}
} // namespace orva
