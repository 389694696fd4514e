#pragma once

#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"

namespace orva
{
class MediaPlaylistAdapter;

/** Inserts dropped items ("media://" and "iTunesMedia://" locators) into the
    adapter's current playlist from a first row on (all appended for -1), behind a
    modal progress window. A cancel keeps what was inserted. */
class PlaylistItemsImportThread : public OrvaThreadWithProgressWindow
{
public:
    static constexpr int threadStopTimeoutMs = 10000;

    PlaylistItemsImportThread (MediaPlaylistAdapter* adapter, const juce::StringArray& items, int firstRow);
    ~PlaylistItemsImportThread() override;

    void run() override;

    /** The collection id an item names: the leading integer after the last "media://",
        the iTunes track imported for "iTunesMedia://", else 0. */
    static int mediaIdOfItem (const juce::String& item);

private:
    MediaPlaylistAdapter* adapter;
    juce::StringArray items;
    int firstRow;

    JUCE_DECLARE_NON_COPYABLE (PlaylistItemsImportThread)
};
} // namespace orva
