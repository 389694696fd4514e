#include "orva/ui/media/orva_CollectionPopupMenu.h"

namespace orva
{
CollectionPopupMenu::CollectionPopupMenu (CollectionModel* collectionModel, Vector<MediaReference*> selected)
    : model (collectionModel), medias (std::move (selected)), numMedias (medias.size())
{
    juce::PopupMenu menu;

    // An empty menu is not shown: the browser adds the items.
    if (menu.getNumItems() > 0 && numMedias > 0)
        menu.show();
}
} // namespace orva
