#include "orva/ui/media/iTunes/orva_ITunesPopupMenu.h"

namespace orva
{
ITunesPopupMenu::ITunesPopupMenu (juce::Array<MediaReference*> selected) : medias (std::move (selected))
{
    juce::PopupMenu menu;

    // An empty menu is not shown: the browser adds the items.
    if (menu.getNumItems() > 0 && ! medias.isEmpty())
        menu.show();
}
} // namespace orva
