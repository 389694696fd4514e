/*
 * Builds a context menu for the selected media, asks for a choice and carries it out, all before
 * the constructor returns. The ids are copied first, then the number of media with a valid path
 * decides which layout is filled in, and the chosen number goes to perform. From there on the ids
 * are what counts: references are looked up again through the model when there is one. A number
 * that is no item of this menu is tried as a playlist.
 */
#include "orva/ui/media/orva_CollectionPopupMenu.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/ui/media/orva_MissingMediaManager.h"

namespace orva
{
namespace items = MediaPopupMenuItems;

namespace
{
    using Menu = CollectionPopupMenu;
    // The shared helpers for missing files add their entries under these numbers, so the choice
    // comes back as a case that perform knows.
    constexpr items::MissingItemIds missingItemIds { Menu::relocateItem, Menu::missingMediaManagerItem, Menu::deleteMediaItem,
                                                     Menu::deleteMediasItem };
} // namespace

CollectionPopupMenu::CollectionPopupMenu (CollectionModel* collectionModel, Vector<MediaReference*> selected)
    : CollectionPopupMenu (collectionModel, std::move (selected), items::showAtMouse)
{
}

CollectionPopupMenu::CollectionPopupMenu (CollectionModel* collectionModel, Vector<MediaReference*> selected,
                                          const items::Chooser& chooser)
    : model (collectionModel), medias (std::move (selected)), numMedias (medias.size())
{
    // The ids must be read here, while the references are still valid; after the menu has run they
    // are the only sure handle on the selection.
    for (auto* media : medias.getStorage())
        ids.add (media->getID());

    // Both counts are needed: 3 media of which 2 have a valid path are neither all there nor all
    // missing. An empty selection returns at once, so the chooser is not called.
    switch (items::classify (numMedias, numExistingFiles()))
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

int CollectionPopupMenu::numExistingFiles() const
{
    int existing = 0;

    for (auto* media : medias.getStorage())
        existing += media->hasValidFullPath() ? 1 : 0;

    return existing;
}

void CollectionPopupMenu::addAnalyseItem (const juce::String& text)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    // Starting and stopping share one place in the menu, so an analysis cannot be started from
    // here while another is running. Without a library the start item is shown, and perform then
    // ignores it.
    if (collection != nullptr && collection->isAnalysing())
        menu.addItem (stopAnalysingItem, items::translated ("Stop Analysing"));
    else
        menu.addItem (analyseItem, items::translated (text));
}

void CollectionPopupMenu::singleExistingFileMenu()
{
    addAnalyseItem ("Analyse Media");
    menu.addItem (reloadTagsItem, items::translated ("Reload Tag"));
    // Choices in this submenu carry numbers outside ItemId and end in the default case of perform.
    menu.addSubMenu (items::translated ("Add To Playlist"), items::addToPlaylistSubMenu (nullptr));
    menu.addItem (resetCountersItem, items::translated ("Reset Counter"));
    menu.addItem (deleteMediaItem, items::translated ("Delete Media"));
    menu.addItem (revealItem, items::revealText());
}

void CollectionPopupMenu::singleMissingFileMenu()
{
    items::addSingleMissingItems (menu, missingItemIds);
}

void CollectionPopupMenu::multipleExistingFilesMenu()
{
    addAnalyseItem ("Analyse Medias");
    menu.addItem (reloadTagsItem, items::translated ("Reload Tags"));
    menu.addSubMenu (items::translated ("Add To Playlist"), items::addToPlaylistSubMenu (nullptr));
    menu.addItem (resetCountersItem, items::translated ("Reset Counters"));
    menu.addItem (deleteMediasItem, items::translated ("Delete Medias"));
}

void CollectionPopupMenu::multipleMissingFilesMenu()
{
    items::addSeveralMissingItems (menu, missingItemIds);
}

void CollectionPopupMenu::multipleHybridFilesMenu()
{
    // The entries for missing files come first, then the same ones as for existing files. Those
    // act on the whole selection, media with missing files included.
    items::addMixedHeader (menu, missingItemIds);
    multipleExistingFilesMenu();
}

Vector<MediaReference*> CollectionPopupMenu::currentMedias() const
{
    // Without a model there is nothing to look the ids up in, so the references given to the
    // constructor are used.
    if (model == nullptr)
        return medias;

    Vector<MediaReference*> current;

    // Ids the model no longer finds are dropped and the order is kept: 4, 7, 9 with 7 gone gives
    // 4, 9. The result can be empty or start with another medium than the ids do.
    for (auto id : ids.getStorage())
        if (auto* media = model->getMediaReference (id))
            current.add (media);

    return current;
}

void CollectionPopupMenu::perform (int itemId)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    // ItemId starts at 1, which leaves 0 for a menu closed without a choice. The check for empty
    // ids is what makes reading ids[0] below valid.
    if (itemId == 0 || collection == nullptr || ids.isEmpty())
        return;

    const int first = ids[0];

    switch (itemId)
    {
        case reloadTagsItem:
            collection->reloadTags (currentMedias());
            return;

        // The singular and plural items differ only in their text; either removes the whole list
        // of ids. Without a model nothing is removed.
        case deleteMediaItem:
        case deleteMediasItem:
            if (model != nullptr)
                model->removeMedias (ids);
            return;

        case relocateItem:
        {
            const auto path = items::chooseNewFullPath (collection->getMediaPropertyValue (first, PropertyNames::name));

            // An empty path means no new file was chosen, and the medium keeps its old one.
            if (path.isNotEmpty())
            {
                collection->changeMediaFullPath (first, path);

                const auto current = currentMedias();
                // The id is compared because a lost first medium would put the next one of the
                // selection at index 0, and the wrong medium would be updated.
                if (! current.isEmpty() && current[0]->getID() == first)
                    current[0]->updateState();
            }
            return;
        }

        case missingMediaManagerItem:
            MissingMediaManagerWindow::showModally();
            return;

        case resetCountersItem:
        {
            const auto current = currentMedias();
            for (auto* media : current.getStorage())
                media->resetCounter();
            collection->reloadMediaInfos (first, true);
            return;
        }

        case analyseItem:
            collection->analyseMedias (currentMedias());
            return;

        case stopAnalysingItem:
            collection->stopAnalysis();
            return;

        case revealItem:
            collection->revealInPlatformBrowser (first);
            return;

        default:
            // A number that belongs to no playlist does nothing. Playlists take ids, so no
            // references have to be looked up again.
            if (auto* playlist = items::playlistForItem (itemId))
                playlist->insertMedias (ids, -1);
            return;
    }
}
} // namespace orva
