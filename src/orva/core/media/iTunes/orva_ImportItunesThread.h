#pragma once

#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"

namespace orva
{
/** The iTunes library import: reads the file, replaces the iTunes library's tracks
    (when the file has any) and queues its playlists with the iTunes manager.

    Tracks are made on this thread and handed to the library in batches, each with the
    message thread held, so nothing the message thread paints changes under it. The
    file is the starter's and outlives the job. */
class ImportItunesThread : public OrvaThreadWithProgressWindow
{
public:
    explicit ImportItunesThread (const juce::File& libraryFile);
    ~ImportItunesThread() override;

    void run() override;

private:
    const juce::File& file;

    JUCE_DECLARE_NON_COPYABLE (ImportItunesThread)
};
} // namespace orva
