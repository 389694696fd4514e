/*
 * Runs a context menu from start to finish inside the constructor: build the items, ask the
 * chooser for an id, carry it out. Revealing a file ends there; every other choice first imports
 * the tracks into the collection and then, if the id stands for a playlist, adds them to it.
 */
#include "orva/ui/media/iTunes/orva_ITunesPopupMenu.h"

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylist.h"

namespace orva
{
namespace items = MediaPopupMenuItems;

ITunesPopupMenu::ITunesPopupMenu (juce::Array<MediaReference*> selected)
    : ITunesPopupMenu (std::move (selected), items::showAtMouse)
{
}

// The count is taken from the member, not from the parameter, which has already been moved from.
// This relies on medias being declared before numMedias.
ITunesPopupMenu::ITunesPopupMenu (juce::Array<MediaReference*> selected, const items::Chooser& chooser)
    : medias (std::move (selected)), numMedias (medias.size())
{
    if (numMedias == 0)
        return;

    menu.addItem (addToCollectionItem, items::translated ("Add to Collection"));
    menu.addSubMenu (items::translated ("Add To Playlist"), items::addToPlaylistSubMenu (nullptr));
    menu.addItem (revealItem, items::revealText());

    perform (chooser (menu));
}

void ITunesPopupMenu::perform (int itemId)
{
    // PopupMenu reports 0 when it is dismissed without a choice.
    if (itemId == 0)
        return;

    if (itemId == revealItem)
    {
        // Only the first of the selected tracks is revealed.
        if (auto* iTunes = ITunesMediaLibrary::getInstance())
            iTunes->revealInPlatformBrowser (medias.getFirst()->getID());
        return;
    }

    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr)
        return;

    // One track is copied at once; several go through one import behind its window,
    // which returns once the window closed.
    if (numMedias == 1)
    {
        collection->importITunesMedia (medias.getFirst()->getResourceLocator());
    }
    else
    {
        juce::StringArray locators;
        for (auto* media : medias)
            locators.add (media->getResourceLocator());
        collection->importITunesMedias (locators);
    }

    // Plain "Add to Collection" names no playlist, so it is finished after the import.
    if (auto* playlist = items::playlistForItem (itemId))
        for (auto* media : medias)
            playlist->addMedia (media->getPropertyValue (PropertyNames::location));
}
} // namespace orva
