#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class EditableTabButtonBar;

/** Told about every change of an editable tab bar, on the message thread. */
class EditableTabButtonBarListener
{
public:
    virtual ~EditableTabButtonBarListener() = default;
    /** The selected tab or the number of tabs changed. */
    virtual void editableTabButtonBarChanged (EditableTabButtonBar* bar) = 0;
    /** One dropped item: a track locator, a path or a line of a dropped text. */
    virtual void mediaDroppedOnTabButton (const juce::String& item, int tabIndex) = 0;
    /** The tab at from is about to move to to. */
    virtual void tabButtonOrderChanged (int from, int to) = 0;
    /** The tab of the automatic player's playlist. */
    virtual void currentAutoPlistIndexChanged (int tabIndex, bool active) = 0;
    /** Names may have changed, tabs may have come or gone. */
    virtual void tabNameChanged() = 0;
};

/** The framework's tab bar with our tab buttons; right clicks on tabs do nothing. */
class TabbedButtonBarWithEditableButtons : public juce::TabbedButtonBar, public juce::DragAndDropContainer
{
public:
    TabbedButtonBarWithEditableButtons (EditableTabButtonBar& owner, Orientation orientation);

    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;
    void popupMenuClickOnTab (int, const juce::String&) override {}
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    /** A double click beside the tabs creates one. */
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    EditableTabButtonBar& owner;
};

/** A tab that is renamed by a double click, dragged onto another tab to reorder, takes
    dropped tracks and files, and blinks a play mark while the automatic player plays its
    playlist. */
class EditableTabBarButton : public juce::TabBarButton,
                             public juce::DragAndDropTarget,
                             public juce::FileDragAndDropTarget,
                             public EditableTabButtonBarListener,
                             public juce::Timer
{
public:
    EditableTabBarButton (const juce::String& name, TabbedButtonBarWithEditableButtons& bar, EditableTabButtonBar& owner);
    ~EditableTabBarButton() override;

    bool isDragOver() const noexcept { return dragOver; }
    bool isBlinkHidden() const noexcept { return blinkHidden; }

    int getBestTabLength (int depth) override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override { dragOver = true; }
    void itemDragExit (const SourceDetails&) override { dragOver = false; }
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override { dragOver = true; }
    void fileDragExit (const juce::StringArray&) override { dragOver = false; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void editableTabButtonBarChanged (EditableTabButtonBar*) override {}
    void mediaDroppedOnTabButton (const juce::String&, int) override {}
    // The framework's moveTab carries each button's name along: nothing to rename here.
    void tabButtonOrderChanged (int, int) override {}
    void currentAutoPlistIndexChanged (int tabIndex, bool active) override;
    void tabNameChanged() override {}

    void timerCallback() override;

private:
    bool dragOver = false;
    EditableTabButtonBar& owner;
    bool blinkHidden = false;
    juce::Path playMark;
};

/** One tab per playlist, with "+" and "-" beside them. The bar keeps no playlists: it
    reports every change to its listeners. Tab 0 can be renamed but never deleted or moved. */
class EditableTabButtonBar : public juce::Component, public juce::DragAndDropContainer, public juce::Button::Listener
{
public:
    /** Asks for a name: true with the entered text when confirmed. */
    using NameDialog = std::function<bool (const juce::String& title, const juce::String& label, juce::String& name)>;
    /** Asks a yes/no question with the warning icon: true on OK. */
    using ConfirmDialog = std::function<bool (const juce::String& title, const juce::String& message)>;

    EditableTabButtonBar (juce::TabbedButtonBar::Orientation orientation, const juce::String& firstTabName);
    ~EditableTabButtonBar() override;

    /** Replaces the framework's modal dialogs (the ones used when never set). */
    void setDialogs (NameDialog askForName, ConfirmDialog confirm);

    int getNumTabs() const { return tabBar.getNumTabs(); }
    int getCurrentTabIndex() const { return tabBar.getCurrentTabIndex(); }
    void setCurrentTabIndex (int index) { tabBar.setCurrentTabIndex (index); }
    void clearTabs() { tabBar.clearTabs(); }
    void addTab (const juce::String& name, const juce::Colour& colour, int index) { tabBar.addTab (name, colour, index); }
    void removeTab (int index) { tabBar.removeTab (index); }
    juce::String getTabName (int index) const { return tabBar.getTabNames()[index]; }
    void setTabName (int index, const juce::String& name) { tabBar.setTabName (index, name); }
    juce::Colour getTabBackgroundColour (int index) { return tabBar.getTabBackgroundColour (index); }
    void setTabBackgroundColour (int index, const juce::Colour& colour) { tabBar.setTabBackgroundColour (index, colour); }

    TabbedButtonBarWithEditableButtons& getTabBar() noexcept { return tabBar; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }

    /** The creation dialog; a confirmed non-empty name is appended and selected. */
    void addTab();
    void changeDeleteButtonState (bool enabled) { deleteButton.setEnabled (enabled); }

    /** Nothing for tab 0 or an index outside the tabs; else tells the listeners, then moves
        the tab and selects its new place. */
    void moveTab (int from, int to);
    /** Starts dragging the tab (never the first). */
    void tabButtonDragged (juce::Component* source, int tabIndex);

    /** The rename dialog for a tab. */
    void renameTab (int tabIndex);

    void tabButtonBarChanged();
    void tabNameChanged();
    void mediaDroppedOnTabButton (const juce::String& item, int index);
    void tabButtonOrderChanged (int from, int to);
    void currentAutoPlistIndexChanged (int index, bool active);
    void setCurrentAutoPlaylist (int index, bool active) { currentAutoPlistIndexChanged (index, active); }

    void addListener (EditableTabButtonBarListener* listener);
    void removeListener (EditableTabButtonBarListener* listener);

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The framework's modal name dialog, as used unless replaced. */
    static bool runNameDialog (const juce::String& title, const juce::String& label, juce::String& name);
    static bool runConfirmDialog (const juce::String& title, const juce::String& message);

private:
    template <typename Call>
    void tellListeners (Call&& call);
    void deleteSelectedTab();

    juce::SortedSet<EditableTabButtonBarListener*> listeners;
    TabbedButtonBarWithEditableButtons tabBar;
    juce::TextButton addButton { "+", "Create Playlist" };
    juce::TextButton deleteButton { "-", "Delete Playlist" };
    NameDialog askForName = runNameDialog;
    ConfirmDialog confirm = runConfirmDialog;

    JUCE_DECLARE_NON_COPYABLE (EditableTabButtonBar)
};
} // namespace orva
