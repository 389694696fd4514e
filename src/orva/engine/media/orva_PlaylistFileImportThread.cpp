#include "orva/engine/media/orva_PlaylistFileImportThread.h"

#include "orva/engine/media/orva_MediaPlaylistAdapter.h"

namespace orva
{
PlaylistFileImportThread::PlaylistFileImportThread (const juce::StringArray& paths, MediaPlaylistAdapter* adapterToFill)
    : FileImportThread (paths), adapter (adapterToFill)
{
}

void PlaylistFileImportThread::execute (const juce::String& path)
{
    // A file the playlist refuses is skipped without a message.
    if (adapter != nullptr)
        adapter->importFile (path, -1);
}
PlaylistFileImportThread::~PlaylistFileImportThread()
{
    // A cancelled job may still be finishing its item: its virtual steps must not
    // outlive this object.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}
} // namespace orva
