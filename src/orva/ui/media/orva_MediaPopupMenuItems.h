#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class MediaPlaylist;

/** What the three row menus of the browser share: the kind of selection, the
    "Add To Playlist" submenu, the relocation chooser and the way a menu is shown. */
namespace MediaPopupMenuItems
{
    /** The kinds of selection the collection and playlist menus tell apart. */
    enum class Selection
    {
        none,
        singleExisting,
        singleMissing,
        severalExisting,
        severalMissing,
        mixed
    };

    /** The kind of `numSelected` media of which `numExisting` have their file. */
    Selection classify (int numSelected, int numExisting) noexcept;

    /** Item ids of the submenu: this plus the playlist's index. */
    constexpr int firstPlaylistItemId = 200;

    /** Asks for the id the user picks from the filled menu; 0 for none. */
    using Chooser = std::function<int (juce::PopupMenu&)>;

    /** The menu shown modally at the mouse, as the framework places it. */
    int showAtMouse (juce::PopupMenu& menu);

    juce::String translated (const juce::String& text);

    /** The text of the item that shows a file in the desktop's file manager. */
    juce::String revealText();

    /** A section header followed by a separator. */
    void addHeader (juce::PopupMenu& menu, const juce::String& text);

    /** The ids the collection and playlist menus give their shared items. */
    struct MissingItemIds
    {
        int relocate, manager, deleteOne, deleteSeveral;
    };

    /** "Media is missing": relocate, the manager, delete. */
    void addSingleMissingItems (juce::PopupMenu& menu, const MissingItemIds& ids);
    /** "Medias are missing": the manager, delete. */
    void addSeveralMissingItems (juce::PopupMenu& menu, const MissingItemIds& ids);
    /** "Some medias are missing" and the manager, before the several-existing items. */
    void addMixedHeader (juce::PopupMenu& menu, const MissingItemIds& ids);

    /** One item per playlist of the collection, in index order; `disabled` (the
        playlist being shown, or null) is greyed out. Unnamed playlists read as their
        tab does. */
    juce::PopupMenu addToPlaylistSubMenu (const MediaPlaylist* disabled);

    /** The collection's playlist at the index of a submenu item id, or null. */
    MediaPlaylist* playlistForItem (int itemId);

    /** The native chooser for a medium's new file ("Choose a new fullpath for : name",
        the music folder, audio files); the chosen path, empty when cancelled. */
    juce::String chooseNewFullPath (const juce::String& mediaName);
} // namespace MediaPopupMenuItems
} // namespace orva
