/*
 * Shows the model's current playlist as a list, with an automatic-playlist panel above it when the
 * model has one and a tab bar below. The model holds the playlists; this component turns clicks,
 * drops, deletions and tab changes into calls on it, and the model's side reports back through
 * methods such as addPlaylist(), removePlaylist() and updatePlistContent(). Tabs and playlists are
 * kept in step by comparing their counts in editableTabButtonBarChanged(). Drops share
 * dragRowIndex, which is set while dragging, drawn as a line and then used as the insertion place.
 */
#include "orva/ui/media/orva_PlaylistComponent.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/ui/media/orva_AutoPlaylistComponent.h"
#include "orva/ui/media/orva_DefaultAutoPlaylistSkin.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
    const juce::String tabDragPrefix = "tabButton://";
    const juce::String dockDragPrefix = "Dockable";

    // The states are those worded in getAutoPlaylistState(): 0 and 1 play in A or B, 3 mixes, and
    // 2, stopped, does not count as running.
    bool isRunningState (int state) { return state == 0 || state == 1 || state == 3; }
} // namespace

PlaylistComponent::PlaylistComponent (PlaylistModel* m) : model (m)
{
    setName ("Playlist");
    juce::Desktop::getInstance().addFocusChangeListener (this);

    // Without an automatic playlist no panel is built and autoPlaylistComponent stays null, which
    // is why the methods below test it before use.
    if (auto* automatic = getAutoPlaylist())
    {
        DefaultAutoPlaylistSkin skin;
        autoPlaylistComponent = std::make_unique<AutoPlaylistComponent> (automatic, skin);
        addAndMakeVisible (*autoPlaylistComponent);
        automatic->addListener (this);
    }

    listBox = std::make_unique<juce::ListBox> ("Media PlayList", this);
    // globalFocusChanged() looks for this same property on whatever takes the focus, so that lists
    // carrying it can tell each other apart from other components.
    listBox->getProperties().set (MediaTableComponent::listBoxFocusedProperty, true);
    listBox->setMultipleSelectionEnabled (true);
    listBox->setOutlineThickness (1);
    listBox->setRowHeight (rowHeight);
    addAndMakeVisible (*listBox);

    tabBar = std::make_unique<EditableTabButtonBar> (juce::TabbedButtonBar::TabsAtBottom,
                                                      juce::LocalisedStrings::translateWithCurrentMappings ("Playlist"));
    tabBar->addListener (this);
    addAndMakeVisible (*tabBar);

    setBufferedToImage (true);
    toFront (false);
}

PlaylistComponent::~PlaylistComponent()
{
    // The automatic playlist is not told: the pane deletes it, with the model, first.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    tabBar->removeListener (this);
    // A refresh still queued must not arrive once the list is being taken down, and the list lets
    // go of this object as its model before it is deleted.
    cancelPendingUpdate();
    listBox->setModel (nullptr);
    tabBar.reset();
    listBox.reset();
    autoPlaylistComponent.reset();
}

AutoPlaylist* PlaylistComponent::getAutoPlaylist() const
{
    return model != nullptr ? dynamic_cast<AutoPlaylist*> (model->getAutoPlaylist()) : nullptr;
}

bool PlaylistComponent::isShuffleOn() const
{
    return autoPlaylistComponent != nullptr && autoPlaylistComponent->isShuffleActive();
}

bool PlaylistComponent::showsPlayedPlaylist() const
{
    return model->getCurrentlyPlayedPlaylist() == getCurrentPlaylistIndex();
}

//==============================================================================
void PlaylistComponent::updatePlistContent() { triggerAsyncUpdate(); }

// Runs later on the message thread. Several updatePlistContent() calls made before then end in a
// single refresh.
void PlaylistComponent::handleAsyncUpdate()
{
    if (listBox == nullptr)
        return;
    listBox->updateContent();
    listBox->repaint();
}

void PlaylistComponent::updateShuffleButton (bool shuffled)
{
    if (autoPlaylistComponent != nullptr)
        autoPlaylistComponent->updateShuffleButton (shuffled);
}

