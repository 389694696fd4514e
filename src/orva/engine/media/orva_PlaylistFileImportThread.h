#pragma once

#include "orva/core/media/orva_FileImportThread.h"

namespace orva
{
class MediaPlaylistAdapter;

/** Imports dropped files and folders and appends each accepted file to the adapter's
    current playlist (playlist files become playlists of their own). */
class PlaylistFileImportThread : public FileImportThread
{
public:
    PlaylistFileImportThread (const juce::StringArray& paths, MediaPlaylistAdapter* adapter);
    ~PlaylistFileImportThread() override;

    void execute (const juce::String& path) override;

private:
    MediaPlaylistAdapter* adapter;

    JUCE_DECLARE_NON_COPYABLE (PlaylistFileImportThread)
};
} // namespace orva
