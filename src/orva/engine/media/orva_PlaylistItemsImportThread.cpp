/*
 * Turns each dropped text into a collection id and hands it to the playlist adapter, moving the
 * progress bar on by one item each time. The id is read from the text itself or comes from an
 * iTunes import. The exit flag is looked at before the first item and after each insertion, so a
 * cancel takes effect between items and never halfway through one.
 */
#include "orva/engine/media/orva_PlaylistItemsImportThread.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"

namespace orva
{
PlaylistItemsImportThread::PlaylistItemsImportThread (MediaPlaylistAdapter* adapterToFill, const juce::StringArray& itemTexts,
                                                      int firstRowToFill)
    : OrvaThreadWithProgressWindow ("File Import", true, threadStopTimeoutMs),
      adapter (adapterToFill),
      items (itemTexts),
      firstRow (firstRowToFill)
{
}

int PlaylistItemsImportThread::mediaIdOfItem (const juce::String& item)
{
    if (item.startsWith (mediaLocatorString))
        return item.fromLastOccurrenceOf (mediaLocatorString, false, false).getIntValue();

    if (item.startsWith (iTunesMediaLocatorString))
        if (auto* collection = OrvaMediaLibrary::getInstance())
            return collection->importITunesMedia (item);

    return 0;
}

void PlaylistItemsImportThread::run()
{
    const int count = items.size();
    if (count == 0 || adapter == nullptr || threadShouldExit())
        return;

    for (int i = 0; i < count; ++i)
    {
        setProgress ((double) i / (double) count);

        const int id = mediaIdOfItem (items[i]);
        if (auto* collection = OrvaMediaLibrary::getInstance())
            setStatusMessage (collection->getMediaPropertyValue (id, PropertyNames::location));

        // With a first row of 4, items 0, 1 and 2 ask for rows 4, 5 and 6, which keeps their
        // dropped order; -1 must stay -1 for an append.
        adapter->insertItem (id, firstRow < 0 ? -1 : firstRow + i);

        if (threadShouldExit())
            return;
    }
}
PlaylistItemsImportThread::~PlaylistItemsImportThread()
{
    // A cancelled job may still be finishing its item: its virtual steps must not
    // outlive this object.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}
} // namespace orva
