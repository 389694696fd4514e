/*
 * Builds a menu suited to the selected rows, asks the chooser for an item id and acts on it,
 * within the constructor. How many of the selected files exist decides which items are offered.
 * The chosen id is what links building to acting: `perform` gets nothing else and reads the rows,
 * playlist and model fixed at construction. Rows are positions in the playlist, so the media ids
 * are gathered before an action can change what the rows hold.
 */
#include "orva/ui/media/orva_PlaylistPopupMenu.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_PlaylistModel.h"
#include "orva/ui/media/orva_MissingMediaManager.h"

namespace orva
{
namespace items = MediaPopupMenuItems;

namespace
{
    using Menu = PlaylistPopupMenu;
    // Handed to the shared builders for missing files, so the items they add come back with ids
    // that `perform` switches on.
    constexpr items::MissingItemIds missingItemIds { Menu::relocateItem, Menu::missingMediaManagerItem, Menu::deleteMediaItem,
                                                     Menu::deleteMediasItem };
} // namespace

PlaylistPopupMenu::PlaylistPopupMenu (PlaylistModel* playlistModel, MediaPlaylist* shown, juce::SparseSet<int> selected)
    : PlaylistPopupMenu (playlistModel, shown, std::move (selected), items::showAtMouse)
{
}

// `numRows` is read from `rows` after the argument has been moved into it, which relies on `rows`
// being declared first. The chooser is used within the call and not kept.
PlaylistPopupMenu::PlaylistPopupMenu (PlaylistModel* playlistModel, MediaPlaylist* shown, juce::SparseSet<int> selected,
                                      const items::Chooser& chooser)
    : model (playlistModel), playlist (shown), rows (std::move (selected)), numRows (rows.size())
{
    // `getMedia` dereferences the playlist, so without one there is neither menu nor choice.
    if (playlist == nullptr)
        return;

    switch (items::classify (numRows, numExistingFiles()))
    {
        case items::Selection::none: return;
        case items::Selection::singleExisting: singleExistingFileMenu(); break;
        case items::Selection::singleMissing: singleMissingFileMenu(); break;
        case items::Selection::severalExisting: multipleExistingFilesMenu(); break;
        case items::Selection::severalMissing: multipleMissingFilesMenu(); break;
        case items::Selection::mixed: multipleHybridFilesMenu(); break;
    }

    perform (chooser (menu));
}

// With rows {2, 5, 6} selected, index 1 gives playlist row 5, and index 3 falls back to playlist
// row 0.
MediaReference* PlaylistPopupMenu::getMedia (int index) const
{
    return playlist->getMedia (juce::isPositiveAndBelow (index, numRows) ? rows[index] : 0);
}

int PlaylistPopupMenu::firstId() const
{
    auto* media = getMedia (0);
    return media != nullptr ? media->getID() : 0;
}

int PlaylistPopupMenu::numExistingFiles() const
{
    int existing = 0;

    // A null medium counts as not existing, like one without a valid path.
    for (int i = 0; i < numRows; ++i)
        if (auto* media = getMedia (i); media != nullptr && media->hasValidFullPath())
            ++existing;

    return existing;
}

void PlaylistPopupMenu::singleExistingFileMenu()
{
    menu.addItem (updateInfoItem, items::translated ("Update Info"));
    menu.addItem (duplicateItem, items::translated ("Duplicate"));
    menu.addSubMenu (items::translated ("Add To Playlist"), items::addToPlaylistSubMenu (playlist));
    menu.addItem (resetCountersItem, items::translated ("Reset Counter"));
    menu.addItem (deleteMediaItem, items::translated ("Delete Media"));
    menu.addItem (revealItem, items::revealText());
}

void PlaylistPopupMenu::singleMissingFileMenu()
{
    items::addSingleMissingItems (menu, missingItemIds);
}

void PlaylistPopupMenu::multipleExistingFilesMenu()
{
    menu.addItem (updateInfoItem, items::translated ("Update Info"));
    menu.addSubMenu (items::translated ("Add To Playlist"), items::addToPlaylistSubMenu (playlist));
    menu.addItem (resetCountersItem, items::translated ("Reset Counters"));
    menu.addItem (deleteMediasItem, items::translated ("Delete Medias"));
}

void PlaylistPopupMenu::multipleMissingFilesMenu()
{
    items::addSeveralMissingItems (menu, missingItemIds);
}

void PlaylistPopupMenu::multipleHybridFilesMenu()
{
    // The items for existing files are reused whole; updating, adding and deleting then run over
    // the missing rows of the selection too.
    items::addMixedHeader (menu, missingItemIds);
    multipleExistingFilesMenu();
}

void PlaylistPopupMenu::perform (int itemId)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    // A menu closed without a choice gives 0.
    if (itemId == 0 || collection == nullptr)
        return;

    // Ids taken now: reloading a medium can make the playlist's references anew.
    juce::Array<int> ids;
    for (int i = 0; i < numRows; ++i)
        if (auto* media = getMedia (i))
            ids.add (media->getID());

    // Also kept from before the change, so that relocating can tell whether the first row still
    // holds the same medium.
    const int first = firstId();

    switch (itemId)
    {
        case updateInfoItem:
            for (auto id : ids)
                collection->reloadMediaInfos (id, true);
            return;

        case duplicateItem:
            playlist->insertMedia (first, -1);
            return;

        case deleteMediaItem:
        case deleteMediasItem:
            // Both delete ids remove the whole selection; they differ in the menu text.
            if (model != nullptr)
                model->removeElements (rows);
            return;

        case relocateItem:
        {
            const auto path = items::chooseNewFullPath (collection->getMediaPropertyValue (first, PropertyNames::name));

            // An empty path leaves the medium as it was.
            if (path.isNotEmpty())
            {
                collection->changeMediaFullPath (first, path);

                // The row is drawn from its state: found again, it is no longer missing.
                if (auto* media = getMedia (0); media != nullptr && media->getID() == first)
                    media->updateState();
            }
            return;
        }

        case missingMediaManagerItem:
            MissingMediaManagerWindow::showModally();
            return;

        case resetCountersItem:
            for (int i = 0; i < numRows; ++i)
                if (auto* media = getMedia (i))
                    media->resetCounter();
            collection->reloadMediaInfos (first, true);
            return;

        case revealItem:
            collection->revealInPlatformBrowser (first);
            return;

        // Other ids are looked up as Add To Playlist targets, so that submenu must not reuse a
        // value handled above. An id with no playlist behind it does nothing.
        default:
            if (auto* target = items::playlistForItem (itemId))
                for (auto id : ids)
                    target->insertMedia (id, -1);
            return;
    }
}
} // namespace orva
