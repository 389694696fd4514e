/*
 * Runs a row of playlist tabs that can be added, renamed, deleted, reordered by dragging and used
 * as drop targets. The inner tab bar and its buttons handle the mouse and pass each action to the
 * owning EditableTabButtonBar, which changes the tabs and tells its listeners. The tab buttons are
 * listeners of that owner too, so currentAutoPlistIndexChanged reaches them the same way and
 * starts or stops their blinking. Tab 0 is special: it can be renamed, but not deleted, dragged or
 * displaced by a move.
 */
#include "orva/ui/components/orva_EditableTabButtonBar.h"

namespace orva
{
namespace
{
juce::String translated (const juce::String& text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

const juce::String tabDragPrefix = "tabButton://";
} // namespace

//==============================================================================
TabbedButtonBarWithEditableButtons::TabbedButtonBarWithEditableButtons (EditableTabButtonBar& ownerBar, Orientation orientation)
    : juce::TabbedButtonBar (orientation), owner (ownerBar)
{
}

// Called by the framework's addTab; the bar takes ownership of the returned button.
juce::TabBarButton* TabbedButtonBarWithEditableButtons::createTabButton (const juce::String& tabName, int)
{
    return new EditableTabBarButton (tabName, *this, owner);
}

void TabbedButtonBarWithEditableButtons::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    // False for tab 0, the one deleteSelectedTab refuses to remove.
    owner.changeDeleteButtonState (newCurrentTabIndex != 0);
    owner.tabButtonBarChanged();
}

// Reached for double clicks on the bar's free area; one on a tab goes to that button, which
// renames it.
void TabbedButtonBarWithEditableButtons::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.addTab();
}

//==============================================================================
EditableTabBarButton::EditableTabBarButton (const juce::String& name, TabbedButtonBarWithEditableButtons& bar,
                                            EditableTabButtonBar& ownerBar)
    : juce::TabBarButton (name, bar), owner (ownerBar)
{
    playMark.addTriangle (0.0f, 0.0f, 12.0f, 6.0f, 0.0f, 12.0f);
    // Paired with the removal in the destructor, since the owner keeps a plain pointer to each
    // listener.
    owner.addListener (this);
}

EditableTabBarButton::~EditableTabBarButton()
{
    owner.removeListener (this);
}

int EditableTabBarButton::getBestTabLength (int depth)
{
    // At a depth of 30 the tab is between 60 and 210 long, whatever the look and feel suggests.
    return juce::jlimit (2 * depth, 7 * depth, getLookAndFeel().getTabButtonBestWidth (*this, depth));
}

void EditableTabBarButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    // The normal tab goes first, so that the drop line and the play mark lie on top of it.
    juce::TabBarButton::paintButton (g, isMouseOver, isMouseDown);

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (dragOver)
    {
        g.setColour (juce::Colours::black);
        g.drawLine (15.0f, h - 8.0f, w - 15.0f, h - 8.0f, 1.0f);
    }
    if (blinkHidden)
    {
        g.setColour (getTabBackgroundColour().contrasting (1.0f));
        // The mark is 12 x 12, so -6 centres it across the tab and -8 puts it 2 pixels above the
        // middle.
        g.fillPath (playMark, juce::AffineTransform::translation (w * 0.5f - 6.0f, h * 0.5f - 8.0f));
    }
}

void EditableTabBarButton::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.renameTab (getIndex());
}

void EditableTabBarButton::mouseDrag (const juce::MouseEvent& e)
{
    if (getIndex() != 0)
        owner.tabButtonDragged (e.eventComponent, getIndex());
}

void EditableTabBarButton::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    const auto description = details.description.toString();
    const int index = getIndex();

    if (description.startsWith (tabDragPrefix))
    {
        // Anything after the last slash that is not a number reads as 0, which moveTab refuses.
        owner.moveTab (description.fromLastOccurrenceOf ("/", false, false).getIntValue(), index);
        owner.tabNameChanged();
        repaint();
        return;
    }

    // A media description may carry several items, one per line; they are passed on from the last
    // line to the first.
    juce::StringArray lines;
    lines.addTokens (description, "\n", {});
    for (int i = lines.size(); --i >= 0;)
        owner.mediaDroppedOnTabButton (lines[i], index);
}

