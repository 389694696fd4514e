/*
 * Builds the parts that the browser's row menus have in common and turns a picked playlist item
 * back into its playlist. The selection kind tells a menu which header and items to add, with the
 * ids supplied by that menu. Playlist items carry their index in the id, so building the submenu
 * and looking up the answer must use the same offset.
 */
#include "orva/ui/media/orva_MediaPopupMenuItems.h"

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

namespace orva::MediaPopupMenuItems
{
// Of three selected media, three existing gives severalExisting, none gives severalMissing, and
// one or two give mixed. A single medium is never mixed.
Selection classify (int numSelected, int numExisting) noexcept
{
    if (numSelected <= 0)
        return Selection::none;
    if (numSelected == 1)
        return numExisting == 1 ? Selection::singleExisting : Selection::singleMissing;
    if (numExisting == numSelected)
        return Selection::severalExisting;
    return numExisting == 0 ? Selection::severalMissing : Selection::mixed;
}

int showAtMouse (juce::PopupMenu& menu) { return menu.show(); }

juce::String translated (const juce::String& text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }

juce::String revealText() { return translated ("Show in File Manager"); }

void addHeader (juce::PopupMenu& menu, const juce::String& text)
{
    // Callers pass the untranslated text, as the translation happens here.
    menu.addSectionHeader (translated (text));
    menu.addSeparator();
}

void addSingleMissingItems (juce::PopupMenu& menu, const MissingItemIds& ids)
{
    addHeader (menu, "Media is missing");
    menu.addItem (ids.relocate, translated ("Relocate"));
    menu.addItem (ids.manager, translated ("Launch Missing Medias Manager"));
    menu.addItem (ids.deleteOne, translated ("Delete Media"));
}

void addSeveralMissingItems (juce::PopupMenu& menu, const MissingItemIds& ids)
{
    addHeader (menu, "Medias are missing");
    menu.addItem (ids.manager, translated ("Launch Missing Medias Manager"));
    menu.addItem (ids.deleteSeveral, translated ("Delete Medias"));
}

void addMixedHeader (juce::PopupMenu& menu, const MissingItemIds& ids)
{
    addHeader (menu, "Some medias are missing");
    menu.addItem (ids.manager, translated ("Launch Missing Medias Manager"));
}

namespace
{
    MediaPlaylistsManager* playlists()
    {
        auto* collection = OrvaMediaLibrary::getInstance();
        return collection != nullptr ? collection->getPlaylistsManager() : nullptr;
    }
} // namespace

// Without a collection or playlists the submenu comes back empty. An index without a playlist is
// skipped but keeps its number, so index 3 has id 203 whatever comes before it.
juce::PopupMenu addToPlaylistSubMenu (const MediaPlaylist* disabled)
{
    juce::PopupMenu subMenu;

    if (auto* manager = playlists())
        for (int i = 0; i < manager->getNumberOfPlaylists(); ++i)
            if (auto* playlist = manager->getMediaPlaylist (i))
                subMenu.addItem (firstPlaylistItemId + i, MediaPlaylistAdapter::tabNameFor (playlist->getPlaylistName(), i),
                                 playlist != disabled);

    return subMenu;
}

MediaPlaylist* playlistForItem (int itemId)
{
    auto* manager = playlists();
    // Undoes the submenu's numbering: 203 gives index 3. The 0 of a dismissed menu gives -200,
    // which the range check below turns into null.
    const int index = itemId - firstPlaylistItemId;

    if (manager == nullptr || ! juce::isPositiveAndBelow (index, manager->getNumberOfPlaylists()))
        return nullptr;

    return manager->getMediaPlaylist (index);
}

juce::String chooseNewFullPath (const juce::String& mediaName)
{
    // Only the prompt is translated; the medium's name is appended as it is.
    juce::FileChooser chooser (translated ("Choose a new fullpath for") + " : " + mediaName,
                               juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                               MediaLibrary::getAudioFilesFilter());

    if (! chooser.browseForFileToOpen())
        return {};

    return chooser.getResult().getFullPathName();
}
} // namespace orva::MediaPopupMenuItems
