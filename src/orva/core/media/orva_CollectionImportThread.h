#pragma once

#include "orva/core/media/orva_FileImportThread.h"

namespace orva
{
/** Imports files and folders into the collection: audio files become media (each file
    once: the collection's duplicate test), playlist files become playlists. */
class CollectionImportThread : public FileImportThread
{
public:
    using FileImportThread::FileImportThread;

    void execute (const juce::String& path) override;
};
} // namespace orva