void PlaylistComponent::deselectAllRows() { listBox->deselectAllRows(); }

void PlaylistComponent::setLabelText (const juce::String& text) { sendListenerPlaylistInfoChanged (text); }

void PlaylistComponent::sendListenerPlaylistInfoChanged (const juce::String& text)
{
    // Last to first, re-reading the count: a listener may leave while told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->playlistInfosChanged (text);
}

void PlaylistComponent::addPlaylist (const juce::String& name, const juce::Colour& colour, int index)
{
    // Tab 0 is renamed and not added, the counterpart of removePlaylist(), which never takes that
    // tab away.
    if (index == 0)
        tabBar->setTabName (0, name);
    else
        tabBar->addTab (name, colour, index);
}

void PlaylistComponent::removePlaylist (int index)
{
    // Runs while the tab is still there, so the counts compared inside are those from before the
    // removal.
    editableTabButtonBarChanged (tabBar.get());

    // The first tab stays for good: its name goes back to the translated default and no tab is
    // removed.
    if (index == 0)
    {
        tabBar->setTabName (0, juce::LocalisedStrings::translateWithCurrentMappings ("Playlist"));
        return;
    }

    // JUCE 7 leaves no tab selected when the selected one goes; its neighbour takes over
    // first, so that the model always shows a playlist that has a tab.
    if (tabBar->getCurrentTabIndex() == index)
        tabBar->setCurrentTabIndex (index - 1);
    // Index 0 has returned above, so index - 1 names an existing tab here.
    tabBar->removeTab (index);
}

void PlaylistComponent::setCurrentPlaylist (int index) { tabBar->setCurrentTabIndex (index); }

int PlaylistComponent::getCurrentPlaylistIndex() const { return tabBar->getCurrentTabIndex(); }

juce::String PlaylistComponent::getAutoPlaylistState() const
{
    const int state = model->getAutoPlaylistState();
    // A stopped state reads as "off" while the automatic playlist is inactive and as "...stopped"
    // while it is active. paintListBoxItem() compares against "off" to decide whether to show a
    // state at all.
    if (! model->isAutoPlaylistActive() && state == 2)
        return "off";

    switch (state)
    {
        case 0: return "...playing in A";
        case 1: return "...playing in B";
        case 2: return "...stopped";
        case 3: return "...mixing";
        default: return "off";
    }
}

