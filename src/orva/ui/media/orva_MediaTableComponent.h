#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class MediaTableModel;

/** The table list box bound to one media table model: the model refreshes, repaints
    and deselects it, and paints, sorts and filters its rows. The table reports its
    selection to the focused media and gives it up when another media list takes the
    keyboard focus. Concrete tables lay out their columns. */
class MediaTableComponent : public juce::TableListBox, public juce::FocusChangeListener
{
public:
    /** Marks a component as a media list: only one of them keeps a selection. */
    static constexpr const char* listBoxFocusedProperty = "listBoxFocused";
    static constexpr int rowHeight = 18;

    MediaTableComponent (const juce::String& name, MediaTableModel* model);
    ~MediaTableComponent() override;

    MediaTableModel* getMediaTableModel() const noexcept { return mediaModel; }

    virtual void setColumnDisplay() {}

    /** The header flags of a column visible at start. */
    static int columnFlags (bool resizable, bool draggable, bool onMenu, bool sortable);

    /** Deselects everything when another media list takes the focus. */
    void globalFocusChanged (juce::Component* focused) override;
    /** The selected rows' media, in row order, to the focused media; nothing when the
        selection became empty. */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Deselects everything and tells the focused media that nothing is focused. */
    void backgroundClicked (const juce::MouseEvent&) override;

private:
    MediaTableModel* const mediaModel;

    JUCE_DECLARE_NON_COPYABLE (MediaTableComponent)
};
} // namespace orva
