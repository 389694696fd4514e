/*
 * Hands a path to the collection's importFile, or does nothing when getInstance() answers null.
 */
#include "orva/core/media/orva_CollectionImportThread.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"

namespace orva
{
void CollectionImportThread::execute (const juce::String& path)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->importFile (path, false);
}
} // namespace orva