void EditableTabBarButton::filesDropped (const juce::StringArray& files, int, int)
{
    dragOver = false;
    const int index = getIndex();
    for (const auto& path : files)
        owner.mediaDroppedOnTabButton (path, index);
}

void EditableTabBarButton::currentAutoPlistIndexChanged (int tabIndex, bool active)
{
    // Each tab button gets this call. The matching one starts blinking if active; the others, or
    // the matching one when inactive, stop if they were.
    if (tabIndex == getIndex() && active)
    {
        startTimer (1000);
        return;
    }

    if (isTimerRunning())
    {
        stopTimer();
        blinkHidden = false;
        // The call may come while the text is blanked, so the name is fetched again from the bar,
        // which keeps it.
        setButtonText (getTabbedButtonBar().getTabNames()[getIndex()]);
        repaint();
    }
}

void EditableTabBarButton::timerCallback()
{
    // Name and play mark take turns, one second each.
    blinkHidden = ! blinkHidden;
    setButtonText (blinkHidden ? juce::String() : getTabbedButtonBar().getTabNames()[getIndex()]);
    repaint();
}

//==============================================================================
EditableTabButtonBar::EditableTabButtonBar (juce::TabbedButtonBar::Orientation orientation, const juce::String& firstTabName)
    : tabBar (*this, orientation)
{
    addAndMakeVisible (tabBar);
    addAndMakeVisible (addButton);
    addAndMakeVisible (deleteButton);
    // Adding a tab creates a button that registers as a listener of this object, so this needs the
    // members to be constructed already, as they are in the body.
    tabBar.addTab (firstTabName, juce::Colours::white, -1);
    deleteButton.setEnabled (false);
    addButton.addListener (this);
    deleteButton.addListener (this);
}

EditableTabButtonBar::~EditableTabButtonBar()
{
    addButton.removeListener (this);
    deleteButton.removeListener (this);
    // The tab buttons deregister from this object as they are deleted, so they must go while its
    // listener list still exists.
    tabBar.clearTabs();
}

// Both dialogs are set on each call; passing null for one selects the built-in modal dialog.
void EditableTabButtonBar::setDialogs (NameDialog nameDialog, ConfirmDialog confirmDialog)
{
    askForName = nameDialog != nullptr ? std::move (nameDialog) : NameDialog (runNameDialog);
    confirm = confirmDialog != nullptr ? std::move (confirmDialog) : ConfirmDialog (runConfirmDialog);
}

template <typename Call>
void EditableTabButtonBar::tellListeners (Call&& call)
{
    // Last to first, re-reading the count: a listener may remove itself while told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            call (*listeners.getUnchecked (i));
}

void EditableTabButtonBar::addTab()
{
    juce::String name;
    if (askForName (translated ("Create Playlist"), translated ("Playlist's name") + " :", name) && name.isNotEmpty())
    {
        tabBar.addTab (name, juce::Colours::lightgrey, -1);
        // Selecting the new tab sets off currentTabChanged, which updates the delete button and
        // tells the listeners.
        tabBar.setCurrentTabIndex (tabBar.getNumTabs() - 1);
    }
}

void EditableTabButtonBar::deleteSelectedTab()
{
    const int index = tabBar.getCurrentTabIndex();
    // Covers the first tab as well as -1, when no tab is selected.
    if (index <= 0)
        return;

    if (confirm (translated ("Delete Playlist") + " :\n" + getTabName (index), translated ("Are you sure ?")))
    {
        // Removed while current, so the listeners see one tab fewer with the deleted one still
        // shown and remove its playlist; JUCE 7 then leaves no tab selected, so its neighbour
        // is chosen after.
        tabBar.removeTab (index);
        tabBar.setCurrentTabIndex (index - 1);
    }
}

void EditableTabButtonBar::renameTab (int tabIndex)
{
    auto* button = tabBar.getTabButton (tabIndex);
    if (button == nullptr)
        return;

    // The present name is offered for editing; a cancelled, empty or unchanged entry leaves the
    // tab alone and tells nobody.
    const auto present = button->getButtonText();
    juce::String name = present;
    if (askForName (translated ("Change Playlist's Name"), translated ("New Name") + " :", name) && name.isNotEmpty()
        && name != present)
    {
        tabBar.setTabName (tabIndex, name);
        tabNameChanged();
    }
}

