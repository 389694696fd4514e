#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MediaPopupMenuItems.h"

namespace orva
{
class MediaReference;

/** The context menu of an iTunes table's selected rows: made on the stack by the model,
    it builds, shows and carries out the menu within its constructor: "Add to
    Collection", "Add To Playlist" and the file manager. An empty selection shows no
    menu. */
class ITunesPopupMenu
{
public:
    enum ItemId
    {
        addToCollectionItem = 1,
        revealItem = 3
    };

    explicit ITunesPopupMenu (juce::Array<MediaReference*> medias);

    /** The same with the choice asked of `chooser` instead of the menu shown at the mouse. */
    ITunesPopupMenu (juce::Array<MediaReference*> medias, const MediaPopupMenuItems::Chooser& chooser);

    const juce::Array<MediaReference*>& getMedias() const noexcept { return medias; }
    int getNumMedias() const noexcept { return numMedias; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

private:
    void perform (int itemId);

    juce::PopupMenu menu;
    const juce::Array<MediaReference*> medias;
    const int numMedias;

    JUCE_DECLARE_NON_COPYABLE (ITunesPopupMenu)
};
} // namespace orva
