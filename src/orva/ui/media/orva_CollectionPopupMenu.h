#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Vector.h"

namespace orva
{
class CollectionModel;
class MediaReference;

/** The context menu of the collection table's selected rows: made on the stack by the
    model, it builds, shows and carries out the menu within its constructor. Its items
    come with the media browser; until then there is nothing to show. */
class CollectionPopupMenu
{
public:
    CollectionPopupMenu (CollectionModel* model, Vector<MediaReference*> medias);

    CollectionModel* getModel() const noexcept { return model; }
    const Vector<MediaReference*>& getMedias() const noexcept { return medias; }
    int getNumMedias() const noexcept { return numMedias; }

private:
    CollectionModel* const model;
    const Vector<MediaReference*> medias;
    const int numMedias;

    JUCE_DECLARE_NON_COPYABLE (CollectionPopupMenu)
};
} // namespace orva
