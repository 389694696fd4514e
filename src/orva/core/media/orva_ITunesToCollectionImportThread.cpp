/*
 * Imports iTunes locators one after another on the worker thread and collects the resulting ids.
 * The ids stand in the order of the locators, so index i of one list belongs to index i of the
 * other. After a stop, or without a collection, the id list is shorter than the locator list.
 */
#include "orva/core/media/orva_ITunesToCollectionImportThread.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
ITunesToCollectionImportThread::ITunesToCollectionImportThread (const juce::StringArray& locatorsToImport)
    : OrvaThreadWithProgressWindow ("File Import", true, 10000),
      locators (locatorsToImport)
{
}

ITunesToCollectionImportThread::~ITunesToCollectionImportThread()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ITunesToCollectionImportThread::run()
{
    auto* collection = OrvaMediaLibrary::getInstance();
    const int count = locators.size();

    if (collection == nullptr)
        return;

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        setProgress ((double) i / (double) count);
        const auto id = collection->importITunesMedia (locators[i]);
        // Added whatever the import returned, since leaving one out would shift the ids after it.
        importedIds.add (id);

        // Empty when the copy named no collection medium.
        setStatusMessage (collection->getMediaPropertyValue (id, PropertyNames::location));
    }
}
} // namespace orva
