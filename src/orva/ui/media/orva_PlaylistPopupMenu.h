#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MediaPopupMenuItems.h"

namespace orva
{
class MediaPlaylist;
class MediaReference;
class PlaylistModel;

/** The context menu of the playlist view's selected rows: made on the stack by the
    playlist model, it builds, shows and carries out the menu within its constructor.
    Rows are removed through the model, as the Delete key does, so the automatic
    playlist's played row is kept right. An empty selection shows no menu. */
class PlaylistPopupMenu
{
public:
    enum ItemId
    {
        updateInfoItem = 1,
        duplicateItem = 2,
        deleteMediaItem = 3,
        deleteMediasItem = 4,
        relocateItem = 5,
        missingMediaManagerItem = 6,
        resetCountersItem = 7,
        revealItem = 9
    };

    PlaylistPopupMenu (PlaylistModel* model, MediaPlaylist* playlist, juce::SparseSet<int> rows);

    /** The same with the choice asked of `chooser` instead of the menu shown at the mouse. */
    PlaylistPopupMenu (PlaylistModel* model, MediaPlaylist* playlist, juce::SparseSet<int> rows,
                       const MediaPopupMenuItems::Chooser& chooser);

    /** The medium of the i-th selected row (ascending); row 0's past the selection. */
    MediaReference* getMedia (int index) const;

    const juce::SparseSet<int>& getRows() const noexcept { return rows; }
    int getNumRows() const noexcept { return numRows; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

private:
    void singleExistingFileMenu();
    void singleMissingFileMenu();
    void multipleExistingFilesMenu();
    void multipleMissingFilesMenu();
    void multipleHybridFilesMenu();
    int numExistingFiles() const;
    void perform (int itemId);
    int firstId() const;

    juce::PopupMenu menu;
    PlaylistModel* const model;
    MediaPlaylist* const playlist;
    const juce::SparseSet<int> rows;
    const int numRows;

    JUCE_DECLARE_NON_COPYABLE (PlaylistPopupMenu)
};
} // namespace orva