void PlaylistComponent::addListener (PlaylistListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void PlaylistComponent::removeListener (PlaylistListener* listener) { listeners.removeValue (listener); }

// Works out where the played row ends up when the moved rows are put, in their order, in front of
// dropRow. All rows are counted as they stood before the move, so this has to be used with the old
// selection. A played row of -1 comes back as -1 for a drop row of 0 or more.
int PlaylistComponent::playedRowAfterMove (int played, const juce::SparseSet<int>& moved, int dropRow)
{
    int above = 0, below = 0;
    // The played row travels with the block. Moving rows 1, 2 and 4 in front of 5 with 2 played
    // gives 5 - 1 + 0 - 1 = 3: the new order is 0, 3, 1, 2, 4, 5. Moving rows 3 and 4 in front of
    // 1 with 4 played gives 1 - 0 + 1 - 0 = 2.
    if (moved.contains (played))
    {
        for (int i = 0; i < moved.size(); ++i)
        {
            const int r = moved[i];
            above += (r < played && r >= dropRow) ? 1 : 0;
            below += (r > played && r < dropRow) ? 1 : 0;
        }
        return dropRow - (played < dropRow ? 1 : 0) + above - below;
    }

    // The played row stays put and only rows that cross it count. With 3 played and rows 1 and 5
    // moved in front of 6, row 1 leaves from above and the result is 2. Moved in front of 2
    // instead, row 5 arrives from below and the result is 4.
    for (int i = 0; i < moved.size(); ++i)
    {
        const int r = moved[i];
        above += (r < played && played < dropRow) ? 1 : 0;
        below += (r > played && played >= dropRow) ? 1 : 0;
    }
    return played - above + below;
}

//==============================================================================
void PlaylistComponent::resized()
{
    const int w = getWidth();
    // The list takes the height left by the panel and the tabs; the lower limit of 0 keeps a very
    // small component from giving it a negative height.
    const int listHeight = juce::jmax (0, getHeight() - 82);
    if (autoPlaylistComponent != nullptr)
        autoPlaylistComponent->setBounds (0, 0, w, panelHeight);
    listBox->setBounds (0, panelHeight + 2, w, listHeight);
    tabBar->setBounds (0, panelHeight + 2 + listHeight, w, tabBarHeight);
}

void PlaylistComponent::paintOverChildren (juce::Graphics& g)
{
    // In shuffle mode the drop place is not used, so neither frame nor line is drawn.
    if (! isDraggingOver || isShuffleOn())
        return;

    const auto list = listBox->getBounds();
    g.setColour (juce::Colours::orange);
    g.drawRect (list.getX(), list.getY() - 1, list.getWidth(), list.getHeight() + 4, 2);

    // The boundary above the drop row as the list shows it now (scrolled or not).
    const int lineY = list.getY() + listBox->getRowPosition (dragRowIndex, true).getY();
    // A boundary scrolled out of the list would otherwise be painted across the panel or the tabs.
    if (lineY > list.getY() && lineY < list.getBottom())
        g.fillRect (list.getX(), lineY, listBox->getVisibleRowWidth(), 1);
}

//==============================================================================
int PlaylistComponent::getNumRows() { return model != nullptr ? model->getNumElements() : 0; }

void PlaylistComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    g.setFont (juce::Font (13.0f));

    if (row % 2 == 0)
        g.fillAll (ksBlack().brighter (0.03f));

    // The first matching case decides the text colour: selected, then file not found, then already
    // loaded, then the normal orange. A selected row therefore does not show that its file is
    // missing.
    juce::Colour text;
    if (selected)
    {
        g.fillAll (juce::Colours::dimgrey);
        g.setColour (juce::Colours::dimgrey.brighter (0.2f));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
        text = juce::Colours::black;
    }
    else if (! model->isAnExistingFile (row))
        text = getFailureColour();
    else if (model->hasAlreadyBeenLoaded (row))
        text = ksLightGrey();
    else
        text = ksOrange();

    const auto description = model->getElementDescription (row);
    const auto state = getAutoPlaylistState();
    g.setColour (text);

    // The state is shown only if the playlist on view is the one being played; the same row number
    // in another playlist is an ordinary row. The description gives up stateTextWidth pixels at
    // the right for it.
    if (showsPlayedPlaylist() && row == model->getCurrentlyPlayedTrack() && state != "off")
    {
        g.drawText (description, 0, 0, width - stateTextWidth, height, juce::Justification::centredLeft, true);
        g.setColour (juce::Colours::red);
        g.setFont (juce::Font (13.0f, juce::Font::italic));
        g.drawText (state, width - stateTextWidth, 0, stateTextWidth, height, juce::Justification::centredLeft, true);
        return;
    }

    g.drawText (description, 0, 0, width, height, juce::Justification::centredLeft, true);
}

void PlaylistComponent::listBoxItemClicked (int, const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        model->displayPopupMenu (listBox->getSelectedRows());
}

void PlaylistComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && autoPlaylistComponent != nullptr)
        autoPlaylistComponent->play (row);
}

void PlaylistComponent::backgroundClicked (const juce::MouseEvent&)
{
    listBox->deselectAllRows();
    model->backgroundClicked();
}

void PlaylistComponent::selectedRowsChanged (int lastRowSelected)
{
    // The panel also hears of -1, so it learns that the selection is gone; the model is told only
    // of a selection with rows in it.
    if (autoPlaylistComponent != nullptr)
        autoPlaylistComponent->setSelectedRow (lastRowSelected);
    if (lastRowSelected != -1)
        model->selectedRowsHaveChanged (listBox->getSelectedRows());
}

void PlaylistComponent::deleteKeyPressed (int)
{
    // The rows go to the model before the selection is cleared, since the selection is what names
    // them.
    model->removeElements (listBox->getSelectedRows());
    listBox->deselectAllRows();
}

