#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "orva/ui/media/orva_MediaPopupMenuItems.h"
#include "support/EncodedAudioFixtures.h"

namespace browsertest
{
/** A menu as lines: "<id> <text>" per item ("(disabled)" appended when greyed out),
    "header <text>", "-" for a separator, "> <title> [<items>]" for a submenu. */
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            lines.add ("header " + item.text);
        else if (item.isSeparator)
            lines.add ("-");
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text + " [" + describeMenu (*item.subMenu).joinIntoString (", ") + "]");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)"));
    }

    return lines;
}

/** Stands in for the user: keeps what the menu showed and picks one id (0 for none). */
struct MenuAnswer
{
    explicit MenuAnswer (int id = 0) : chosen (id) {}

    orva::MediaPopupMenuItems::Chooser chooser()
    {
        return [this] (juce::PopupMenu& menu)
        {
            ++shown;
            lines = describeMenu (menu);
            return chosen;
        };
    }

    int chosen;
    int shown = 0;
    juce::StringArray lines;
};

/** Appends named playlists to the collection's (emptied) playlists. */
inline void addPlaylists (std::initializer_list<const char*> names)
{
    auto* manager = orva::OrvaMediaLibrary::getInstance()->getPlaylistsManager();
    for (auto* name : names)
    {
        auto* playlist = new orva::MediaPlaylist();
        playlist->setPlaylistName (name);
        manager->addPlaylistToMediaLibrary (playlist);
    }
}

/** Short tagged MP3s, "Song <i>", encoded once per process and copied per test. */
inline juce::File songFile (const juce::File& folder, int i)
{
    static fixtures::TemporaryFolder source ("tarsk-popup-songs");
    const auto made = source.getChildFile ("song" + juce::String (i) + ".mp3");
    if (! made.existsAsFile())
        EXPECT_TRUE (fixtures::encodeTone (made, 1, 2.0, { "--tt", "Song " + juce::String (i) }, 22050.0));
    const auto copy = folder.getChildFile (made.getFileName());
    EXPECT_TRUE (made.copyFileTo (copy));
    return copy;
}
} // namespace browsertest
