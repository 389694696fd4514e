#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "crashdump/orva_DebuggingDestructor.h"
#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/engine/media/orva_PlaylistModel.h"
#include "orva/ui/components/orva_EditableTabButtonBar.h"

namespace orva
{
class AutoPlaylistComponent;

/** Told when the playlist info text ("name (N medias)") changed. */
class PlaylistListener
{
public:
    virtual ~PlaylistListener() = default;
    virtual void playlistInfosChanged (const juce::String& text) = 0;
};

inline const wchar_t* playlistComponentClassName() { return L"PlaylistComponent"; }

/** The playlist view: the automatic-playlist transport on top, the rows of the playlist
    shown in the "Media PlayList" list, one tab per playlist below. It holds no playlist
    data: every change goes to the model, which calls back through `PlaylistView`.

    The tabs mirror the model's playlists: a tab bar change is read as a creation (more
    tabs than playlists), a choice (as many) or a deletion (fewer) and told to the model.
    Drops of rows move them, media and iTunes tracks are inserted at the drop row, and
    other texts are imported as files; the automatic playlist's row follows what moved.
    Message thread only. */
class PlaylistComponent : public juce::Component,
                          public juce::ListBoxModel,
                          public juce::DragAndDropTarget,
                          public juce::FileDragAndDropTarget,
                          public AutoPlaylistListener,
                          public EditableTabButtonBarListener,
                          public juce::FocusChangeListener,
                          public juce::AsyncUpdater,
                          public PlaylistView,
                          private DebuggingDestructor<&playlistComponentClassName>
{
public:
    static constexpr int panelHeight = 54;
    static constexpr int tabBarHeight = 26;
    static constexpr int rowHeight = 18;
    static constexpr int stateTextWidth = 85;

    /** The model is not owned; its automatic playlist must outlive the view's use of it
        (the playlist pane deletes the model, then the view). */
    explicit PlaylistComponent (PlaylistModel* model);
    ~PlaylistComponent() override;

    PlaylistModel* getModel() const noexcept { return model; }
    juce::ListBox* getListBox() const noexcept { return listBox.get(); }
    EditableTabButtonBar* getTabBar() const noexcept { return tabBar.get(); }
    AutoPlaylistComponent* getAutoPlaylistComponent() const noexcept { return autoPlaylistComponent.get(); }
    bool isDraggingOverList() const noexcept { return isDraggingOver; }
    int getDragRowIndex() const noexcept { return dragRowIndex; }

    //==============================================================================
    void updatePlistContent() override;
    void updateShuffleButton (bool shuffled) override;
    void deselectAllRows() override;
    void setLabelText (const juce::String& text) override;
    void addPlaylist (const juce::String& name, const juce::Colour& colour, int index) override;
    void removePlaylist (int index) override;
    void changeTabName() override { tabNameChanged(); }
    void setCurrentPlaylist (int index) override;

    int getCurrentPlaylistIndex() const;
    int getCurrentlyPlayedTrack() const { return model->getCurrentlyPlayedTrack(); }
    int getCurrentlyPlayedPlaylist() const { return model->getCurrentlyPlayedPlaylist(); }

    /** "...playing in A", "...playing in B", "...stopped", "...mixing" (never
        translated), or "off" while the automatic playlist is off and stopped. */
    juce::String getAutoPlaylistState() const;

    void addListener (PlaylistListener* listener);
    void removeListener (PlaylistListener* listener);

    /** Where the played row lands when the rows `moved` are dropped before row `dropRow`
        (the model's move: the rows keep their order and go to the drop row less those
        of them above it). */
    static int playedRowAfterMove (int played, const juce::SparseSet<int>& moved, int dropRow);

    //==============================================================================
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void autoPlaylistStateChanged() override;

    void editableTabButtonBarChanged (EditableTabButtonBar* bar) override;
    void mediaDroppedOnTabButton (const juce::String& description, int tabIndex) override;
    void tabButtonOrderChanged (int from, int to) override;
    void currentAutoPlistIndexChanged (int, bool) override {}
    void tabNameChanged() override;

    void globalFocusChanged (juce::Component* focusedComponent) override;
    void handleAsyncUpdate() override;

    /** The description `isInterestedInDragSource` takes, as a pure rule on its text. */
    static bool acceptsDescription (const juce::String& description);

private:
    AutoPlaylist* getAutoPlaylist() const;
    bool isShuffleOn() const;
    bool showsPlayedPlaylist() const;
    void updateDragRowIndex (int y);
    void sendListenerPlaylistInfoChanged (const juce::String& text);

    PlaylistModel* model;
    std::unique_ptr<juce::ListBox> listBox;
    std::unique_ptr<EditableTabButtonBar> tabBar;
    std::unique_ptr<AutoPlaylistComponent> autoPlaylistComponent;
    bool isDraggingOver = false;
    int dragRowIndex = 0;
    juce::SortedSet<PlaylistListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (PlaylistComponent)
};
} // namespace orva