juce::var PlaylistComponent::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    return model->getDragSourceDescription (rows);
}

//==============================================================================
bool PlaylistComponent::acceptsDescription (const juce::String& description)
{
    // Tab and dock drags are refused before anything else is looked at.
    if (description.startsWith (tabDragPrefix) || description.startsWith (dockDragPrefix))
        return false;
    if (description.startsWith (mediaLocatorString) || description.startsWith (rowLocatorString)
        || description.startsWith (iTunesMediaLocatorString))
        return true;

    // Any other text is read as paths, one on each line, and one existing file or folder is
    // enough. The absolute-path test comes first because juce::File expects a full path.
    for (const auto& piece : juce::StringArray::fromTokens (description, "\n", ""))
        if (juce::File::isAbsolutePath (piece) && juce::File (piece).exists())
            return true;
    return false;
}

bool PlaylistComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return acceptsDescription (details.description.toString());
}

bool PlaylistComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    // One usable entry accepts the whole drag, including entries that would not qualify by
    // themselves.
    for (const auto& f : files)
        if (collection->isAnAcceptableAudioFile (f) || MediaLibrary::getFileType (f) == MediaLibrary::folder
            || collection->isAnAcceptablePlaylistFile (f))
            return true;
    return false;
}

void PlaylistComponent::updateDragRowIndex (int y)
{
    // The incoming y is relative to this component, while the list expects its own coordinates. A
    // negative answer means no row is there and becomes the row count: below the last of 5 rows
    // the index is 5, which stands for the end of the list.
    const int row = listBox->getRowContainingPosition (getWidth() / 2, y - listBox->getY());
    dragRowIndex = row < 0 ? getNumRows() : row;
    repaint();
}

void PlaylistComponent::itemDragEnter (const SourceDetails& details)
{
    isDraggingOver = true;
    updateDragRowIndex (details.localPosition.getY());
}

void PlaylistComponent::itemDragMove (const SourceDetails& details)
{
    const int y = details.localPosition.getY();
    const int top = listBox->getY();
    // Over the panel or the tabs the last drop row is kept.
    if (y < top || y >= top + listBox->getHeight())
        return;

    updateDragRowIndex (y);

    // Near either edge the list scrolls by itself, one row at a time.
    const int last = getNumRows() - 1;
    // The probes lie 15 pixels below the list's top and 10 above its bottom. The first and last
    // rows are left out, as there is no further row to bring into view.
    if (dragRowIndex == listBox->getRowContainingPosition (getWidth() / 2, 15) && dragRowIndex != 0)
        listBox->scrollToEnsureRowIsOnscreen (dragRowIndex - 1);
    else if (dragRowIndex == listBox->getRowContainingPosition (getWidth() / 2, listBox->getHeight() - 10) && dragRowIndex != last)
        listBox->scrollToEnsureRowIsOnscreen (dragRowIndex + 1);
}

void PlaylistComponent::itemDragExit (const SourceDetails&)
{
    isDraggingOver = false;
    // This call also repaints, which removes the frame and the line.
    updateDragRowIndex (0);
}

