/*
 * Reloads the properties of the given media, or of the whole collection when the list is empty, on
 * a worker thread with a progress window. The listed MediaReference objects are read during run,
 * so they must stay alive until it ends.
 */
#include "orva/core/media/orva_ReloadTagsThread.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
ReloadTagsThread::ReloadTagsThread (const Vector<MediaReference*>& referencesToReload)
    : OrvaThreadWithProgressWindow ("Tags Reloading", true, 10000),
      references (referencesToReload)
{
}

ReloadTagsThread::~ReloadTagsThread()
{
    // run uses the references member, so the thread has to end before members are destroyed; the
    // wait has no time limit.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

juce::String ReloadTagsThread::statusForLocation (const juce::String& location)
{
    return location.fromLastOccurrenceOf ("/", false, false);
}

void ReloadTagsThread::run()
{
    setStatusMessage ("Refreshing Tags");

    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr)
        return;

    const bool wholeCollection = references.isEmpty();
    const int count = wholeCollection ? collection->getMediaCount() : references.size();

    // Cancelling takes effect between media; a reload already begun is finished.
    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        int id = 0;

        // A null reference leaves id at 0 and is skipped below.
        if (wholeCollection)
            id = collection->getMediaReferenceWithIndex (i);
        else if (auto* reference = references[i])
            id = reference->getID();

        // A medium gone from the collection meanwhile is passed over.
        if (id == 0 || ! collection->mediaExists (id))
            continue;

        MediaInfo info (id, true);
        info.reloadSongProperties (id);

        setProgress ((double) i / (double) count);
        setStatusMessage (statusForLocation (collection->getMediaPropertyValue (id, PropertyNames::location)));
    }
}
} // namespace orva