void EditableTabButtonBar::moveTab (int from, int to)
{
    // An index read from a drag description may name no tab at all.
    const int count = getNumTabs();
    if (from <= 0 || to <= 0 || from >= count || to >= count)
        return;

    // Listeners hear of the move before the bar changes, so both indices still refer to the old
    // order while they are told.
    tabButtonOrderChanged (from, to);
    tabBar.moveTab (from, to);
    tabBar.setCurrentTabIndex (to);
}

void EditableTabButtonBar::tabButtonDragged (juce::Component* source, int tabIndex)
{
    // mouseDrag arrives repeatedly during one gesture; the check for an active drag keeps it to a
    // single start.
    if (tabIndex != 0 && ! isDragAndDropActive())
        startDragging (tabDragPrefix + juce::String (tabIndex), source);
}

void EditableTabButtonBar::tabButtonBarChanged()
{
    tellListeners ([this] (EditableTabButtonBarListener& l) { l.editableTabButtonBarChanged (this); });
}

void EditableTabButtonBar::tabNameChanged()
{
    tellListeners ([] (EditableTabButtonBarListener& l) { l.tabNameChanged(); });
}

// The item is a file path or one line of a drag description, and the index is the tab it was
// dropped on.
void EditableTabButtonBar::mediaDroppedOnTabButton (const juce::String& item, int index)
{
    tellListeners ([&] (EditableTabButtonBarListener& l) { l.mediaDroppedOnTabButton (item, index); });
}

void EditableTabButtonBar::tabButtonOrderChanged (int from, int to)
{
    tellListeners ([=] (EditableTabButtonBarListener& l) { l.tabButtonOrderChanged (from, to); });
}

void EditableTabButtonBar::currentAutoPlistIndexChanged (int index, bool active)
{
    tellListeners ([=] (EditableTabButtonBarListener& l) { l.currentAutoPlistIndexChanged (index, active); });
}

void EditableTabButtonBar::addListener (EditableTabButtonBarListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void EditableTabButtonBar::removeListener (EditableTabButtonBarListener* listener)
{
    listeners.removeValue (listener);
}

void EditableTabButtonBar::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
        addTab();
    else if (button == &deleteButton)
        deleteSelectedTab();
    else
        return;

    // Sent after either button, even if the dialog was cancelled, so a listener cannot take it as
    // proof that a tab was added or removed.
    tabNameChanged();
}

void EditableTabButtonBar::resized()
{
    // The 52 pixels hold two buttons of 24 and two gaps of 2. At a width of 300 the tabs end at
    // 248, the add button covers 248 to 272 and the delete button 274 to 298.
    tabBar.setBounds (0, 0, getWidth() - 52, getHeight());
    const int b = tabBar.getWidth();
    addButton.setBounds (b, 2, 24, getHeight() - 4);
    deleteButton.setBounds (b + 26, 2, 24, getHeight() - 4);
}

void EditableTabButtonBar::paint (juce::Graphics& g)
{
    const int b = tabBar.getWidth();
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (b, 0, 2, 1);

    // Restores the origin on leaving. The shifted origin lets the look and feel draw the tab
    // area's background from 0 in the strip behind the two buttons.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (b + 2, 0);
    getLookAndFeel().drawTabAreaBehindFrontButton (tabBar, g, getWidth() - (b + 2), getHeight());
}

bool EditableTabButtonBar::runNameDialog (const juce::String& title, const juce::String& label, juce::String& name)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow window (title, {}, juce::MessageBoxIconType::NoIcon);
    window.addTextEditor ("PlaylistNameEditor", name, label);
    window.addButton (translated ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (translated ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // OK returns 1; any other result leaves the caller's name untouched.
    if (window.runModalLoop() != 1)
        return false;
    name = window.getTextEditorContents ("PlaylistNameEditor");
    return true;
#else
    // Without modal loops the answer counts as a cancel, so addTab and renameTab change nothing
    // through this dialog.
    juce::ignoreUnused (title, label, name);
    return false;
#endif
}

bool EditableTabButtonBar::runConfirmDialog (const juce::String& title, const juce::String& message)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title, message);
#else
    // Counts as a refusal, so no tab is deleted unconfirmed.
    juce::ignoreUnused (title, message);
    return false;
#endif
}
} // namespace orva