void PlaylistComponent::itemDropped (const SourceDetails& details)
{
    isDraggingOver = false;
    // Both values are read before the model changes anything, because the row arithmetic below
    // relies on the old positions.
    const int played = model->getCurrentlyPlayedTrack();
    const bool playedShown = showsPlayedPlaylist();
    const auto description = details.description.toString();

    if (description.startsWith (rowLocatorString))
    {
        // Reordering by hand does nothing while shuffle is on.
        if (isShuffleOn())
        {
            repaint();
            return;
        }

        // The moved rows are taken from the list's selection, not from the dragged text. The new
        // played row is worked out and handed to the panel before the model reorders.
        const auto rows = listBox->getSelectedRows();
        if (playedShown && autoPlaylistComponent != nullptr)
            autoPlaylistComponent->mediaPlayedChangedPosition (playedRowAfterMove (played, rows, dragRowIndex));
        model->changeMediasOrder (rows, dragRowIndex);
    }
    else
    {
        // With -1 the items are inserted without a chosen row, and the test further down skips the
        // shift of the played row.
        if (isShuffleOn())
            dragRowIndex = -1;

        // The model answers what it really inserted: a cancelled import keeps only the
        // items taken before the cancel.
        int inserted = 0;
        if (description.startsWith (mediaLocatorString) || description.startsWith (iTunesMediaLocatorString))
        {
            inserted = model->insertItems (description, dragRowIndex);
        }
        else
        {
            // importFiles() is given no row and reports no count here, so the played row is not
            // shifted for it.
            dragRowIndex = -1;
            model->importFiles (juce::StringArray::fromTokens (description, "\n", ""));
        }

        // Items put in at or above the played row push it down. With row 4 played, 3 items dropped
        // at row 2 give 4 + 3 = 7, while a drop at row 5 leaves it at 4. A played row of -1 fails
        // the comparison.
        if (playedShown && dragRowIndex >= 0 && played >= dragRowIndex && autoPlaylistComponent != nullptr)
            autoPlaylistComponent->mediaPlayedChangedPosition (played + inserted);
    }

    updateDragRowIndex (0);
    model->infoLabelChanged();
    listBox->deselectAllRows();
    listBox->updateContent();
}

void PlaylistComponent::filesDropped (const juce::StringArray& files, int, int)
{
    model->importFiles (files);
    model->infoLabelChanged();
}

//==============================================================================
void PlaylistComponent::autoPlaylistStateChanged()
{
    const bool running = isRunningState (model->getAutoPlaylistState());
    tabBar->setCurrentAutoPlaylist (model->getCurrentlyPlayedPlaylist(), running);
    // The played track can be below 0, and then the list shows its first row.
    if (running)
        listBox->scrollToEnsureRowIsOnscreen (juce::jmax (model->getCurrentlyPlayedTrack(), 0));
    if (autoPlaylistComponent != nullptr)
        autoPlaylistComponent->updateButtonToggleState();
    listBox->repaint();
}

// The counts tell what happened to the bar. With 2 playlists and 3 tabs a tab was added, so the
// model adds a playlist; with 3 and 3 only the selection changed; with 3 and 2 a tab has gone, so
// the model drops a playlist. A caller must therefore not bring the counts level beforehand.
void PlaylistComponent::editableTabButtonBarChanged (EditableTabButtonBar* bar)
{
    const int current = bar->getCurrentTabIndex();
    const int playlists = model->getNumPlaylists();
    const int tabs = bar->getNumTabs();

    if (playlists < tabs)
    {
        model->addNewPlaylist (current, true);
    }
    else if (playlists == tabs)
    {
        model->setCurrentPlaylist (current);
    }
    else
    {
        model->removeMediaPlaylist();
        // -1 while the tab bar, which had the removed tab current, has none selected yet.
        if (current >= 0)
            model->setCurrentPlaylist (current);
        listBox->deselectAllRows();
        listBox->updateContent();
    }
}

void PlaylistComponent::mediaDroppedOnTabButton (const juce::String& description, int tabIndex)
{
    model->addMediasToPlaylist (description, tabIndex);
}

void PlaylistComponent::tabButtonOrderChanged (int from, int to) { model->tabButtonOrderChanged (from, to); }

void PlaylistComponent::tabNameChanged()
{
    juce::StringArray names;
    // All names are sent again in tab order, not just the changed one, so each position in the
    // array matches a tab index.
    for (int i = 0; i < tabBar->getNumTabs(); ++i)
        names.add (tabBar->getTabName (i));
    model->setTabNames (names);
}

void PlaylistComponent::globalFocusChanged (juce::Component* focused)
{
    // When another marked list takes the focus, this one drops its selection, so rows do not stay
    // selected in both. Focus going to unmarked components, or to nothing, leaves the selection
    // alone.
    if (focused != nullptr && focused != listBox.get()
        && (bool) focused->getProperties().getWithDefault (MediaTableComponent::listBoxFocusedProperty, false))
        listBox->deselectAllRows();
}
} // namespace orva
