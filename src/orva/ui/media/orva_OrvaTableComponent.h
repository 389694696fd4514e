#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
class OrvaTableModel;

/** The collection-side media table: the 24 property columns with translated titles,
    drops of media, playlist rows and files into the collection (with an orange frame
    while an item from elsewhere hovers), and Delete for the selected media. */
class OrvaTableComponent : public MediaTableComponent,
                           public juce::FileDragAndDropTarget,
                           public juce::DragAndDropTarget,
                           public Localised
{
public:
    static constexpr int headerHeight = 21;
    static constexpr const char* dropText = "Add media(s) to Collection";

    OrvaTableComponent (const juce::String& name, MediaTableModel* model);
    ~OrvaTableComponent() override;

    void setColumnDisplay() override;
    virtual OrvaTableModel* getTableModel() const = 0;

    /** Nothing focused, then the model removes the selected rows' media. */
    void removeSelectedMedias();
    bool isHighlighted() const noexcept { return highlight; }

    /** Whether a drag description names something the collection can take. */
    static bool isAcceptedDescription (const juce::String& description);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void paintOverChildren (juce::Graphics& g) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void localisationChanged() override;

private:
    bool isOwnDrag (const SourceDetails& details) const;
    void setHighlight (bool shouldBeLit);

    bool highlight = false;

    JUCE_DECLARE_NON_COPYABLE (OrvaTableComponent)
};
} // namespace orva
