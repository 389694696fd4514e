#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MediaPopupMenuItems.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
class CollectionModel;
class MediaReference;

/** The context menu of the collection table's selected rows: made on the stack by the
    model, it builds, shows and carries out the menu within its constructor. An empty
    selection shows no menu (several items act on the first medium). */
class CollectionPopupMenu
{
public:
    enum ItemId
    {
        reloadTagsItem = 1,
        deleteMediaItem = 2,
        deleteMediasItem = 3,
        relocateItem = 4,
        missingMediaManagerItem = 5,
        resetCountersItem = 6,
        analyseItem = 7,
        stopAnalysingItem = 8,
        revealItem = 9
    };

    CollectionPopupMenu (CollectionModel* model, Vector<MediaReference*> medias);

    /** The same with the choice asked of `chooser` instead of the menu shown at the mouse. */
    CollectionPopupMenu (CollectionModel* model, Vector<MediaReference*> medias, const MediaPopupMenuItems::Chooser& chooser);

    CollectionModel* getModel() const noexcept { return model; }
    const Vector<MediaReference*>& getMedias() const noexcept { return medias; }
    int getNumMedias() const noexcept { return numMedias; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

private:
    void singleExistingFileMenu();
    void singleMissingFileMenu();
    void multipleExistingFilesMenu();
    void multipleMissingFilesMenu();
    void multipleHybridFilesMenu();
    void addAnalyseItem (const juce::String& text);
    int numExistingFiles() const;
    void perform (int itemId);

    // The media again from their ids: the modal menu may have let references go.
    Vector<MediaReference*> currentMedias() const;

    juce::PopupMenu menu;
    CollectionModel* const model;
    const Vector<MediaReference*> medias;
    const int numMedias;
    Vector<int> ids;

    JUCE_DECLARE_NON_COPYABLE (CollectionPopupMenu)
};
} // namespace orva
